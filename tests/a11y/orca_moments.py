"""The moments of a day where a blind clerk depends on what Orca says, in the order a day meets them, each with
what Orca must say. Run by tests/a11y/run (ctest: a11y_orca_moments)."""
import os
import re
import time

import pyatspi

from a11y_session import MATRICULE, PASSWORD, Rows, is_stop, main, tab_to

WRONG_PASSWORD = "pw-Secret"
moment = Rows()


def _has(text, *parts):
    missing = [p for p in parts if p not in text]
    assert not missing, f"Orca did not say {missing}"


@moment("the sign-in page opens on Matricule")
def sign_in_opens(s):
    assert s.focused()[:2] == ("text", "Matricule"), f"focus on {s.focused()}"
    deadline = time.time() + 10
    while "Matricule" not in " | ".join(s.orca.said(0)) and time.time() < deadline:
        time.sleep(0.2)
    s.orca.settle()
    _has(" | ".join(s.orca.said(0)), "Connetez vous", "Matricule")


@moment("sign-in stops: Tab goes round named stops, Orca names each")
def sign_in_stops(s):
    heard = {}
    stops = []
    # Twice round: Qt's line edits say nothing on their very first visit from Tab, whatever the program.
    for _ in range(8):
        said = " | ".join(s.key("Tab"))
        stop = s.focused()
        stops.append(stop)
        if stop:
            heard[stop[1]] = heard.get(stop[1], "") + said
    names = [stop[1] if stop else None for stop in stops]
    assert names[:4] == names[4:], f"not a round: {stops}"
    assert names.index("Mot de passe") + 1 == names.index("Se connecter"), stops
    for stop in stops:
        assert stop and stop[1] and stop[1] in heard.get(stop[1], ""), f"{stop} was never said: {heard}"


def _password_field(s):
    """The password field with the focus, as the tree has it."""
    found = []

    def walk(obj):
        for child in obj:
            if child is None:
                continue
            if child.getRoleName() == "password text" and child.getState().contains(pyatspi.STATE_FOCUSED):
                found.append(child)
            elif child.getState().contains(pyatspi.STATE_SHOWING):
                walk(child)

    walk(s.app)
    assert found, "no focused password field in the tree"
    return found[0]


@moment("typed password: every key arrives, no character of it is spoken")
def typed_password(s):
    tab_to(s, "Matricule")
    s.type(MATRICULE)
    tab_to(s, "Mot de passe")
    field = _password_field(s)
    text = field.queryText()
    before = text.characterCount
    s.orca.mark()
    s.type(WRONG_PASSWORD)
    leaks = [e["text"] for e in s.orca.entries()
             if e["text"].strip() in set(WRONG_PASSWORD) | {"dash", "tiret", "moins"} or "Secret" in e["text"]]
    assert not leaks, f"Orca said the password's characters: {leaks}"
    # Keys lost on the way would pass the check above: the field holds one bullet per key typed.
    shown = text.getText(0, text.characterCount)
    assert text.characterCount == before + len(WRONG_PASSWORD) and set(shown) <= {"\u2022"}, \
        f"{len(WRONG_PASSWORD)} keys typed after {before} characters, the field shows {shown!r}"


@moment("wrong password: the card is read, the focus stays on the button")
def wrong_password(s):
    # The previous row typed the matricule and a wrong password, whatever it found.
    tab_to(s, "Se connecter")
    s.key("space", settle=False)
    said = s.speech(lambda t: "incorrect" in t)
    _has(said, "Erreur d'authentification", "Nom d'utilisateur ou mot de passe incorrect")
    assert s.focused()[1] == "Se connecter", f"focus on {s.focused()}"


@moment("after sign-in the page opens on a named control, said with it")
def signed_in(s):
    tab_to(s, "Mot de passe", backwards=True)
    s.key("ctrl+a", "BackSpace")
    s.type(PASSWORD)
    tab_to(s, "Se connecter")
    s.key("space", settle=False)
    said = s.speech(lambda t: "Selectionner un noeud" in t or "Telecharger" in t, timeout=15)
    stop = s.focused()
    assert stop and stop[1] and stop[0] not in ("panel", "filler"), f"focus on {stop}"
    _has(said, stop[1])


