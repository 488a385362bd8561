/*
 * Answers each request with a modal dialog over parent_, so the caller is held until the user
 * closes it.
 */
#include "platform/ui/qtdialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QtPrintSupport/qtprintsupportglobal.h>
#if QT_CONFIG(printdialog)
#include <QPrintDialog>
#include <QPrinter>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString Caption = u"Lumora"_s;

} // namespace

void QtDialogs::showMessage(const QString &text)
{
    QMessageBox::information(parent_, Caption, text);
}

QString QtDialogs::ShowOpen()
{
    // No filter: every file of the folder can be opened, picture or not.
    return QFileDialog::getOpenFileName(parent_, u"Open"_s);
}

// When Qt is built without its print dialog, this returns at once and shows nothing.
void QtDialogs::ShowPrinter()
{
#if QT_CONFIG(printdialog)
    QPrinter printer;
    QPrintDialog dialog(&printer, parent_);
    dialog.setWindowTitle(u"Page Setup"_s);
    dialog.exec();
#endif
}

QString QtDialogs::InputBox(const QString &prompt)
{
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(parent_, Caption, prompt, QLineEdit::Normal, QString(), &accepted);
    // Accepting an empty box and cancelling both give empty text, so a caller cannot tell them
    // apart.
    return accepted ? answer : QString();
}

bool QtDialogs::askYesNo(const QString &question)
{
    // Only a press of Yes gives true; closing the box with Escape counts as No.
    return QMessageBox::question(parent_, Caption, question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}
