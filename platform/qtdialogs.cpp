/*
 * Shows a message in a modal box and returns once it is dismissed.
 */
#include "platform/qtdialogs.h"

#include <QMessageBox>

namespace {

const QString Caption = QStringLiteral("Lumora");

} // namespace

void QtDialogs::showMessage(const QString &text)
{
    QMessageBox::information(parent_, Caption, text);
}
