#include "app/addressbox.h"

#include <QLineEdit>

AddressBox::AddressBox(QWidget *parent) : QComboBox(parent)
{
    // Slots run in the order they were connected: the box's own handlers of
    // the text's signals, connected by setLineEdit(), run between ours, so
    // whatever they activate is known to come from the text, not the list.
    auto *edit = new QLineEdit(this);
    const auto opening = [this] { editingEnds_ = true; };
    const auto closing = [this] { editingEnds_ = false; };
    connect(edit, &QLineEdit::returnPressed, this, opening);
    connect(edit, &QLineEdit::editingFinished, this, opening);
    setLineEdit(edit);
    connect(edit, &QLineEdit::returnPressed, this, closing);
    connect(edit, &QLineEdit::editingFinished, this, closing);
    connect(edit, &QLineEdit::returnPressed, this, &AddressBox::enterPressed);
    connect(this, &QComboBox::activated, this, &AddressBox::boxActivated);

    // The history is kept by our own rules: the box neither inserts, completes nor sorts.
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(true);
    setCompleter(nullptr);
}

void AddressBox::boxActivated()
{
    if (!editingEnds_)
        Q_EMIT entryChosen();
}
