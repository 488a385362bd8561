#pragma once

#include <QSignalSpy>
#include <QWebEnginePage>
#include <csignal>
#include <sys/types.h>

// Ends a page's renderer the way the system ends one that ran out of memory,
// and waits, within a bound, for the page to learn of it.
inline bool killRenderer(QWebEnginePage *page)
{
    const qint64 pid = page->renderProcessPid();
    if (pid <= 0)
        return false;
    QSignalSpy ended(page, &QWebEnginePage::renderProcessTerminated);
    return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0 && ended.wait(20000);
}
