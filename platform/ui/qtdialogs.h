#pragma once

#include "platform/ui/dialogs.h"

class QWidget;

// The dialogs as Qt's own standard dialogs, shown over one parent window.
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget *parent = nullptr) : parent_(parent) {}

    void setParent(QWidget *parent) { parent_ = parent; }

    void showMessage(const QString &text) override;
    QString ShowOpen() override;
    void ShowPrinter() override;
    QString InputBox(const QString &prompt) override;
    bool askYesNo(const QString &question) override;

private:
    QWidget *parent_;
};
