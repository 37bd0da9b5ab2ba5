"""The invoice list's synthesis as a blind clerk meets it: the "Synthèse" button, the chart reached with Tab and
walked month by month with the arrows, each month said with its figures, and the partners' table read with its
column titles. Run by tests/a11y/run (ctest: a11y_synthesis_speech)."""
import re

from a11y_session import Rows, is_stop, main, open_invoice_list, tab_to

moment = Rows()
# "mars 2024, appels 1 418 188,80 XOF, SMS 1 124 640,00 XOF": whatever group separator the speech keeps.
MONTH = r"(janvier|février|mars|avril|mai|juin|juillet|août|septembre|octobre|novembre|décembre) \d{4}"
FIGURES = MONTH + r", (appels|SMS) [\d\s\u202f\u00a0]+,\d\d[\s\u202f\u00a0][A-Z]{3}"


def _has(text, *parts):
    missing = [p for p in parts if p not in text]
    assert not missing, f"Orca did not say {missing}"


@moment("signed in, the invoice list opens")
def invoice_list(s):
    _has(open_invoice_list(s), "Listes des factures")


@moment("the Synthèse button is said with its state, and pressing it says so")
def synthesis_button(s):
    said = tab_to(s, "Synthèse")
    _has(said, "Synthèse")
    said = " | ".join(s.key("space"))
    assert re.search(r"enfonc|appuy|coch|activ|pressed|checked", said, re.I), said


@moment("Tab reaches a chart, said with the latest month's figures and how to move")
def chart_reached(s):
    said = tab_to(s, None, role="chart")
    assert re.search(FIGURES, said), said
    _has(said, "Flèches gauche et droite")


@moment("Left says the month before with its figures, Right the month after")
def chart_months(s):
    latest = s.focused()[1]
    said = " | ".join(s.key("Left"))
    assert re.search(FIGURES, said), said
    assert latest.split(",")[0] not in said, f"the month did not change: {said}"
    said = " | ".join(s.key("Right"))
    _has(said, latest.split(",")[0])


@moment("the partners' table: its name and column titles are read, then its rows")
def partner_table(s):
    said = tab_to(s, "Partenaire", role="table column header", limit=10)
    _has(said, "Par partenaire", "Partenaire")
    said = " | ".join(s.key("Right"))
    _has(said, "Devise")
    # Tab enters the rows: the focus on a cell of the first row, which Orca reads.
    said = " | ".join(s.key("Tab"))
    cell = s.focused()
    assert is_stop(cell, role="table cell"), f"focus on {cell}"
    _has(said, cell[1])


if __name__ == "__main__":
    main("synthesis_speech", moment)
