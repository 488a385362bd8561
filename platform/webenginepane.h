#pragma once

#include "platform/picturefile.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineView>
#include <optional>

class RendererRecovery;

// One web view and what its last load did: the address asked for, the file
// it read, and the names the page had when the load was committed and when it
// finished. The view's signals are relayed after the record is updated. A
// page whose renderer dies is brought back by itself.
class WebEnginePane : public QObject
{
    Q_OBJECT

public:
    WebEnginePane(QWebEngineView *view, QObject *parent);

    QWebEngineView *view() const { return view_; }

    void load(const QUrl &url);
    // Stops a load under way; a finished page is kept.
    void stop();

    bool isLoading() const { return loading_; }
    // True once the load of url has finished well and the file behind it is
    // still the one that was read.
    bool holds(const QUrl &url) const;
    // True while url is being loaded from the file that is there now.
    bool isLoading(const QUrl &url) const;

    QUrl requested() const { return requested_; }
    QString commitName() const { return commitName_; }
    QString finishName() const { return finishName_; }

Q_SIGNALS:
    void loadStarted();
    void urlChanged();
    void loadFinished(bool ok);
    void titleChanged();

private:
    bool fileUnchanged() const;

    // The view belongs to the widget it is shown in, which may delete it first.
    QPointer<QWebEngineView> view_;
    RendererRecovery *recovery_ = nullptr;
    QUrl requested_;
    std::optional<PictureFile::Identity> file_;
    QString commitName_;
    QString finishName_;
    bool loading_ = false;
    bool succeeded_ = false;
};
