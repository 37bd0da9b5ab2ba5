#!/usr/bin/env python3
"""The screen-reader side of bench/a11y_memory/run.

Does what an accessibility client did when memory was seen to grow: signs in through the accessible text
fields, opens the invoice list (40 invoices, 8 columns) from the side bar, then again and again: walks the
whole accessible tree, every table cell included, to find a cell by its name; opens that invoice with a
mouse click on the cell (xdotool, as a user's pointer); waits for the invoice by walking the tree again;
goes back with Alt+Left; walks again until "rechercher" shows. Every tenth round it opens "Paramètres"
from the side bar and comes back to "Facturation" the same way, so that the list page is built anew. A walk
reads what a screen reader reads of every node (role, name, description, states, text). Every ten
openings it prints the application's resident memory and how long the client spent walking the tree over
those ten; it judges the memory from the tenth opening to the last, and whether the walks stay as quick at the
end as they were at the start.
"""
import argparse
import subprocess
import sys
import time

import pyatspi

# Seconds spent walking the tree since the last look, summed over the whole walks the client makes.
walked = 0.0


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    raise RuntimeError("no VmRSS")


def walk_all(node, visit):
    """One walk of the tree from `node`, timed."""
    global walked
    start = time.monotonic()
    try:
        return walk(node, visit)
    finally:
        walked += time.monotonic() - start


def walk(node, visit, depth=0):
    """Reads what a screen reader reads of every node; visit(node) may return a node to stop at."""
    if node is None or depth > 60:
        return None
    try:
        node.getRole()
        node.name
        node.description
        node.getState().getStates()
        text = node.queryText()
        text.getText(0, -1)
    except NotImplementedError:
        pass
    except Exception:
        return None  # gone meanwhile
    found = visit(node)
    if found is not None:
        return found
    try:
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return None
    for child in children:
        found = walk(child, visit, depth + 1)
        if found is not None:
            return found
    return None


def application(name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    raise RuntimeError(f"no application {name} on the accessibility bus")


def wait_for(app, role, name, timeout=20.0, showing=True):
    """Walks the tree until a node of that role and name shows; walking is what a screen reader does."""
    def match(node):
        try:
            if node.getRole() == role and node.name == name and (
                    not showing or node.getState().contains(pyatspi.STATE_SHOWING)):
                return node
        except Exception:
            pass
        return None

    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = walk_all(app, match)
        if found is not None:
            return found
        time.sleep(0.05)
    raise RuntimeError(f"no {pyatspi.Role(role)} named {name!r} shown")


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press"):
            action.doAction(i)
            return
    raise RuntimeError(f"{node.name!r} cannot be pressed")


def click(node):
    """A click of the pointer in the middle of the node, through the X server as a user's mouse."""
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def shown_in_window(node):
    """Whether the node is on screen, not scrolled out of the table's view."""
    try:
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            return False
        x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        table = node.parent.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return w > 0 and h > 0 and y >= table[1] and y + h <= table[1] + table[3]
    except Exception:
        return False


def cells_by_name(app):
    """Walks the whole tree (it never stops early) and returns the table's cells shown, by name."""
    cells = {}

    def note(node):
        try:
            if node.getRole() == pyatspi.ROLE_TABLE_CELL and node.name and shown_in_window(node):
                cells.setdefault(node.name, node)
        except Exception:
            pass
        return None

    walk_all(app, note)
    return cells


def partner_cells(app, timeout=20.0):
    """The shown cells of the first column ("Opérateur NN"), once the list has loaded."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        cells = {name: cell for name, cell in cells_by_name(app).items() if name.startswith("Opérateur ")}
        if cells:
            return cells
        time.sleep(0.05)
    raise RuntimeError("the invoice list did not load")


def switch_page(app, entry, shows_role, shows_name):
    click(wait_for(app, pyatspi.ROLE_PAGE_TAB, entry))
    wait_for(app, shows_role, shows_name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--openings", type=int, default=130)
    parser.add_argument("--matricule", default="demo")
    parser.add_argument("--password", default="demo1234")
    args = parser.parse_args()

    app = application("Tallyvane", 30)
    for label, value in (("Matricule", args.matricule), ("Mot de passe", args.password)):
        field = wait_for(app, pyatspi.ROLE_PASSWORD_TEXT if label == "Mot de passe" else pyatspi.ROLE_TEXT, label)
        field.queryEditableText().setTextContents(value)
    press(wait_for(app, pyatspi.ROLE_PUSH_BUTTON, "Se connecter"))
    wait_for(app, pyatspi.ROLE_PAGE_TAB, "Facturation", timeout=30)
    switch_page(app, "Facturation", pyatspi.ROLE_PUSH_BUTTON, "rechercher")

    global walked
    figures = []  # (opening, resident MB, seconds walking over the last ten openings)
    start = time.monotonic()
    walked = 0.0
    for opening in range(1, args.openings + 1):
        # One of the first eight invoices in turn: the rows below may sit under the floating buttons.
        cells = partner_cells(app)
        click(cells[sorted(cells)[opening % min(8, len(cells))]])
        wait_for(app, pyatspi.ROLE_PAGE_TAB, "Informations")  # the invoice has loaded
        key("alt+Left")
        wait_for(app, pyatspi.ROLE_PUSH_BUTTON, "rechercher")
        if opening % 10 == 0:
            switch_page(app, "Paramètres", pyatspi.ROLE_PUSH_BUTTON, "Enregistrer")
            switch_page(app, "Facturation", pyatspi.ROLE_PUSH_BUTTON, "rechercher")
            figures.append((opening, rss_mb(args.pid), walked))
            walked = 0.0
            print(f"opening {opening:4d}  rss {figures[-1][1]:7.1f} MB  walks {figures[-1][2]:6.1f} s"
                  f"  ({time.monotonic() - start:.0f} s)", flush=True)

    print("resident MB by ten openings: " + " ".join(f"{rss:.1f}" for _, rss, _ in figures))
    print("walk s by ten openings:      " + " ".join(f"{walk:.1f}" for _, _, walk in figures))
    base = next((rss for opening, rss, _ in figures if opening == 10), figures[0][1])
    growth = figures[-1][1] - base
    span = figures[-1][0] - 10
    memory_ok = growth <= 10.0
    print(f"FIGURE|accessibility|RSS growth over {span} openings after the first 10|{growth:.1f} MB|<= 10 MB|"
          f"{'ok' if memory_ok else 'over'}")
    # Flat: the last ten openings' walks take no more than half as long again as the first ten's.
    slowdown = figures[-1][2] / figures[0][2] if figures[0][2] > 0 else float("inf")
    walks_ok = slowdown <= 1.5
    print(f"FIGURE|accessibility|walk time, last ten openings / first ten|{slowdown:.2f}x|<= 1.5x|"
          f"{'ok' if walks_ok else 'over'}")
    return 0 if memory_ok and walks_ok else 1


if __name__ == "__main__":
    sys.exit(main())
