#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class OutlinedFrame;
class QComboBox;

// An outlined drop-down over a list of texts, labelled "Selectionner un noeud", starting with no
// selection. It keeps its own selection and passes every choice to the change callback. It shows no error
// itself: screens put a FormFieldErrorWidget under it.
class CustomDropdownMenu : public QWidget
{
    Q_OBJECT
public:
    using ChangeCallback = std::function<void(const QString &item)>;

    CustomDropdownMenu(QStringList items, ChangeCallback onChanged, QWidget *parent = nullptr);

    QComboBox *comboBox() const { return _comboBox; }

private:
    void _onActivated(int index);

    QStringList _items;
    ChangeCallback _onChanged;
    QComboBox *_comboBox;
    OutlinedFrame *_frame;
};
