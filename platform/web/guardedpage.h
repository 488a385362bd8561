#pragma once

#include <QWebEnginePage>

class BlankPassage;
class QWebEngineProfile;

// A web page that keeps documents from the disk to themselves and refuses
// every request the engine puts to the program (EngineRefusals), downloads
// through its profile included.
//
// A document from the disk runs no script: a page script could reach files
// and the network through WebRTC, WebTransport or a shared worker, which no
// request guard ever sees, and the engine gives every fresh frame its own
// untouched copy of the constructors. The engine's own folder listings and
// web pages keep their scripts, switched on only once nothing of a document
// that ran without them is left (BlankPassage).
//
// Every view of the program shows one of these pages, over one profile made
// by createProfile():
//     auto *profile = GuardedPage::createProfile(owner);
//     view->setPage(new GuardedPage(profile, view));
class GuardedPage : public QWebEnginePage
{
    Q_OBJECT

public:
    GuardedPage(QWebEngineProfile *profile, QObject *parent);

    // A private profile that keeps nothing on disk, guards every request of
    // its pages and refuses every download. It must outlive its pages.
    static QWebEngineProfile *createProfile(QObject *parent);

    // Whether a document at this address may run scripts.
    static bool runsScripts(const QUrl &url);

    // The engine's debugging addresses that crash or hang the program, or a
    // renderer for good. The engine acts on a typed one before any
    // navigation starts, so the page never hears of it: whoever loads an
    // address the user gave must ask this first and not load it.
    static bool isRefusedAddress(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    // Whether script would switch on for this address: the switch waits for
    // a load of its own, after an empty document where another is on show.
    bool needsPassage(const QUrl &url) const;
    // Settles what the document at this address may do, before it commits.
    void prepareFor(const QUrl &url);

    BlankPassage *passage_ = nullptr;
};
