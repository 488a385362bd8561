#pragma once

#include <QObject>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>
#include <optional>

class QWebEnginePage;

// The way of a page from a document that runs no script to one that does.
//
// Script is switched on for the whole page at once, so while the old
// document is on show, it and its frames would run script in every document
// they go on making until the new one commits, which for a web page may take
// as long as its server does. The page goes through an empty document
// instead, loaded with script still off: once it is on show, nothing of the
// old document is left and the address can load with script on. From an
// empty page the way is as short as the address's own load again: a setting
// changed while a navigation is under way reaches the renderer some time
// later, maybe after the document committed, but a load applies the
// settings before it starts.
//
// The page says nothing while on the way: the empty document is no load of
// anyone's, and its events would name an address nobody asked for.
class BlankPassage : public QObject
{
    Q_OBJECT

public:
    explicit BlankPassage(QWebEnginePage *page);

    // How often the page is looked at on the way: its signals are quiet.
    static constexpr int LookMs = 5;

    // Whether the document on show is empty, with nothing in it to run.
    static bool showsNothing(const QWebEnginePage *page);

    // Sets out for url, or for url in place of the address on the way.
    void begin(const QUrl &url);
    // Gives up the way: another navigation has taken its place.
    void abandon();

Q_SIGNALS:
    // The empty document is on show and the page speaks again: script may
    // switch on and url load.
    void through(const QUrl &url);

private:
    void loadBlank();
    void look();

    QWebEnginePage *page_;
    QUrl target_;
    std::optional<QSignalBlocker> quiet_;
    // Whether the empty document has been asked for since the way began.
    bool blankAsked_ = false;
    QTimer lookTimer_;
};
