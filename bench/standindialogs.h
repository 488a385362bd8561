#pragma once

#include "platform/ui/dialogs.h"

// Dialogs that answer at once with what the benchmark chose beforehand: the
// file to open and the new name to give.
class StandInDialogs : public Dialogs
{
public:
    void answerOpen(const QString &path) { openAnswer_ = path; }
    void answerInput(const QString &text) { inputAnswer_ = text; }
    // The last message the program showed, if any.
    QString lastMessage() const { return lastMessage_; }

    void showMessage(const QString &text) override { lastMessage_ = text; }
    QString ShowOpen() override { return openAnswer_; }
    void ShowPrinter() override {}
    QString InputBox(const QString &) override { return inputAnswer_; }
    bool askYesNo(const QString &) override { return false; }

private:
    QString openAnswer_;
    QString inputAnswer_;
    QString lastMessage_;
};
