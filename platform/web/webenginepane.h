#pragma once

#include "platform/files/picturefile.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <optional>

class QWebEngineLoadingInfo;
class RendererRecovery;

// One web view and the load of the address it was last asked for.
//
// The engine reports loads loosely: keys that come faster than loads give one
// start for several addresses, the commit of an address asked for before the
// last may arrive after it, and a finish may name an older load. The pane
// follows one address at a time through an explicit state, driven by load()
// and by the engine's signals, and relays committed() and finished() once
// each for that address and never for another. An address the engine cannot
// display (a download, a failure, a missing or special file) is shown as a
// page of ours that names it, reported as that address.
class WebEnginePane : public QObject
{
    Q_OBJECT

public:
    // Where the load of the address asked for stands.
    enum class Load
    {
        // Nothing asked for, or the load was stopped.
        Idle,
        // Asked for; its document is not in the view yet.
        Requested,
        // Its document is in the view and still loading.
        Committed,
        // A page of ours stands for it, and is loading: the page saying it
        // cannot be shown, or an SVG drawing's page; the commit has not
        // been reported yet.
        Replacing,
        // As Replacing, with the commit already reported.
        ReplacingCommitted,
        // Loaded and on show, as itself or as the page saying why not.
        Finished
    };

    WebEnginePane(QWebEngineView *view, QObject *parent);

    // How often a load under way is looked at while the engine is idle.
    static constexpr int SettleMs = 100;
    // How long an address asked for again may take before it counts as not
    // loadable.
    static constexpr int GiveUpMs = 2000;
    // How long after a load's end the engine may still hand the focus on.
    static constexpr int FocusSettleMs = 500;

    QWebEngineView *view() const { return view_; }

    void load(const QUrl &url);
    // Shows a page of ours for url, under url's own address: its html, or
    // the page saying why url is not shown.
    void loadOwnPage(const QUrl &url, const QString &html);
    void loadNotShown(const QUrl &url, const QString &reason);
    // Stops a load under way; a finished page is kept.
    void stop();

    Load state() const { return state_; }
    // While loading, and for a moment after: the engine may still hand the
    // page's focus on.
    bool isSettling() const;
    bool isLoading() const { return state_ != Load::Idle && state_ != Load::Finished; }
    // True once the load of url has finished and the file behind it is still
    // the one that was read.
    bool holds(const QUrl &url) const;
    // True while url is being loaded from the file that is there now.
    bool isLoading(const QUrl &url) const;
    // Whether the page on show is ours, saying why the address is not shown.
    bool showsNotShown() const { return !notShownReason_.isEmpty(); }
    QString notShownReason() const { return notShownReason_; }

    QUrl requested() const { return requested_; }
    QString commitName() const { return commitName_; }
    QString finishName() const { return finishName_; }

Q_SIGNALS:
    // The address asked for is the view's document now.
    void committed();
    // The address asked for has finished loading.
    void finished();
    void titleChanged();

private:
    // Whether an address the engine reports is the one asked for: the
    // same file (a folder may gain its final slash), or for an address of
    // the web any address but a file's, since servers redirect.
    bool belongs(const QUrl &url) const;
    void follow(const QUrl &url);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onUrlChanged(const QUrl &url);
    void onFinished(const QWebEngineLoadingInfo &info);
    QUrl committedUrl() const;
    // Reports the commit once the document of the address is the view's.
    void commitIfDone();
    // Decides a load whose own end the engine has not reported.
    void settle();
    void commit();
    void finish();
    void replace(const QString &reason);
    // Shows a page of ours for the address asked for.
    void showOwn(const QString &html);
    bool fileUnchanged() const;

    // The view belongs to the widget it is shown in, which may delete it first.
    QPointer<QWebEngineView> view_;
    RendererRecovery *recovery_ = nullptr;
    Load state_ = Load::Idle;
    QUrl requested_;
    // The document in the view when the address was asked for.
    QUrl committedBefore_;
    std::optional<PictureFile::Identity> file_;
    QString notShownReason_;
    QString commitName_;
    QString finishName_;
    bool rendererAlive_ = true;
    QTimer settleTimer_;
    // Since the address was asked for again, the engine having gone idle
    // without it; invalid until then.
    QElapsedTimer askClock_;
    QElapsedTimer finishClock_;
};
