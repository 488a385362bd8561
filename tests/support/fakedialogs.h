#pragma once

#include "platform/ui/dialogs.h"

#include <QStringList>

// Dialogs answered by the test: each records what it was shown and gives
// the answer the test has set.
class FakeDialogs : public Dialogs
{
public:
    void showMessage(const QString &text) override { messages.append(text); }
    QString ShowOpen() override
    {
        ++openCount;
        return openAnswer;
    }
    void ShowPrinter() override { ++printerCount; }
    QString InputBox(const QString &prompt) override
    {
        prompts.append(prompt);
        return inputAnswer;
    }
    bool askYesNo(const QString &question) override
    {
        questions.append(question);
        return yesAnswer;
    }

    QStringList messages;
    QStringList prompts;
    QStringList questions;
    QString openAnswer;
    QString inputAnswer;
    bool yesAnswer = false;
    int openCount = 0;
    int printerCount = 0;
};
