#pragma once

#include "backend/zfile.h"

#include <QWidget>

class QToolButton;

// One row of the several-files picker: the workbook image, the file's name and a button that asks
// for the row's removal.
class ImageItem : public QWidget
{
    Q_OBJECT
public:
    explicit ImageItem(Zfile file, QWidget *parent = nullptr);

    const Zfile &file() const { return _file; }
    QToolButton *deleteButton() const { return _deleteButton; }

Q_SIGNALS:
    void deleteRequested();

private:
    Zfile _file;
    QToolButton *_deleteButton;
};
