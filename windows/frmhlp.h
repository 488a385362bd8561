#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// The help window: a fixed text on how to use the program and an OK button
// that closes the window for good. Borderless, without a task-bar button, and
// owned by whoever makes it.
class frmhlp : public QWidget
{
    Q_OBJECT

public:
    // The help text as shown, every line ended by a carriage return and a line feed.
    static const QString HelpText;

    frmhlp();

private:
    void Command1_Click();

    QPlainTextEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
};
