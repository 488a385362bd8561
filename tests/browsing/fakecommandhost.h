#pragma once

#include "browsing/commandhost.h"

#include <QStringList>

// A main window reduced to what the commands ask of it, recording each request.
class FakeCommandHost : public CommandHost
{
public:
    void showAddress(const QString &address) override
    {
        addresses.append(address);
        calls.append(QStringLiteral("show"));
    }
    void pressSpace() override { calls.append(QStringLiteral("space")); }
    void applyLayout() override { calls.append(QStringLiteral("layout")); }
    void showCaption(const QString &caption) override { captions.append(caption); }

    QStringList addresses;
    QStringList captions;
    QStringList calls;
};
