#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

// Runs a script in a page and waits, within a bound, for its result.
inline QVariant runScript(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qWarning("script did not answer");
    return result;
}
