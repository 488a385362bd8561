#include "platform/web/webenginebrowser.h"

#include "platform/files/namecodec.h"
#include "platform/files/picturefile.h"
#include "platform/web/guardedpage.h"
#include "platform/web/picturepreview.h"
#include "platform/web/settlingview.h"
#include "platform/web/viewstack.h"
#include "platform/web/webenginepane.h"

#include <QDir>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// What a view made afresh shows.
QUrl emptyDocument()
{
    return QUrl(QStringLiteral("about:blank"));
}

} // namespace

WebEngineBrowser::WebEngineBrowser(QWidget *parentWidget)
    : WebBrowser(parentWidget), frame_(new ViewStack(parentWidget))
{
    preview_ = new PicturePreview(frame_);
    frame_->setOverlay(preview_);
    // The engine's start holds the user-interface thread for about 60 ms.
    // It waits until what is on its way to the screen is there: the window
    // with the starting page, and the preview of a picture asked for
    // before, once painted or found to be none. Heard once each: later
    // previews find the engine started.
    connect(preview_, &PicturePreview::painted, this, &WebEngineBrowser::startEngine,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    connect(&decoder_, &PreviewDecoder::undecodable, this, &WebEngineBrowser::startEngine,
            Qt::SingleShotConnection);
    engineTimer_.setSingleShot(true);
    connect(&engineTimer_, &QTimer::timeout, this, &WebEngineBrowser::startEngine);

    replayTimer_.setSingleShot(true);
    connect(&replayTimer_, &QTimer::timeout, this, &WebEngineBrowser::advanceReplay);
    connect(&firstDraw_, &FirstDraw::drawn, this, &WebEngineBrowser::onCoveredDrawn);
    connect(&raisedDraw_, &FirstDraw::drawn, this, &WebEngineBrowser::dropPreview);
    connect(&decoder_, &PreviewDecoder::decoded, this, &WebEngineBrowser::onPreviewDecoded);
}

WebEngineBrowser::~WebEngineBrowser()
{
    // The pages must go before the profile they were made with.
    delete frame_.data();
}

void WebEngineBrowser::startEngine()
{
    if (profile_)
        return;
    engineTimer_.stop();
    profile_ = GuardedPage::createProfile(this);
    shown_ = makePane();
    covered_ = makePane();
    cover(covered_);
    frame_->setShown(shown_->view());
    frame_->reclaimFocus();
    if (replay_ == Replay::Loading && !deferred_.isEmpty())
        loadInCovered(std::exchange(deferred_, QUrl()));
}

WebEnginePane *WebEngineBrowser::makePane()
{
    auto *view = new SettlingView(frame_);
    // Both views have the same guard and settings: only what is loaded differs.
    view->setPage(new GuardedPage(profile_, view));
    frame_->addView(view);

    auto *pane = new WebEnginePane(view, this);
    view->setSettling([pane] { return pane->isSettling(); });
    // Only the view on show speaks for the browser; the covered one only gets ready.
    connect(pane, &WebEnginePane::committed, this, [this, pane] {
        if (pane == shown_ && replay_ == Replay::None)
            Q_EMIT NavigateComplete2();
    });
    connect(pane, &WebEnginePane::finished, this, [this, pane] {
        if (pane == shown_ && replay_ == Replay::None) {
            // A new renderer may have replaced the part of the view that
            // held the keys; the engine has done so once the load is over.
            QMetaObject::invokeMethod(frame_, &ViewStack::reclaimFocus, Qt::QueuedConnection);
            onShownFinished();
        }
        if (pane == covered_)
            onPreparedLoaded();
    });
    connect(pane, &WebEnginePane::titleChanged, this, [this, pane] {
        if (pane == shown_)
            onTitleChanged();
    });
    return pane;
}

void WebEngineBrowser::cover(WebEnginePane *pane)
{
    // Keys, the mouse and assistive tools go to the view on show alone.
    QWebEngineView *view = pane->view();
    view->setEnabled(false);
    view->hide();
}

QUrl WebEngineBrowser::urlFromAddress(const QString &address)
{
    if (address.isEmpty())
        return {};
    if (QDir::isAbsolutePath(address)) {
        // The URL carries the name's own bytes, so a name that is not valid
        // UTF-8 opens that file and not a look-alike.
        if (const std::optional<QByteArray> bytes = NameCodec::encode(address))
            return QUrl::fromEncoded("file://" + bytes->toPercentEncoding("/"), QUrl::StrictMode);
        return QUrl::fromLocalFile(address);
    }
    QUrl guessed = QUrl::fromUserInput(address);
    if (guessed.isValid() && !guessed.isEmpty())
        return guessed;
    // Not an address at all: ask for a page on the reserved host "invalid",
    // which never resolves, so the engine shows its error page and the text
    // leaves the machine in no form.
    QUrl unusable;
    unusable.setScheme(QStringLiteral("http"));
    unusable.setHost(QStringLiteral("invalid"));
    unusable.setPath(u'/' + address);
    return unusable;
}

void WebEngineBrowser::Navigate(const QString &address)
{
    cancelReplay();
    const QUrl url = urlFromAddress(address);
    if (covered_ && covered_->holds(url)) {
        const bool drawn = drawnCovered_ == covered_ && covered_->view()->isVisible();
        raiseCovered();
        if (!drawn)
            previewUntilDrawn(url);
        return;
    }
    if (PictureFile::isPicture(PictureFile::localPath(url))) {
        loadCovered(url);
        return;
    }
    // A guess that turned out wrong must not slow the load that is wanted
    // now: neither by loading on nor by being drawn again under it with
    // every frame.
    if (covered_) {
        if (covered_->isLoading())
            covered_->stop();
        cover(covered_);
    }
    dropPreview();
    awaitingTitle_ = false;
    // A view made afresh shows the empty document from the start: asked for
    // it, the view has it already, as a raised one has its picture, and
    // waiting for a renderer to load it again would only keep the caption
    // busy.
    if (url == emptyDocument() && (!shown_ || shown_->requested().isEmpty())) {
        previousName_ = LocationName();
        previousUrl_ = LocationURL();
        emptyOnShow_ = true;
        startReplay();
        return;
    }
    emptyOnShow_ = false;
    startEngine();
    shown_->load(url);
}

void WebEngineBrowser::loadCovered(const QUrl &url)
{
    // Loaded in the view on show, a picture is drawn band by band as its
    // file arrives; loaded covered, it is raised once drawn whole, and the
    // events follow the raise as they follow a prepared step's.
    replay_ = Replay::Loading;
    awaitingTitle_ = false;
    // Decoded here, the picture is on screen long before the engine has
    // drawn it; a preview of an earlier step stays until this one is ready.
    requestPreview(url);
    // Asked for before the engine has started, the picture's preview is
    // painted first: the engine's start would hold it up. Nothing is
    // painted while the views are hidden.
    if (!profile_ && frame_->isVisible()) {
        deferred_ = url;
        return;
    }
    startEngine();
    loadInCovered(url);
}

void WebEngineBrowser::loadInCovered(const QUrl &url)
{
    shown_->stop();
    // A step onto the picture being got ready waits for it: the work is
    // half done already.
    if (covered_->isLoading(url))
        return;
    // A load given up for this one leaves little behind; a page that has
    // loaded another picture goes with its renderer.
    if (covered_->isLoading())
        covered_->stop();
    else
        renew(covered_);
    cover(covered_);
    covered_->load(url);
}

void WebEngineBrowser::onCoveredDrawn()
{
    if (watchedCovered_ != covered_)
        return;
    drawnCovered_ = covered_;
    if (replay_ == Replay::Loading)
        raiseCovered();
}

void WebEngineBrowser::previewUntilDrawn(const QUrl &url)
{
    // Raised before the engine has drawn it, the view would show an empty
    // page until it has: the preview stands in for it meanwhile.
    if (!PictureFile::isPicture(PictureFile::localPath(url)))
        return;
    requestPreview(url);
    raisedDraw_.watch(shown_->view());
}

void WebEngineBrowser::onPreviewDecoded(const QByteArray &path,
                                        const PreviewDecoder::Preview &preview)
{
    const QUrl loadingUrl = covered_ ? covered_->requested() : deferred_;
    const bool loading = replay_ == Replay::Loading && PictureFile::localPath(loadingUrl) == path;
    const bool raisedUndrawn =
        raisedDraw_.watching() && PictureFile::localPath(shown_->requested()) == path;
    if (!(loading || raisedUndrawn) || !preview_)
        return;
    preview_->showPicture(preview.image, preview.placement, preview.view);
    // A preview laid out for views of another size is not painted.
    if (!preview_->isVisible())
        startEngine();
}

void WebEngineBrowser::requestPreview(const QUrl &url)
{
    decoder_.request(PictureFile::localPath(url), frame_->size(), frame_->devicePixelRatioF());
}

void WebEngineBrowser::dropPreview()
{
    decoder_.cancel();
    if (preview_)
        preview_->hide();
}

void WebEngineBrowser::Prepare(const QString &address)
{
    const QUrl url = urlFromAddress(address);
    const bool picture = PictureFile::isPicture(PictureFile::localPath(url));
    // Decoded ahead, a picture is on screen the moment a step comes to it,
    // even before the engine has it ready.
    if (picture)
        decoder_.readAhead(PictureFile::localPath(url), frame_->size(),
                           frame_->devicePixelRatioF());
    // The engine gets pictures ready once it has started; the start itself
    // waits for what is on its way to the screen.
    if (!profile_)
        return;
    // The covered view is busy with the picture asked for now, or the view
    // on show with its load, which a load beside it would slow.
    if (replay_ == Replay::Loading || shown_->isLoading())
        return;
    if (url == shown_->view()->url() || covered_->isLoading(url))
        return;
    if (covered_->holds(url)) {
        showCovered();
        return;
    }
    covered_->stop();
    if (!picture)
        return;
    // Each picture gets ready in a page of its own.
    renew(covered_);
    // Loaded while hidden, a picture is drawn in one go once shown; shown
    // while it arrives, it would be drawn again band by band.
    cover(covered_);
    covered_->load(url);
}

void WebEngineBrowser::renew(WebEnginePane *&pane)
{
    if (pane->requested().isEmpty())
        return;
    // A page's renderer keeps what it decoded for as long as it lives, so
    // views that lived on would each hold the caches of the bare engine's
    // one; a page let go takes its renderer with it.
    WebEnginePane *const used = pane;
    pane = makePane();
    cover(pane);
    used->view()->deleteLater();
    used->deleteLater();
}

void WebEngineBrowser::onPreparedLoaded()
{
    if (replay_ == Replay::Loading) {
        // Drawn under the view on show, then raised.
        showCovered();
        return;
    }
    if (covered_->holds(covered_->requested()) && !covered_->showsNotShown())
        showCovered();
}

void WebEngineBrowser::showCovered()
{
    // Shown under the view on show, the picture is drawn before it is raised.
    QWebEngineView *view = covered_->view();
    const bool shownAlready = view->isVisible();
    view->stackUnder(shown_->view());
    view->show();
    if (shownAlready && watchedCovered_ == covered_)
        return;
    // Drawn only once shown, which a step onto it may come before.
    watchedCovered_ = covered_;
    drawnCovered_.clear();
    firstDraw_.watch(view);
}

void WebEngineBrowser::raiseCovered()
{
    previousName_ = LocationName();
    previousUrl_ = LocationURL();

    WebEnginePane *const previous = shown_;
    shown_ = covered_;
    covered_ = previous;
    QWebEngineView *view = shown_->view();
    view->setEnabled(true);
    view->show();
    frame_->setShown(view);
    // The window's own focus, which it keeps while another window is active,
    // moves before the view left is disabled, which would pass it on down
    // the window's chain.
    frame_->reclaimFocus();
    // The view raised has drawn what the preview showed, in the same place.
    dropPreview();
    // The page left goes with its renderer, which holds what it decoded: a
    // renderer kept for a step back would cost as much as each of the two on
    // show and ready. A step back shows the preview kept of the picture left
    // at once, while the covered view loads it.
    previous->stop();
    cover(covered_);
    renew(covered_);
    emptyOnShow_ = false;

    awaitingTitle_ = false;
    startReplay();
}

void WebEngineBrowser::startReplay()
{
    replay_ = Replay::Pending;
    replayTimer_.start(ReplayDelayMs);
}

void WebEngineBrowser::advanceReplay()
{
    if (replay_ == Replay::Pending) {
        replay_ = Replay::Committed;
        replayTimer_.start(ReplayDelayMs);
        Q_EMIT NavigateComplete2();
        return;
    }
    if (replay_ != Replay::Committed)
        return;
    replay_ = Replay::Finishing;
    // The empty document reported before the engine has started has no file.
    const QString fileName = shown_ ? shown_->requested().fileName() : QString();
    awaitingTitle_ = shown_ && !fileName.isEmpty() && shown_->finishName() == fileName &&
                     shown_->view()->page()->title() == fileName;
    if (awaitingTitle_)
        titleClock_.start();
    frame_->reclaimFocus();
    // The window is on screen with the starting page: the engine starts
    // unasked a moment later.
    if (!profile_)
        engineTimer_.start(EngineIdleStartMs);
    Q_EMIT DownloadComplete();
    // A handler may have navigated on.
    if (replay_ == Replay::Finishing)
        replay_ = Replay::None;
}

void WebEngineBrowser::cancelReplay()
{
    replayTimer_.stop();
    firstDraw_.cancel();
    watchedCovered_.clear();
    raisedDraw_.cancel();
    replay_ = Replay::None;
    deferred_.clear();
}

QString WebEngineBrowser::LocationName() const
{
    if (replay_ == Replay::Pending)
        return previousName_;
    // The engine names a document without a title by its address.
    if (emptyOnShow_)
        return emptyDocument().toString();
    switch (replay_) {
    case Replay::Committed:
        return shown_->commitName();
    case Replay::Finishing:
        return shown_->finishName();
    case Replay::Pending:
    case Replay::Loading:
    case Replay::None:
        break;
    }
    return shown_ ? shown_->view()->page()->title() : QString();
}

QString WebEngineBrowser::LocationURL() const
{
    if (replay_ == Replay::Pending)
        return previousUrl_;
    if (emptyOnShow_)
        return emptyDocument().toString();
    return shown_ ? shown_->view()->page()->url().toString() : QString();
}

bool WebEngineBrowser::Busy() const
{
    if (replay_ == Replay::Loading || replay_ == Replay::Pending || replay_ == Replay::Committed)
        return true;
    if (!shown_)
        return false;
    switch (shown_->state()) {
    case WebEnginePane::Load::Requested:
    case WebEnginePane::Load::Committed:
    case WebEnginePane::Load::Replacing:
    case WebEnginePane::Load::ReplacingCommitted:
        return true;
    case WebEnginePane::Load::Finished:
        return awaitingTitle_ && !titleClock_.hasExpired(TitleWaitMs);
    case WebEnginePane::Load::Idle:
        break;
    }
    return false;
}

QWidget *WebEngineBrowser::widget() const
{
    return frame_;
}

QWebEngineView *WebEngineBrowser::view()
{
    startEngine();
    return shown_->view();
}

void WebEngineBrowser::onShownFinished()
{
    // A picture document is first named after its file and renamed once its
    // size is known, which may come after the load has ended.
    const QString fileName = view()->page()->url().fileName();
    awaitingTitle_ = !shown_->showsNotShown() && !fileName.isEmpty() && LocationName() == fileName;
    if (awaitingTitle_)
        titleClock_.start();
    Q_EMIT DownloadComplete();
}

void WebEngineBrowser::onTitleChanged()
{
    if (shown_->state() == WebEnginePane::Load::Finished)
        awaitingTitle_ = false;
}
