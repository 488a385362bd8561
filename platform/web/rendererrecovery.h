#pragma once

#include <QObject>
#include <QWebEnginePage>

// Brings a page back by itself when its renderer dies (killed, out of
// memory), which would otherwise leave the view grey. The page is loaded
// again once per navigation, so a page that kills its own renderer cannot
// make it loop.
class RendererRecovery : public QObject
{
    Q_OBJECT

public:
    // Belongs to the page it watches.
    explicit RendererRecovery(QWebEnginePage *page);

    // A navigation asked for from outside the page: its page may be brought
    // back once more, and a reload still due for the one before is dropped.
    void navigationRequested();

private:
    void onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status);
    void reloadIfDue();

    QWebEnginePage *page_;
    bool reloadLeft_ = true;
    bool reloadDue_ = false;
};
