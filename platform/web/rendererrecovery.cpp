#include "platform/web/rendererrecovery.h"

RendererRecovery::RendererRecovery(QWebEnginePage *page) : QObject(page), page_(page)
{
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            &RendererRecovery::onRenderProcessTerminated);
    // A load begun since the renderer died brings a renderer of its own.
    connect(page, &QWebEnginePage::loadStarted, this, [this] { reloadDue_ = false; });
}

void RendererRecovery::navigationRequested()
{
    reloadLeft_ = true;
    reloadDue_ = false;
}

void RendererRecovery::onRenderProcessTerminated(
    QWebEnginePage::RenderProcessTerminationStatus status)
{
    if (status == QWebEnginePage::NormalTerminationStatus || !reloadLeft_)
        return;
    reloadLeft_ = false;
    reloadDue_ = true;
    // The engine is still taking down the dead renderer's view when it says
    // so; the reload waits until it has finished.
    QMetaObject::invokeMethod(this, &RendererRecovery::reloadIfDue, Qt::QueuedConnection);
}

void RendererRecovery::reloadIfDue()
{
    if (!reloadDue_)
        return;
    reloadDue_ = false;
    page_->triggerAction(QWebEnginePage::Reload);
}
