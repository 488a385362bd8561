#pragma once

#include <QComboBox>

// The address box: an editable, unsorted combo box over the history. It
// reports Enter in its text and the choice of a list entry, by mouse or keys,
// and nothing else. The combo box's own activated() also comes when editing
// merely ends (Enter, focus leaving, the list opening) on a text equal to an
// entry; that must not navigate.
class AddressBox : public QComboBox
{
    Q_OBJECT

public:
    explicit AddressBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void enterPressed();
    void entryChosen();

private:
    void boxActivated();

    bool editingEnds_ = false;
};
