#include "platform/web/webenginebrowser.h"

#include "platform/decode/nativeformats.h"
#include "platform/decode/picturepage.h"
#include "platform/files/namecodec.h"
#include "platform/files/picturefile.h"
#include "platform/web/guardedpage.h"
#include "platform/web/nativepicturepage.h"
#include "platform/web/previewoverlay.h"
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
    overlay_ = new PreviewOverlay(frame_, this);
    // Heard once each: later previews find the engine started.
    connect(overlay_, &PreviewOverlay::painted, this, &WebEngineBrowser::startEngine,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    connect(overlay_, &PreviewOverlay::none, this, &WebEngineBrowser::startEngine,
            Qt::SingleShotConnection);
    connect(&start_, &EngineStart::due, this, &WebEngineBrowser::startEngine);
    connect(overlay_, &PreviewOverlay::painted, this, [this] {
        screen_.previewDrawn();
        holdForUnderlay();
        nameNative();
    });
    connect(overlay_, &PreviewOverlay::none, this, &WebEngineBrowser::refuseNative);

    connect(&replay_, &EventReplay::committed, this, &WebBrowser::NavigateComplete2);
    connect(&replay_, &EventReplay::finished, this, &WebEngineBrowser::onReplayFinished);
    connect(&coveredDraw_, &CoveredDraw::drawn, this, &WebEngineBrowser::onCoveredDrawn);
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
    start_.started();
    profile_ = GuardedPage::createProfile(this);
    shown_ = makePane();
    covered_ = makePane();
    cover(covered_);
    frame_->setShown(shown_->view());
    frame_->reclaimFocus();
    if (const QUrl deferred = start_.takeDeferred(); screen_.awaitsPicture() && !deferred.isEmpty())
        loadInCovered(deferred);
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
        if (pane == shown_ && speaksForItself())
            Q_EMIT NavigateComplete2();
    });
    connect(pane, &WebEnginePane::finished, this, [this, pane] {
        if (pane == shown_ && speaksForItself()) {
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
    replay_.cancel();
    start_.clearDeferred();
    titleWait_.end();
    nativeWaiting_.clear();
    const QUrl url = urlFromAddress(address);
    const QByteArray path = PictureFile::localPath(url);
    if (PictureFile::isPicture(path))
        navigateToPicture(url);
    else if (isNative(path))
        navigateToNative(url);
    else
        navigateToPage(url);
}

bool WebEngineBrowser::isNative(const QByteArray &path)
{
    return NativeFormats::kindOfName(path) != NativeFormats::Kind::None &&
           PictureFile::identify(path).has_value();
}

void WebEngineBrowser::navigateToNative(const QUrl &url)
{
    // The engine cannot show the picture: its preview, decoded by our own
    // decoder, is the picture, over the view on show, which holds a page of
    // ours that names it as the engine names a picture. Until the preview
    // is drawn, the picture before stays.
    screen_.askNative();
    if (covered_) {
        if (covered_->isLoading())
            covered_->stop();
        cover(covered_);
    }
    coveredDraw_.cancel();
    startEngine();
    shown_->stop();
    nativeWaiting_ = url;
    // The preview is the picture on show: it follows the view's size.
    overlay_->request(PictureFile::localPath(url), PreviewOverlay::OnLayout::Follows);
}

void WebEngineBrowser::nameNative()
{
    if (nativeWaiting_.isEmpty() || screen_.shows() != ScreenState::Shows::NativeLoading)
        return;
    const QUrl url = nativeWaiting_;
    nativeWaiting_.clear();
    shown_->loadOwnPage(url, NativePicturePage::html(url, overlay_->pictureSize()));
}

void WebEngineBrowser::refuseNative()
{
    if (nativeWaiting_.isEmpty() || screen_.shows() != ScreenState::Shows::NativeDecoding)
        return;
    // Damaged, or beyond the decoder's bounds: our page says so, and the
    // program carries on.
    const QUrl url = nativeWaiting_;
    nativeWaiting_.clear();
    screen_.askPage();
    shown_->loadNotShown(url, NativePicturePage::undecodableReason());
}

void WebEngineBrowser::navigateToPicture(const QUrl &url)
{
    // Loaded in the view on show, a picture is drawn band by band as its
    // file arrives, and raised undrawn, a view shows the page's empty
    // background: the view on show changes only for one that has drawn it.
    // Until then the picture before stays, and the preview stands in for
    // this one as soon as it is decoded.
    screen_.askPicture();
    // A page the view on show was loading is given up: its events would
    // name what is no longer asked for.
    if (shown_)
        shown_->stop();
    if (profile_ && covered_->holds(url)) {
        if (coveredDraw_.hasDrawn(covered_)) {
            raiseCovered();
            return;
        }
        overlay_->request(PictureFile::localPath(url));
        showCovered();
        return;
    }
    overlay_->request(PictureFile::localPath(url));
    // Asked for before the engine has started, the picture's preview is
    // painted first: the engine's start would hold it up. Nothing is
    // painted while the views are hidden.
    if (!profile_ && frame_->isVisible()) {
        start_.defer(url);
        return;
    }
    startEngine();
    loadInCovered(url);
}

void WebEngineBrowser::navigateToPage(const QUrl &url)
{
    // A guess that turned out wrong must not slow the load that is wanted
    // now: neither by loading on nor by being drawn again under it with
    // every frame.
    if (covered_) {
        if (covered_->isLoading())
            covered_->stop();
        cover(covered_);
    }
    coveredDraw_.cancel();
    // A preview on screen stays over the view until the page has loaded in
    // it: under it, the view still shows a picture of an earlier step.
    overlay_->cancel();
    // A view made afresh shows the empty document from the start: asked for
    // it, the view has it already, as a raised one has its picture, and
    // waiting for a renderer to load it again would only keep the caption
    // busy.
    if (url == emptyDocument() && (!shown_ || shown_->requested().isEmpty())) {
        overlay_->drop();
        const QString name = LocationName();
        const QString address = LocationURL();
        screen_.askEmpty();
        replay_.start(name, address);
        return;
    }
    screen_.askPage();
    startEngine();
    shown_->load(url);
}

void WebEngineBrowser::loadInCovered(const QUrl &url)
{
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
    coveredDraw_.cancel();
    cover(covered_);
    covered_->load(url);
}

void WebEngineBrowser::onCoveredDrawn()
{
    if (screen_.awaitsPicture() && coveredDraw_.hasDrawn(covered_))
        raiseCovered();
}

void WebEngineBrowser::Prepare(const QString &address)
{
    const QUrl url = urlFromAddress(address);
    const QByteArray path = PictureFile::localPath(url);
    const bool picture = PictureFile::isPicture(path);
    // Decoded ahead, a picture is on screen the moment a step comes to it,
    // even before the engine has it ready; one the engine cannot show at all
    // is only ever shown so.
    if (picture || isNative(path))
        overlay_->readAhead(path);
    // The engine gets pictures ready once it has started; the start itself
    // waits for what is on its way to the screen.
    if (!profile_)
        return;
    // The covered view is busy with the picture asked for now, or the view
    // on show with its load, which a load beside it would slow.
    if (screen_.awaitsPicture() || shown_->isLoading())
        return;
    if (url == shown_->view()->url() || covered_->isLoading(url))
        return;
    if (covered_->holds(url)) {
        showCovered();
        return;
    }
    covered_->stop();
    coveredDraw_.cancel();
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
    if (screen_.awaitsPicture()) {
        // Drawn under the view on show, then raised.
        showCovered();
        return;
    }
    if (covered_->holds(covered_->requested()) && !covered_->showsNotShown())
        showCovered();
}

void WebEngineBrowser::showCovered()
{
    // Shown under the view on show, the picture is drawn before it is
    // raised; drawn only once shown, which a step onto it may come before.
    QWebEngineView *view = covered_->view();
    view->stackUnder(shown_->view());
    view->show();
    coveredDraw_.watch(covered_);
    holdForUnderlay();
}

void WebEngineBrowser::holdForUnderlay()
{
    // The grey under a picture's transparent parts fades in once the engine
    // has drawn it: raised sooner, the view would show a darker picture than
    // the preview over it, and then the right one.
    if (screen_.awaitsPicture() && overlay_->seeThrough())
        coveredDraw_.holdAfterDrawn(PicturePage::UnderlayFadeMs + FirstDraw::SettleMs);
}

void WebEngineBrowser::raiseCovered()
{
    const QString name = LocationName();
    const QString address = LocationURL();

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
    overlay_->drop();
    coveredDraw_.cancel();
    // The page left goes with its renderer, which holds what it decoded: a
    // renderer kept for a step back would cost as much as each of the two on
    // show and ready. A step back shows the preview kept of the picture left
    // at once, while the covered view loads it.
    previous->stop();
    cover(covered_);
    renew(covered_);

    screen_.raised();
    replay_.start(name, address);
}

void WebEngineBrowser::onReplayFinished()
{
    // The empty document reported before the engine has started has no file.
    const QString fileName = shown_ ? shown_->requested().fileName() : QString();
    if (shown_ && !fileName.isEmpty() && shown_->finishName() == fileName &&
        shown_->view()->page()->title() == fileName)
        titleWait_.begin();
    frame_->reclaimFocus();
    // The window is on screen with the starting page: the engine starts
    // unasked a moment later.
    if (!profile_)
        start_.startWhenIdle();
    Q_EMIT DownloadComplete();
}

QString WebEngineBrowser::LocationName() const
{
    switch (replay_.stage()) {
    case EventReplay::Stage::Pending:
        return replay_.previousName();
    case EventReplay::Stage::Committed:
    case EventReplay::Stage::Finishing:
    case EventReplay::Stage::None:
        break;
    }
    // The engine names a document without a title by its address.
    if (emptyOnShow())
        return emptyDocument().toString();
    switch (replay_.stage()) {
    case EventReplay::Stage::Committed:
        return shown_->commitName();
    case EventReplay::Stage::Finishing:
        return shown_->finishName();
    case EventReplay::Stage::Pending:
    case EventReplay::Stage::None:
        break;
    }
    return shown_->view()->page()->title();
}

bool WebEngineBrowser::emptyOnShow() const
{
    return !shown_ || shown_->requested().isEmpty();
}

bool WebEngineBrowser::speaksForItself() const
{
    switch (screen_.shows()) {
    case ScreenState::Shows::PageLoading:
    case ScreenState::Shows::Page:
    case ScreenState::Shows::NativeLoading:
    case ScreenState::Shows::Native:
        return replay_.stage() == EventReplay::Stage::None;
    case ScreenState::Shows::Empty:
    case ScreenState::Shows::Old:
    case ScreenState::Shows::Preview:
    case ScreenState::Shows::Picture:
    case ScreenState::Shows::NativeDecoding:
        break;
    }
    return false;
}

QString WebEngineBrowser::LocationURL() const
{
    if (replay_.stage() == EventReplay::Stage::Pending)
        return replay_.previousUrl();
    if (emptyOnShow())
        return emptyDocument().toString();
    return shown_->view()->page()->url().toString();
}

bool WebEngineBrowser::Busy() const
{
    // Until the view on show holds what was asked for, a preview at most
    // stands in for it.
    if (replay_.isPending() || screen_.awaitsPicture() ||
        screen_.shows() == ScreenState::Shows::PageLoading ||
        screen_.shows() == ScreenState::Shows::NativeDecoding ||
        screen_.shows() == ScreenState::Shows::NativeLoading)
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
        return titleWait_.holds();
    case WebEnginePane::Load::Idle:
        break;
    }
    return false;
}

bool WebEngineBrowser::Shown() const
{
    return screen_.showsRequest();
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
    screen_.pageLoaded();
    // The page is in the view now; a preview kept over it goes.
    if (screen_.shows() == ScreenState::Shows::Page)
        overlay_->drop();
    // A picture document is first named after its file and renamed once its
    // size is known, which may come after the load has ended.
    const QString fileName = view()->page()->url().fileName();
    if (!shown_->showsNotShown() && !fileName.isEmpty() && LocationName() == fileName)
        titleWait_.begin();
    Q_EMIT DownloadComplete();
}

void WebEngineBrowser::onTitleChanged()
{
    if (shown_->state() == WebEnginePane::Load::Finished)
        titleWait_.end();
}
