/*
 * Shows the text in a message box and returns only once the box has been closed.
 */
#include "windows/qtmessagesink.h"

#include <QMessageBox>

using namespace Qt::StringLiterals;

void QtMessageSink::showMessage(const std::string &text)
{
    // The bytes are taken to be in the system's local encoding.
    QMessageBox box(QMessageBox::NoIcon, u"Lumora"_s,
                    QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, parent_);
    box.exec();
}
