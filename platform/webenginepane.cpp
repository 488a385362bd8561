/*
 * Keeps a record of the view's latest load, from which a caller learns whether a picture is
 * already there or still on its way. load() resets the record, and the page's signals then fill it
 * in. holds() and isLoading() answer from it, checking the file on disk again before they say yes.
 */
#include "platform/webenginepane.h"

#include "platform/rendererrecovery.h"

#include <QWebEnginePage>
#include <QWebEngineView>

WebEnginePane::WebEnginePane(QWebEngineView *view, QObject *parent) : QObject(parent), view_(view)
{
    QWebEnginePage *page = view->page();
    recovery_ = new RendererRecovery(page);
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        loading_ = true;
        succeeded_ = false;
        commitName_.clear();
        finishName_.clear();
        Q_EMIT loadStarted();
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this] {
        commitName_ = view_->page()->title();
        Q_EMIT urlChanged();
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        loading_ = false;
        succeeded_ = ok;
        finishName_ = view_->page()->title();
        // Loading the address already on show commits nothing: the page is
        // named once, when it has finished.
        if (commitName_.isEmpty())
            commitName_ = finishName_;
        Q_EMIT loadFinished(ok);
    });
    connect(page, &QWebEnginePage::titleChanged, this, &WebEnginePane::titleChanged);
    // A page whose renderer died shows nothing until it is brought back.
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] { succeeded_ = false; });
}

void WebEnginePane::load(const QUrl &url)
{
    requested_ = url;
    // Taken before the engine is asked, so a file replaced during the load no longer matches
    // afterwards.
    file_ = PictureFile::identify(PictureFile::localPath(url));
    // Set without waiting for the engine's loadStarted, so isLoading() does not miss the time in
    // between.
    loading_ = true;
    succeeded_ = false;
    commitName_.clear();
    finishName_.clear();
    recovery_->navigationRequested();
    view_->load(url);
}

void WebEnginePane::stop()
{
    // A finished page ignores it.
    view_->stop();
}

bool WebEnginePane::fileUnchanged() const
{
    // With no identity in file_ the answer is false, even if a file has appeared since.
    return file_ && PictureFile::identify(PictureFile::localPath(requested_)) == file_;
}

bool WebEnginePane::holds(const QUrl &url) const
{
    // A link followed in the page changes the view's address but not requested_, so both are
    // compared.
    return !loading_ && succeeded_ && requested_ == url && view_->url() == url && fileUnchanged();
}

bool WebEnginePane::isLoading(const QUrl &url) const
{
    return loading_ && requested_ == url && fileUnchanged();
}
