#pragma once

#include "components/table/my_table.h"
#include "screens/synthesis/invoice_synthesis.h"

// "Par partenaire": each partner's latest month against the month before, sortable by any column like the
// invoice list. A change of 30 % or more either way is marked with a coloured word ("hausse", "baisse"), as
// are a partner new this month ("nouveau") and one billed the month before but not this month ("absent").
class PartnerChangesTable : public MyTable
{
    Q_OBJECT
public:
    explicit PartnerChangesTable(QWidget *parent = nullptr);

    void setChanges(QList<InvoiceSynthesis::PartnerChange> changes);

    // The word and colour of a mark; an empty word for none.
    static QString markWord(InvoiceSynthesis::Mark mark);
    static QColor markColor(InvoiceSynthesis::Mark mark);

protected:
    void changeEvent(QEvent *event) override;

private:
    void _applyTheme();
    void _fitHeight();

    QList<InvoiceSynthesis::PartnerChange> _changes;
};
