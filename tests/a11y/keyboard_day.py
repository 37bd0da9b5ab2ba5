"""A whole working day from the keyboard alone, Orca beside the application: sign in, the missing-file check's
page, the invoice list and a search, an invoice opened, printed and left, the list exported, every invoice
downloaded, the upload screen opened and left, the password changed (which signs out), sign-in again and
sign-out. Every focus stop on the way must have a name a screen reader says, and the focus is never lost (on no
control, or on a whole page); at every stop, a walk of the accessible tree from the application, as tools that
walk it do, finds the focused object, named and shown. Run by tests/a11y/run (ctest: a11y_keyboard_day)."""
import os
import time

from a11y_session import MATRICULE, PASSWORD, Rows, Session, is_stop, main, tab_to, unnamed

NEW_PASSWORD = "jour-2-clavier"
step = Rows()
Session.walks_tree = True


def _focus_is(s, name, role=None):
    stop = s.stop()
    assert is_stop(stop, name, role), f"focus on {stop}, not {name!r}"


def _all_named(s):
    """Checks the stops since the last check: named, and found in the tree."""
    bad = unnamed(s.stops)
    s.stops.clear()
    lost = [stop for stop, path in s.walked if path is None]
    s.walked.clear()
    assert not bad, f"unnamed or lost focus stops: {bad}"
    assert not lost, f"focused, but not found in the tree from the application: {lost}"


def _wait_file(path, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            return
        time.sleep(0.2)
    raise AssertionError(f"{path} was not written")


def _sign_in(s, password):
    _focus_is(s, "Matricule")
    s.key("ctrl+a", "BackSpace")
    s.type(MATRICULE)
    tab_to(s, "Mot de passe")
    s.key("ctrl+a", "BackSpace")
    s.type(password)
    tab_to(s, "Se connecter")
    s.key("space", settle=False)
    s.speech(lambda t: "Selectionner un noeud" in t or "Telecharger" in t, timeout=15)


def _once_round(s, first):
    """Tab round the window from the control with the focus back to it; every stop is kept."""
    s.key("Tab")
    s.stop()
    tab_to(s, first, limit=30)


@step("sign in")
def sign_in(s):
    _sign_in(s, PASSWORD)
    s.stop()
    _all_named(s)


@step("the missing-file check's page: once round every stop of the window, the node's list opened and closed")
def home_round(s):
    _once_round(s, s.focused()[1])
    tab_to(s, "Selectionner un noeud", role="combo box")
    s.key("alt+Down")
    _focus_is(s, "MSC", role="list item")
    s.key("Down")
    _focus_is(s, "CCN", role="list item")
    s.key("Escape")
    _focus_is(s, "Selectionner un noeud", role="combo box")
    _all_named(s)


@step("the invoice list from the side bar, and a search by type")
def invoice_list(s):
    tab_to(s, "Facturation", role="page tab", backwards=True)
    s.key("space", settle=False)
    s.speech(lambda t: "Type de facture" in t, timeout=15)
    _focus_is(s, "Type de facture")
    s.type("sms")
    s.key("Return")
    s.orca.wait(lambda said: False, timeout=2)  # the search's answer
    _focus_is(s, "Type de facture")
    _once_round(s, "Type de facture")
    _all_named(s)


@step("an invoice opened from its row, printed, then left with Alt+Left: back on the row, its cell said")
def invoice(s):
    tab_to(s, None, role="table cell")
    s.key("Down")
    row = s.stop()
    assert is_stop(row, role="table cell"), f"Down moved the focus to {row}"
    s.key("Return", settle=False)
    said = s.speech(lambda t: "Imprimer" in t, timeout=15)
    assert "Facture" in said, said
    _focus_is(s, "Imprimer")
    target = os.path.join(s.files, "facture.pdf")
    s.key("space", settle=False)
    s.file_dialog(target)
    s.speech(lambda t: "enregistré" in t, timeout=20)
    _wait_file(target)
    _focus_is(s, "Imprimer")
    s.key("alt+Left", settle=False)
    # Orca reads the whole row of the cell it arrives on: the row opened, heard again.
    s.speech(lambda t: row[1] in t)
    _focus_is(s, None, role="table cell")
    _all_named(s)


@step("the list exported, every invoice downloaded: the focus back on each button")
def export_and_download(s):
    tab_to(s, "Exporter (Excel)")
    target = os.path.join(s.files, "liste.xlsx")
    s.key("space", settle=False)
    s.file_dialog(target)
    s.speech(lambda t: "enregistré" in t, timeout=20)
    _wait_file(target)
    _focus_is(s, "Exporter (Excel)")
    tab_to(s, "Telecharger les factures", backwards=True)
    folder = os.path.join(s.files, "factures")
    os.makedirs(folder)
    s.key("space", settle=False)
    s.file_dialog(folder)
    s.speech(lambda t: "enregistr" in t or "télécharg" in t.lower(), timeout=30)
    deadline = time.time() + 30
    while not os.listdir(folder) and time.time() < deadline:
        time.sleep(0.2)
    assert os.listdir(folder), "no invoice was written"
    _focus_is(s, "Telecharger les factures")
    _all_named(s)


@step("the upload screen opened, then left with Retour: back on its button")
def upload_screen(s):
    tab_to(s, "Upload un fichier", backwards=True)
    s.key("space", settle=False)
    s.speech(lambda t: "Retour" not in t and len(t) > 0, timeout=15)
    stop = s.stop()
    _once_round(s, stop[1])
    tab_to(s, "Retour")
    s.key("space")
    _focus_is(s, "Upload un fichier")
    _all_named(s)


@step("the password changed in the settings: signed out, the change heard on the sign-in page, signed in again")
def password(s):
    tab_to(s, "Paramètres", role="page tab", backwards=True)
    s.key("space", settle=False)
    s.speech(lambda t: "Mot de passe actuel" in t, timeout=15)
    _focus_is(s, "Mot de passe actuel")
    s.type(PASSWORD)
    tab_to(s, "Nouveau mot de passe")
    s.type(NEW_PASSWORD)
    tab_to(s, "Enregistrer")
    s.key("space", settle=False)
    said = s.speech(lambda t: "Matricule" in t and "modifié avec succes" in t, timeout=20)
    assert "Modification du mot de passe" in said, said
    _sign_in(s, NEW_PASSWORD)
    _all_named(s)


@step("sign-out from the side bar: the sign-in page opens on Matricule")
def sign_out(s):
    tab_to(s, "Se deconnecter", backwards=True)
    s.key("space", settle=False)
    s.speech(lambda t: "Matricule" in t, timeout=15)
    _focus_is(s, "Matricule")
    _all_named(s)


if __name__ == "__main__":
    main("keyboard_day", step)
