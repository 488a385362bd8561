#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

// Runs a script in a page and waits, within a bound, for its result. The
// script runs in a world of its own, beside the page's: it sees the page's
// document, not its script variables, and runs even where the page's own
// scripts may not (documents from the disk).
inline QVariant runScript(QWebEnginePage *page, const QString &script,
                          quint32 worldId = QWebEngineScript::ApplicationWorld)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, worldId, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qWarning("script did not answer");
    return result;
}
