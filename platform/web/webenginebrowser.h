#pragma once

#include "platform/web/covereddraw.h"
#include "platform/web/enginestart.h"
#include "platform/web/eventreplay.h"
#include "platform/web/screenstate.h"
#include "platform/web/titlewait.h"
#include "platform/web/webbrowser.h"

#include <QPointer>
#include <QUrl>

class PreviewOverlay;
class QWebEngineProfile;
class QWebEngineView;
class ViewStack;
class WebEnginePane;

// The web view over Qt WebEngine, showing guarded pages over a private
// profile that keeps nothing on disk.
//
// Two views share the profile. One is on show; the covered one may hold the
// picture that the caller said comes next, already drawn. When Navigate asks
// for exactly that picture and its file is unchanged, the covered view is
// raised instead of loading anew, and the two events follow with the same
// names and addresses an ordinary load would have given. A picture that is
// not ready yet is loaded in the covered view too, and raised the same way
// once seen drawn, so that it is never seen drawn in part or not at all.
// Meanwhile its preview stands in for it as soon as it is decoded, and until
// then the picture before it stays on screen. The empty document that a view
// made afresh shows is reported the same way when it is asked for, unloaded.
//
// The browser itself keeps the views and their swap; what the screen shows
// is ScreenState's, and the preview, the replayed events, the wait for a
// title, the watch over the covered view's drawing and the engine's late
// start are parts of their own.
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
    bool Shown() const override;
    QWidget *widget() const override;

    // The view on show; the engine starts first if it has not yet.
    QWebEngineView *view();
    // What the screen shows of the address asked for last.
    ScreenState::Shows shows() const { return screen_.shows(); }

    // How an address typed into the address box is understood: a path is a
    // local file, a text with a scheme stays as it is, a bare host name is a
    // web address. Anything else gets the engine's error page: no text is
    // ever handed to a search engine.
    static QUrl urlFromAddress(const QString &address);

private:
    // Starts the engine and makes the views, if not done already.
    void startEngine();
    WebEnginePane *makePane();
    void cover(WebEnginePane *pane);
    // Puts a fresh view in the place of one that has shown or loaded a page.
    void renew(WebEnginePane *&pane);
    void showCovered();
    void holdForUnderlay();
    void navigateToPicture(const QUrl &url);
    void navigateToPage(const QUrl &url);
    // A picture of a format the engine cannot show, which our decoder shows.
    static bool isNative(const QByteArray &path);
    void navigateToNative(const QUrl &url);
    // Once its picture is drawn, the view on show gets the page that names
    // it; once it turns out to have none, the page that says why.
    void nameNative();
    void refuseNative();
    // The covered view's part of getting a picture ready, once the engine
    // has started.
    void loadInCovered(const QUrl &url);
    void onCoveredDrawn();
    // Puts the covered view, which has drawn the address asked for, on show.
    void raiseCovered();
    void onReplayFinished();
    // Whether the view on show holds the empty document it was made with.
    bool emptyOnShow() const;
    // Whether the view on show reports its own load: the page asked for,
    // with no events of a raise to come.
    bool speaksForItself() const;
    void onShownFinished();
    void onTitleChanged();
    void onPreparedLoaded();

    // None until the engine has started, nor views.
    QWebEngineProfile *profile_ = nullptr;
    EngineStart start_;
    // The views belong to the widget they are shown in, which may delete it first.
    QPointer<ViewStack> frame_;
    // The one place that knows which view is on show.
    WebEnginePane *shown_ = nullptr;
    WebEnginePane *covered_ = nullptr;

    ScreenState screen_;
    EventReplay replay_;
    TitleWait titleWait_;
    CoveredDraw coveredDraw_;
    PreviewOverlay *overlay_ = nullptr;
    // The picture of a format the engine cannot show that waits for its
    // preview, before the view on show is given a page for it.
    QUrl nativeWaiting_;
};
