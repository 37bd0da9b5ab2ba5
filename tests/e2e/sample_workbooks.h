#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the sample workbooks hold, read back from the very files the scenario uploads, and what the
// backend must make of them. Plain rules written out here, so that a fault in the backend's sums or in
// the screens' figures shows as a difference.

// One invoice the traffic of a workbook must give: one partner, service and month.
struct ExpectedInvoice
{
    QString type; // "call" or "sms"
    QString origine;
    QString service;
    QString mois;
    QString devise;
    QStringList destinations;
    qint64 count = 0;
    double volume = 0; // calls only
    double tarif = 0;
    double montant = 0; // volume × tarif for calls, count × tarif for SMS, to the cent
};

// The invoices the traffic rows of `workbook` ("call" or "sms" traffic) add up to.
QList<ExpectedInvoice> expectedInvoices(const QString &workbook, const QString &type);

// The CDR file names a node export lacks: per node and day, every sequence number between the first and
// the last file listed that has no file.
QStringList missingFiles(const QString &nodeExport);

// Every non-blank cell of the first sheet of `workbook`, as text, row by row.
QList<QStringList> sheetTexts(const QString &workbook);
