#pragma once

#include "platform/system/messagesink.h"

#include <QPointer>
#include <QWidget>

// Messages as a Qt message box over one window.
class QtMessageSink final : public MessageSink
{
public:
    explicit QtMessageSink(QWidget *parent = nullptr) : parent_(parent) {}

    void setParentWidget(QWidget *parent) { parent_ = parent; }

    void showMessage(const std::string &text) override;

private:
    QPointer<QWidget> parent_;
};
