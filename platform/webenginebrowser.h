#pragma once

#include "platform/webbrowser.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>

class QWebEngineProfile;
class QWebEngineView;

// The web view over Qt WebEngine, showing a guarded page over a private
// profile that keeps nothing on disk.
class WebEngineBrowser : public WebBrowser
{
    Q_OBJECT

public:
    explicit WebEngineBrowser(QWidget *parentWidget);
    ~WebEngineBrowser() override;

    void Navigate(const QString &address) override;
    QString LocationName() const override;
    QString LocationURL() const override;
    bool Busy() const override;
    QWidget *widget() const override;

    // How an address typed into the address box is understood: a path is a
    // local file, a text with a scheme stays as it is, a bare host name is a
    // web address. Anything else gets the engine's error page: no text is
    // ever handed to a search engine.
    static QUrl urlFromAddress(const QString &address);

    // How long a finished load may wait for its document's title.
    static constexpr int TitleWaitMs = 400;
    // How long a request may wait for the engine to start loading it.
    static constexpr int StartWaitMs = 1000;

private:
    void onLoadStarted();
    void onUrlChanged();
    void onLoadFinished(bool ok);
    void onTitleChanged();

    QWebEngineProfile *profile_ = nullptr;
    // The view belongs to the widget it is shown in, which may delete it first.
    QPointer<QWebEngineView> view_;

    bool requested_ = false;
    QElapsedTimer requestClock_;
    bool loading_ = false;
    bool committed_ = false;
    bool awaitingTitle_ = false;
    QElapsedTimer titleClock_;
};