@moment("a drop-down's list opening says the entry highlighted, the first when none is chosen")
def list_opens(s):
    tab_to(s, "Selectionner un noeud", role="combo box")
    s.key("alt+Down", settle=False)
    try:
        said = s.speech(lambda t: re.search(r"\bMSC\b", t))
        entry = s.focused()
        assert is_stop(entry, "MSC", role="list item"), f"focus on {entry}: {said}"
    finally:
        s.key("Escape")  # the next rows start on the page, whatever happened here
    assert is_stop(s.focused(), "Selectionner un noeud", role="combo box"), f"focus on {s.focused()}"


@moment("side bar: the current entry is said to be the current one, the others are not")
def side_bar_current(s):
    said = tab_to(s, "Tallyvane", role="page tab", backwards=True)
    assert "Tallyvane" in said and re.search(r"page actuelle", said), said
    said = tab_to(s, "Facturation", role="page tab")
    assert "Facturation" in said and "page actuelle" not in said, said


@moment("side bar: moving to Facturation and pressing it opens the list, its title said with its first field")
def side_bar_move(s):
    # The row before leaves the focus there.
    tab_to(s, "Facturation", role="page tab", backwards=True)
    s.key("space", settle=False)
    said = s.speech(lambda t: "Type de facture" in t, timeout=15)
    _has(said, "Listes des factures", "Type de facture")
    assert s.focused()[1] == "Type de facture", f"focus on {s.focused()}"


@moment("the list says its summary as the keyboard reaches it")
def list_summary(s):
    # After "Actualiser", the column titles: named after the current column, described by the summary.
    said = tab_to(s, "Origine", role="table column header")
    assert re.search(r"\d+ factures?", said), said


@moment("a sort from the keyboard is said with its order")
def sort(s):
    said = ""
    for _ in range(10):
        said = " | ".join(s.key("Right"))
        if "Montant" in said:
            break
    assert "Montant" in said, said
    said = " | ".join(s.key("space"))
    assert re.search(r"Montant, tri (dé)?croissant", said), said


@moment("Tab into the table says the cell the focus lands on")
def table_cell_on_arrival(s):
    said = tab_to(s, None, role="table cell")
    cell = s.focused()
    assert cell[1] and cell[1] in said, f"the cell {cell} is not said: {said}"


@moment("back from an invoice with Retour: the opened row's cell is said")
def table_cell_after_return(s):
    s.key("Down")
    row = s.focused()
    assert is_stop(row, role="table cell"), f"focus on {row}"
    s.key("Return", settle=False)
    s.speech(lambda t: "Imprimer" in t, timeout=15)
    tab_to(s, "Retour", backwards=True)
    s.key("space", settle=False)
    # Orca reads the whole row of the cell it arrives on: the row opened, heard again.
    s.speech(lambda t: "Listes des factures" in t and row[1] in t.split("Listes des factures")[-1], timeout=15)
    assert is_stop(s.focused(), role="table cell"), f"focus on {s.focused()}"


@moment("a saved file: the bar is read, text and action, and the focus is back on the button")
def saved_file(s):
    tab_to(s, "Exporter (Excel)")
    target = os.path.join(s.files, "liste.xlsx")
    s.key("space", settle=False)
    s.file_dialog(target)
    said = s.speech(lambda t: "Ouvrir le fichier" in t, timeout=20)
    _has(said, "Votre fichier a bien été enregistré", "Ouvrir le fichier")
    assert os.path.getsize(target) > 0
    assert s.focused()[1] == "Exporter (Excel)", f"focus on {s.focused()}"


@moment("a connection error: the error view is read, title and description, its button takes the focus")
def connection_error(s):
    s.stop_backend()
    tab_to(s, "Actualiser")
    s.key("space", settle=False)
    said = s.speech(lambda t: "plus tard" in t, timeout=20)
    _has(said, "Erreur de connection", "Veuillez vérifier votre connection internet de réessayer plus tard")
    assert s.focused()[1] == "Réesayez", f"focus on {s.focused()}"


if __name__ == "__main__":
    main("orca_moments", moment)
