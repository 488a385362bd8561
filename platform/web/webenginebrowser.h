#pragma once

#include "platform/web/firstdraw.h"
#include "platform/web/previewdecoder.h"
#include "platform/web/webbrowser.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QWebEngineProfile;
class PicturePreview;
class QWebEngineView;
class ViewStack;
class WebEnginePane;

// The web view over Qt WebEngine, showing guarded pages over a private
// profile that keeps nothing on disk.
//
// Two views share the profile. One is on show; the covered one may hold the
// picture that the caller said comes next, already drawn. When Navigate asks
// for exactly that picture and its file is unchanged, the covered view is
// raised instead of loading anew, and the two events follow with the
// same names and addresses an ordinary load would have given. A picture that
// is not ready yet is loaded in the covered view too, and raised the same way
// once drawn, so that it is never seen drawn in part; until then, it is shown
// as soon as it is decoded by a preview drawn over the views exactly where
// the engine will draw it. The preview stands in, too, for a view raised
// before it was seen drawn, until it is. The empty document that a view
// made afresh shows is reported the same way when it is asked for, unloaded.
// The engine and its views are started only once that is on screen, or the
// preview of a picture asked for sooner: the start holds the user-interface
// thread for longer than the window takes to show either.
class WebEngineBrowser : public WebBrowser
{
    Q_OBJECT

public:
    explicit WebEngineBrowser(QWidget *parentWidget);
    ~WebEngineBrowser() override;

    void Navigate(const QString &address) override;
    void Prepare(const QString &address) override;
    QString LocationName() const override;
    QString LocationURL() const override;
    bool Busy() const override;
    QWidget *widget() const override;

    // The view on show; the engine starts first if it has not yet.
    QWebEngineView *view();

    // How an address typed into the address box is understood: a path is a
    // local file, a text with a scheme stays as it is, a bare host name is a
    // web address. Anything else gets the engine's error page: no text is
    // ever handed to a search engine.
    static QUrl urlFromAddress(const QString &address);

    // How long a finished load may wait for its document's title.
    static constexpr int TitleWaitMs = 400;
    // How long after Navigate a raised view reports its commit, and how long
    // after that its finish: each longer than one turn of a caller's busy
    // poll, as the steps of an ordinary load always are.
    static constexpr int ReplayDelayMs = 8;
    // How long after the starting page is reported the engine starts
    // unasked: less than a user takes to open a picture.
    static constexpr int EngineIdleStartMs = 250;

private:
    // Where a raised view's events stand.
    enum class Replay
    {
        None,
        // The covered view loads the picture asked for, to be raised once drawn.
        Loading,
        Pending,
        Committed,
        Finishing
    };

    // Starts the engine and makes the views, if not done already.
    void startEngine();
    WebEnginePane *makePane();
    void cover(WebEnginePane *pane);
    // Puts a fresh view in the place of one that has shown or loaded a page.
    void renew(WebEnginePane *&pane);
    void showCovered();
    // Has the covered view get the picture at url ready and raises it then.
    void loadCovered(const QUrl &url);
    // The covered view's part of it, once the engine has started.
    void loadInCovered(const QUrl &url);
    void onCoveredDrawn();
    // Shows the preview of the picture at url over the view just raised
    // until that view has drawn it.
    void previewUntilDrawn(const QUrl &url);
    void onPreviewDecoded(const QByteArray &path, const PreviewDecoder::Preview &preview);
    // Has the picture at url decoded for the preview, or its preview made
    // before shown again.
    void requestPreview(const QUrl &url);
    // Puts the preview away and gives up any decode for it.
    void dropPreview();
    // Puts the covered view, which holds the address asked for, on show.
    void raiseCovered();
    // Has the events of a load the view on show holds already follow.
    void startReplay();
    void advanceReplay();
    void cancelReplay();
    void onShownFinished();
    void onTitleChanged();
    void onPreparedLoaded();

    // None until the engine has started, nor views.
    QWebEngineProfile *profile_ = nullptr;
    QTimer engineTimer_;
    // The picture asked for before the engine started, loaded once it has.
    QUrl deferred_;
    // The views belong to the widget they are shown in, which may delete it first.
    QPointer<ViewStack> frame_;
    // The one place that knows which view is on show.
    WebEnginePane *shown_ = nullptr;
    WebEnginePane *covered_ = nullptr;

    bool awaitingTitle_ = false;
    QElapsedTimer titleClock_;

    Replay replay_ = Replay::None;
    QTimer replayTimer_;
    // The view on show was asked for the empty document it was made with,
    // and holds no page of the engine's.
    bool emptyOnShow_ = false;
    // Watches the covered view from when it is shown under the view on show.
    FirstDraw firstDraw_;
    QPointer<WebEnginePane> watchedCovered_;
    // The covered view once seen drawn; none until then.
    QPointer<WebEnginePane> drawnCovered_;
    // Watches a view raised before it was seen drawn.
    FirstDraw raisedDraw_;
    PreviewDecoder decoder_;
    QPointer<PicturePreview> preview_;
    QString previousName_;
    QString previousUrl_;
};
