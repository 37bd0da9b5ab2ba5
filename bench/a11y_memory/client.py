#!/usr/bin/env python3
"""The screen-reader side of bench/a11y_memory/run.

Signs in (any matricule and password) through the accessible text fields, opens the invoice list from the side bar, then opens the first
invoice (a click where the accessible table reports its first cell) and goes back ("Retour") again and
again. After every move it walks the whole accessible tree of the window as a screen reader does when the
page changes (role, name, description, states, text of every node). It prints the application's resident
memory every ten openings and judges the growth from the tenth opening on.
"""
import argparse
import sys
import time

import pyatspi


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    raise RuntimeError("no VmRSS")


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
        found = walk(app, match)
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
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, pyatspi.MOUSE_B1C)


def first_cell(app, timeout=20.0):
    """The first cell of the invoice list, once the list has loaded."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        table = walk(app, lambda n: n if n.getRole() == pyatspi.ROLE_TABLE else None)
        if table is not None:
            try:
                cell = table.queryTable().getAccessibleAt(0, 0)
                if cell is not None and cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[2] > 0:
                    return cell
            except Exception:
                pass
        time.sleep(0.05)
    raise RuntimeError("the invoice list did not load")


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
    press(wait_for(app, pyatspi.ROLE_PAGE_TAB, "Facturation", timeout=30))

    figures = []
    start = time.monotonic()
    for opening in range(1, args.openings + 1):
        click(first_cell(app))
        wait_for(app, pyatspi.ROLE_PAGE_TAB, "Informations")  # the invoice has loaded
        press(wait_for(app, pyatspi.ROLE_PUSH_BUTTON, "Retour"))
        first_cell(app)
        if opening % 10 == 0:
            figures.append((opening, rss_mb(args.pid)))
            print(f"opening {opening:4d}  rss {figures[-1][1]:7.1f} MB  ({time.monotonic() - start:.0f} s)", flush=True)

    base = next((rss for opening, rss in figures if opening == 10), figures[0][1])
    last = figures[-1][1]
    growth = last - base
    span = figures[-1][0] - 10
    print(f"FIGURE|accessibility|RSS growth over {span} openings after the first 10|{growth:.1f} MB|<= 5 MB|"
          f"{'ok' if growth <= 5.0 else 'over'}")
    return 0 if growth <= 5.0 else 1


if __name__ == "__main__":
    sys.exit(main())
