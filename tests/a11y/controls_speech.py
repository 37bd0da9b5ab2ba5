"""The form controls as a blind user meets them: the typed password, the side bar's current entry, the drop-down's
name and value, the invoice list's summary and its sorting from the keyboard. Besides Orca, a second client
listens on the accessibility bus, as any program there may: the password must reach neither. Run by
tests/a11y/run (ctest: a11y_controls_speech)."""
import json
import os
import re
import time

import pyatspi

from a11y_session import MATRICULE, PASSWORD, Rows, main, tab_to

moment = Rows()

# The second client, in its own process (pyatspi needs its main loop): every text change, name and description
# change it is told of, one JSON line each.
LISTENER = r'''
import json, os, signal, sys
import pyatspi
signal.signal(signal.SIGTERM, lambda *_: os._exit(0))  # its main loop would not end on it
out = open(sys.argv[1], "a", buffering=1)
def heard(event):
    try:
        role, name = event.source.getRoleName(), event.source.name
    except Exception:
        role, name = "", ""
    data = event.any_data if isinstance(event.any_data, str) else ""
    out.write(json.dumps({"type": event.type, "role": role, "name": name, "data": data}, ensure_ascii=False) + "\n")
pyatspi.Registry.registerEventListener(heard, "object:text-changed:insert", "object:text-changed:delete",
                                       "object:property-change:accessible-name",
                                       "object:property-change:accessible-description")
out.write(json.dumps({"type": "ready"}) + "\n")
pyatspi.Registry.start()
'''


def _wait_for(predicate, what, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what}")


def _find(s, role, name):
    """The showing object of this role and name, searched breadth first; tables are not walked into."""
    queue = [s.app]
    while queue:
        obj = queue.pop(0)
        try:
            if obj.getRoleName() == role and obj.name == name and obj.getState().contains(pyatspi.STATE_SHOWING):
                return obj
            if obj.getRole() != pyatspi.ROLE_TABLE:
                queue.extend(child for child in obj if child is not None)
        except Exception:  # gone meanwhile
            continue
    return None


def _focus(s, role, name):
    """Puts the keyboard focus on a control the way assistive technology does (its Component), then lets Orca
    finish what the move made it say."""
    obj = _wait_for(lambda: _find(s, role, name), f"{role} {name!r}")
    obj.queryComponent().grabFocus()
    s.orca.settle()
    return obj


def _heard(s, since=0):
    with open(s.bus_events) as events:
        return [json.loads(line) for line in events if line.strip()][since:]


@moment("the typed password reaches neither Orca nor another client on the bus")
def typed_password(s):
    s.bus_events = os.path.join(s.out, "bus-events.jsonl")
    open(s.bus_events, "w").close()
    s.spawn(["/usr/bin/python3", "-c", LISTENER, s.bus_events], "listener.log")
    _wait_for(lambda: _heard(s), "the listener")
    _focus(s, "text", "Matricule")
    s.type(MATRICULE)
    s.key("Tab")
    field = _wait_for(lambda: _find(s, "password text", "Mot de passe"), "the password field")
    _wait_for(lambda: field.getState().contains(pyatspi.STATE_FOCUSED), "the password field's focus")
    before = len(_heard(s))
    said = s.type(PASSWORD)
    events = _heard(s, before)
    inserted = [e for e in events if e["role"] == "password text" and e["type"] == "object:text-changed:insert"]
    assert len(inserted) == len(PASSWORD), f"one insertion per character typed: {events}"
    assert all(set(e["data"]) <= {"\u2022"} for e in inserted), f"insertions other than bullets: {inserted}"
    leaks = [e for e in events if any(c in e["data"] for c in PASSWORD) or "1234" in e["data"]]
    assert not leaks, f"events on the bus carry the password: {leaks}"
    spoken = [text for text in said if text.strip() and (text.strip() in PASSWORD or PASSWORD in text)]
    assert not spoken, f"Orca said the password's characters: {spoken}"
    text = field.queryText()
    shown = text.getText(0, text.characterCount)
    revealing = shown + field.name + field.description
    assert not any(c in revealing for c in PASSWORD[4:]) and PASSWORD not in shown, \
        f"the field gives it away: {shown!r} {field.name!r} {field.description!r}"
    s.key("Return")


@moment("the side bar: the entry of the page shown says it is the current page, the others do not")
def side_bar_current(s):
    _focus(s, "page tab", "Tallyvane, page actuelle")
    # Each entry's name must be heard first: silence would pass for the absence of the words.
    s.key("Tab", settle=False)
    said = s.speech(lambda text: "Facturation" in text)
    assert "page actuelle" not in said, said
    s.key("shift+Tab", settle=False)
    said = s.speech(lambda text: "Tallyvane" in text)
    assert "Tallyvane, page actuelle" in said, said


@moment("the drop-down is named by its label before and after a choice, and says the node chosen")
def drop_down(s):
    s.orca.mark()
    _wait_for(lambda: _find(s, "combo box", "Selectionner un noeud"), "the drop-down").queryComponent().grabFocus()
    s.speech(lambda text: "Selectionner un noeud" in text)
    said = " | ".join(s.key("Down"))
    assert re.search(r"\bMSC\b", said), f"choosing with Down: {said}"
    s.key("Tab")
    s.key("shift+Tab", settle=False)
    said = s.speech(lambda text: "Selectionner un noeud" in text)
    assert re.search(r"\bMSC\b", said), f"the node chosen is not said: {said}"


@moment("the invoice list: its summary when the keyboard enters it")
def list_summary(s):
    _focus(s, "page tab", "Facturation")
    s.key("space")
    _wait_for(lambda: _find(s, "push button", "Telecharger les factures"), "the invoice list")
    # From the filter field, the "Synthèse" toggle is the last stop before the table.
    _focus(s, "text", "Filtrer la liste")
    tab_to(s, "Synthèse", limit=3)
    s.key("Tab", settle=False)
    said = s.speech(lambda text: "Total" in text)
    assert re.search(r"\d+ factures.*Total :", said), said


@moment("the invoice list: the keyboard sorts by a column and Orca says the order")
def list_sorting(s):
    s.key("End", settle=False)
    s.speech(lambda text: "Montant" in text, timeout=6)
    s.key("space", settle=False)
    said = s.speech(lambda text: "tri croissant" in text, timeout=6)
    assert "Montant, tri croissant" in said, said
    s.key("space", settle=False)
    said = s.speech(lambda text: "tri décroissant" in text, timeout=6)
    assert "Montant, tri décroissant" in said, said


@moment("the invoice list: typing in its filter says how many invoices are left")
def list_filter(s):
    s.key("ctrl+f")
    s.type("telecom")
    said = s.speech(lambda text: "factures sur" in text, timeout=6)
    assert re.search(r"\b\d+ factures sur \d+\b", said), said
    s.key("Escape", settle=False)
    # Cleared: the whole list's count, with no "sur".
    s.speech(lambda text: re.search(r"\b\d+ factures\b(?! sur)", text), timeout=6)


if __name__ == "__main__":
    main("controls_speech", moment)
