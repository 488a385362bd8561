#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>

// Runs a script in a page and waits, within a bound, for its result. The
// script runs in a world of its own, beside the page's: it sees the page's
// document, not its script variables, and runs even where the page's own
// scripts may not (documents from the disk).
inline QVariant runScript(QWebEnginePage *page, const QString &script,
                          quint32 worldId = QWebEngineScript::ApplicationWorld)
{
    // A script that does not answer in time may still answer later, or as
    // the page goes: its answer then lands here, not on a stack long gone.
    struct Answer
    {
        QVariant result;
        bool done = false;
    };
    const auto answer = std::make_shared<Answer>();
    page->runJavaScript(script, worldId, [answer](const QVariant &value) {
        answer->result = value;
        answer->done = true;
    });
    if (!QTest::qWaitFor([&answer] { return answer->done; }, 5000))
        qWarning("script did not answer");
    return answer->result;
}

// Clicks the middle of the view until a script of the program finds that
// the page took the click (probe yields true): the first frames after a load
// may not take input yet.
inline bool clickPage(QWebEngineView *view, const QString &probe)
{
    QWebEnginePage *const page = view->page();
    for (int attempt = 0; attempt < 25; ++attempt) {
        QWidget *const surface = view->focusProxy();
        if (surface == nullptr)
            return false;
        QTest::mouseClick(surface, Qt::LeftButton, {}, surface->rect().center());
        if (QTest::qWaitFor([&] { return runScript(page, probe).toBool(); }, 200))
            return true;
    }
    return false;
}
