"""Leaving the traffic upload page while its workbook is still being sent, as a blind clerk meets it: the question
is read with its two buttons, "Continuer l'envoi" keeps the page and its upload, "Arrêter l'envoi" leaves it.
Run by tests/a11y/run (ctest: a11y_upload_speech), which gives it a network of its own: the driver slows that
network's loopback while the workbook is sent, so the sending lasts as it does on a clerk's slow link.
"""
import contextlib
import os
import subprocess

from a11y_session import Rows, is_stop, main, open_invoice_list, tab_to

moment = Rows()
# Several megabytes at 200 kbit/s: minutes of sending, far longer than the moment takes, which stops it. The page
# checks only the name's extension before sending: random bytes do.
WORKBOOK_BYTES = 4 * 1024 * 1024
QUESTION = "Le fichier est encore en cours d'envoi. Si vous quittez cette page, l'envoi sera arrêté."
KEEP, STOP = "Continuer l'envoi", "Arrêter l'envoi"
# What the kernel holds for a socket counts as sent for the application: a small buffer, as a real link fills, so
# that the body is still being sent while the link carries it.
SEND_BUFFER = "/proc/sys/net/ipv4/tcp_wmem"


def _has(text, *parts):
    missing = [p for p in parts if p not in text]
    assert not missing, f"Orca did not say {missing}"


@contextlib.contextmanager
def slow_link():
    """The private network's loopback at 200 kbit/s for the time of the block (root in that network only)."""
    with open(SEND_BUFFER) as f:
        buffers = f.read()
    try:
        with open(SEND_BUFFER, "w") as f:
            f.write("4096 16384 131072")
        # The loopback's packets are up to 64 KiB: the bucket holds one, or it would drop them all.
        subprocess.run(["tc", "qdisc", "add", "dev", "lo", "root", "tbf", "rate", "200kbit", "burst", "70kb",
                        "latency", "2s"], check=True)
        yield
    finally:
        subprocess.run(["tc", "qdisc", "del", "dev", "lo", "root"], stderr=subprocess.DEVNULL)
        with open(SEND_BUFFER, "w") as f:
            f.write(buffers)


def _leave_and_hear_question(s, keys):
    """Presses the keys that leave the page; the question opens: checks what Orca reads, returns its window."""
    s.key(*keys, settle=False)
    dialog = s.dialog("question on leaving")
    said = s.speech(lambda t: QUESTION in t and KEEP in t, timeout=15)
    _has(said, "Envoi en cours")
    assert is_stop(s.focused(), KEEP, role="push button"), f"focus on {s.focused()}"
    # The other answer, as the keyboard reaches it; then back to the one that keeps the upload.
    said = " | ".join(s.key("Tab"))
    _has(said, STOP)
    assert is_stop(s.focused(), STOP, role="push button"), f"focus on {s.focused()}"
    s.key("shift+Tab")
    assert is_stop(s.focused(), KEEP, role="push button"), f"focus on {s.focused()}"
    return dialog


@moment("signed in, the invoice list, then its upload page")
def upload_page(s):
    open_invoice_list(s)
    tab_to(s, "Upload un fichier")
    s.key("space", settle=False)
    s.speech(lambda t: "Selectionner un noeud" in t, timeout=15)


@moment("the form filled: a kind chosen from the drop-down, a workbook from the file dialog")
def form(s):
    tab_to(s, "Selectionner un noeud", role="combo box")
    s.key("alt+Down")
    assert is_stop(s.focused(), "voix", role="list item"), f"focus on {s.focused()}"
    s.key("Return")
    assert is_stop(s.focused(), "Selectionner un noeud", role="combo box"), f"focus on {s.focused()}"
    workbook = os.path.join(s.files, "trafic.xlsx")
    with open(workbook, "wb") as f:
        f.write(os.urandom(WORKBOOK_BYTES))
    tab_to(s, "Selectionner un document")
    s.key("space", settle=False)
    s.file_dialog(workbook)
    s.speech(lambda t: "trafic.xlsx" in t, timeout=15)


@moment("leaving while the workbook is sent: the question read with both buttons; Continuer l'envoi keeps the "
        "page, Arrêter l'envoi leaves it and nothing is said to have failed")
def leave_while_sending(s):
    with slow_link():
        tab_to(s, "Telecharger")
        s.key("space")
        # Its stop button shows only while the body is sent: the workbook is on its way.
        tab_to(s, "Annuler", role="push button", limit=10)
        dialog = _leave_and_hear_question(s, ["alt+Left"])
        s.key("space", settle=False)
        s.dialog_closed(dialog)
        # Still the page, still sending: the focus is back on the button that stops the body being sent.
        s.speech(lambda t: "Annuler" in t, timeout=10)
        assert is_stop(s.focused(), "Annuler", role="push button"), f"focus on {s.focused()}"

        tab_to(s, "Retour", backwards=True)
        dialog = _leave_and_hear_question(s, ["space"])
        s.key("Tab")
        s.key("space", settle=False)
        s.dialog_closed(dialog)
        said = s.speech(lambda t: "Upload un fichier" in t, timeout=15)
        assert is_stop(s.focused(), "Upload un fichier"), f"focus on {s.focused()}"
        assert "Envoi annulé" not in said and "Erreur" not in said, said


if __name__ == "__main__":
    main("upload_speech", moment)
