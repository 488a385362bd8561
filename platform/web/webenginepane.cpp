#include "platform/web/webenginepane.h"

#include "platform/web/notshownpage.h"
#include "platform/web/rendererrecovery.h"
#include "platform/web/svgpage.h"

#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

WebEnginePane::WebEnginePane(QWebEngineView *view, QObject *parent) : QObject(parent), view_(view)
{
    QWebEnginePage *page = view->page();
    recovery_ = new RendererRecovery(page);
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(SettleMs);
    connect(&settleTimer_, &QTimer::timeout, this, &WebEnginePane::settle);
    connect(page, &QWebEnginePage::loadingChanged, this, &WebEnginePane::onLoadingChanged);
    connect(page, &QWebEnginePage::urlChanged, this, &WebEnginePane::onUrlChanged);
    connect(page, &QWebEnginePage::titleChanged, this, [this] {
        // A new document names itself first thing: its commit may show
        // here, when the address shown changed before it.
        if (state_ == Load::Requested || state_ == Load::Replacing)
            commitIfDone();
        Q_EMIT titleChanged();
    });
    // A page whose renderer died shows nothing until it is brought back.
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this] { rendererAlive_ = false; });
}

void WebEnginePane::load(const QUrl &url)
{
    recovery_->navigationRequested();
    follow(url);
    if (url.isEmpty()) {
        // No address: the engine loads nothing and reports nothing.
        state_ = Load::Idle;
        return;
    }
    if (const std::optional<QString> reason = NotShownPage::reasonBeforeLoading(url)) {
        // The engine would wait on a FIFO for good, and shows a missing file
        // as an empty box: it is not asked at all.
        state_ = Load::Replacing;
        replace(*reason);
        return;
    }
    if (SvgPage::isSvg(url)) {
        // A drawing is shown as a picture, in a page of ours under its own
        // address, rather than as a document at its own size.
        showOwn(SvgPage::html(url, SvgPage::statedSizeOfFile(PictureFile::localPath(url))));
        return;
    }
    state_ = Load::Requested;
    askClock_.invalidate();
    settleTimer_.start();
    view_->load(url);
}

void WebEnginePane::loadOwnPage(const QUrl &url, const QString &html)
{
    recovery_->navigationRequested();
    follow(url);
    showOwn(html);
}

void WebEnginePane::loadNotShown(const QUrl &url, const QString &reason)
{
    recovery_->navigationRequested();
    follow(url);
    state_ = Load::Replacing;
    replace(reason);
}

void WebEnginePane::showOwn(const QString &html)
{
    settleTimer_.stop();
    state_ = Load::Replacing;
    view_->setHtml(html, requested_);
}

void WebEnginePane::follow(const QUrl &url)
{
    committedBefore_ = committedUrl();
    requested_ = url;
    file_ = PictureFile::identify(PictureFile::localPath(url));
    notShownReason_.clear();
    commitName_.clear();
    finishName_.clear();
    rendererAlive_ = true;
}

void WebEnginePane::stop()
{
    if (isLoading())
        state_ = Load::Idle;
    settleTimer_.stop();
    // A finished page ignores it.
    view_->stop();
}

bool WebEnginePane::belongs(const QUrl &url) const
{
    // A server may redirect: any address of the web but the document that
    // was in the view when this one was asked for, and never to an empty
    // document, which the page may show on its way.
    if (!requested_.isLocalFile())
        return url == requested_ ||
               (!url.isEmpty() && !url.isLocalFile() && url != committedBefore_ &&
                url != QUrl(QStringLiteral("about:blank")));
    return url == requested_ ||
           url.adjusted(QUrl::StripTrailingSlash) == requested_.adjusted(QUrl::StripTrailingSlash);
}

void WebEnginePane::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
        onFinished(info);
        return;
    }
    // A load nobody asked for through load(): a link the user followed in
    // the page, or the page brought back after its renderer died. Our own
    // page is only ever loaded by the pane.
    if ((state_ == Load::Finished || state_ == Load::Idle) && !requested_.isEmpty() &&
        info.url().scheme() != QLatin1String("data")) {
        if (!belongs(info.url()))
            follow(info.url());
        notShownReason_.clear();
        rendererAlive_ = true;
        state_ = Load::Requested;
    }
}

