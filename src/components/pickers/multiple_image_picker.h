#pragma once

#include "backend/zfile.h"

#include <QCoroTask>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class TapArea;

// A large box that collects several workbooks. A click anywhere in it (but on a row's delete button)
// opens the several-files dialog; chosen files are appended, duplicates included. Every change is
// reported with filesChanged, carrying the picker's own list.
class MultipleImagePicker : public QWidget
{
    Q_OBJECT
public:
    // The list starts as `initialFiles`; the picker owns it from then on.
    explicit MultipleImagePicker(QList<Zfile> initialFiles = {}, QWidget *parent = nullptr);

    const QList<Zfile> &files() const { return _files; }

Q_SIGNALS:
    void filesChanged(const QList<Zfile> &files);

private:
    QCoro::Task<> _pickFiles();
    void _onDelete(const Zfile &file);
    void _deleteAll();
    // Applies the list to the box (empty lines or rows) and to the button row.
    void _redraw();

    QList<Zfile> _files;
    TapArea *_box;
    QStackedLayout *_boxPages;
    QWidget *_emptyPage;
    QScrollArea *_listPage;
    QWidget *_rows;
    QVBoxLayout *_rowsLayout;
    QWidget *_buttonRow;
    QPushButton *_addButton;
    QPushButton *_deleteAllButton;
};
