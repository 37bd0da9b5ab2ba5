#pragma once

#include "components/pickers/square_file_picker.h"

// The workbook tile of the traffic and address uploads: 100 by 200, offering .xlsx, .xlsm and .xlsb.
class DocumentPicker : public SquareFilePicker
{
    Q_OBJECT
public:
    explicit DocumentPicker(QWidget *parent = nullptr);

private:
    // The held workbook: its image on top, its name and size at the bottom.
    static QWidget *_builder(const QString &path);
};
