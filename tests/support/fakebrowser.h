#pragma once

#include "platform/web/webbrowser.h"

#include <QStringList>
#include <QWidget>

// A web view that navigates nowhere: it records each request and reports
// whatever location and busy state a test sets, raising the events on demand.
class FakeBrowser : public WebBrowser
{
    Q_OBJECT

public:
    explicit FakeBrowser(QWidget *parentWidget) : view_(new QWidget(parentWidget))
    {
        view_->setFocusPolicy(Qt::StrongFocus);
    }

    void Navigate(const QString &address) override { requests.append(address); }
    void Prepare(const QString &address) override { hints.append(address); }
    QString LocationName() const override { return name; }
    QString LocationURL() const override { return url; }
    bool Busy() const override { return busy; }
    bool Shown() const override { return shown; }
    QWidget *widget() const override { return view_; }

    // Completes a navigation to a location, as the engine would report it.
    void complete(const QString &location, const QString &title)
    {
        url = location;
        name = title;
        Q_EMIT NavigateComplete2();
    }
    void finishDownload() { Q_EMIT DownloadComplete(); }

    QStringList requests;
    QStringList hints;
    QString name;
    QString url;
    bool busy = false;
    bool shown = true;

private:
    QWidget *view_;
};