void WebEnginePane::onUrlChanged(const QUrl &url)
{
    switch (state_) {
    case Load::Requested:
    case Load::Replacing:
        commitIfDone();
        break;
    case Load::Finished:
        // A move within the document: a new location, and no new load.
        if (url != requested_ && url == committedUrl()) {
            follow(url);
            commitName_ = view_->page()->title();
            finishName_ = commitName_;
            Q_EMIT committed();
        }
        break;
    case Load::Idle:
    case Load::Committed:
    case Load::ReplacingCommitted:
        break;
    }
}

void WebEnginePane::onFinished(const QWebEngineLoadingInfo &info)
{
    const bool engineIdle = !view_->page()->isLoading();
    switch (state_) {
    case Load::Idle:
    case Load::Finished:
        return;
    case Load::Replacing:
    case Load::ReplacingCommitted:
        // Only our own page's end counts; the failed load before it may
        // still report.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus || engineIdle) {
            if (state_ == Load::Replacing)
                commit();
            finish();
        }
        return;
    case Load::Requested:
    case Load::Committed:
        break;
    }
    if (!belongs(info.url())) {
        // An older load's end; settle() looks after the address asked for.
        return;
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        // Loading the address already on show commits nothing new.
        if (state_ == Load::Requested)
            commit();
        finish();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Stopped with its document in the view: what arrived is on show.
        if (state_ == Load::Committed) {
            finish();
            return;
        }
        // Stopped before anything was shown: a file the engine would only
        // download.
        replace(NotShownPage::reasonForError(info.errorCode(), info.errorString()));
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        replace(NotShownPage::reasonForError(info.errorCode(), info.errorString()));
        return;
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return;
    }
}

void WebEnginePane::settle()
{
    if (state_ != Load::Requested && state_ != Load::Committed)
        return;
    // The engine may merge loads that come close together and report only
    // some of them; while it works the pane waits, and once it is idle the
    // pane decides by what the view holds.
    settleTimer_.start();
    if (view_->page()->isLoading())
        return;
    if (belongs(committedUrl())) {
        if (state_ == Load::Requested)
            commit();
        finish();
    } else if (!askClock_.isValid()) {
        askClock_.start();
        view_->load(requested_);
    } else if (askClock_.hasExpired(GiveUpMs)) {
        replace(NotShownPage::reasonForError(0, {}));
    }
}

QUrl WebEnginePane::committedUrl() const
{
    // The address the view shows while a load is pending is the pending
    // one; the history's current entry is the document really in the view.
    return view_->history()->currentItem().url();
}

void WebEnginePane::commitIfDone()
{
    const QUrl committed = committedUrl();
    const bool asked = state_ == Load::Requested && belongs(committed) && belongs(view_->url());
    // Our own page's entry holds its content's address.
    const bool ours = state_ == Load::Replacing &&
                      (committed.scheme() == QLatin1String("data") || committed == requested_) &&
                      view_->url() == requested_;
    if (asked || ours)
        commit();
}

void WebEnginePane::commit()
{
    commitName_ = view_->page()->title();
    state_ = state_ == Load::Replacing ? Load::ReplacingCommitted : Load::Committed;
    Q_EMIT committed();
}

bool WebEnginePane::isSettling() const
{
    if (state_ == Load::Idle)
        return false;
    return state_ != Load::Finished || !finishClock_.hasExpired(FocusSettleMs);
}

void WebEnginePane::finish()
{
    settleTimer_.stop();
    finishClock_.start();
    finishName_ = view_->page()->title();
    if (commitName_.isEmpty())
        commitName_ = finishName_;
    state_ = Load::Finished;
    Q_EMIT finished();
}

void WebEnginePane::replace(const QString &reason)
{
    settleTimer_.stop();
    notShownReason_ = reason;
    if (state_ == Load::Requested)
        state_ = Load::Replacing;
    else if (state_ == Load::Committed)
        state_ = Load::ReplacingCommitted;
    // Under the address's own URL, so the location reported is the address's.
    view_->setHtml(NotShownPage::html(requested_, reason), requested_);
}

bool WebEnginePane::fileUnchanged() const
{
    return file_ && PictureFile::identify(PictureFile::localPath(requested_)) == file_;
}

bool WebEnginePane::holds(const QUrl &url) const
{
    return state_ == Load::Finished && rendererAlive_ && requested_ == url && view_->url() == url &&
           fileUnchanged();
}

bool WebEnginePane::isLoading(const QUrl &url) const
{
    return isLoading() && requested_ == url && fileUnchanged();
}
