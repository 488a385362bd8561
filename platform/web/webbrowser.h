#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The web view as the main window uses it: one navigation request, four
// readings and two events. Implemented over the real engine and, in tests,
// by stand-ins that report whatever a case needs.
class WebBrowser : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts a navigation to the address text and returns at once.
    virtual void Navigate(const QString &address) = 0;
    // A hint that Navigate may soon ask for this address, so that a view able
    // to get it ready ahead may do so. Nothing is shown or reported for it.
    virtual void Prepare(const QString &address) { Q_UNUSED(address); }
    // A display name of the current location.
    virtual QString LocationName() const = 0;
    // The address of the current top-level location.
    virtual QString LocationURL() const = 0;
    // True while a navigation or download is under way.
    virtual bool Busy() const = 0;
    // Whether the picture or page the latest Navigate asked for is on
    // screen, whole or as a preview of it. While it is not, what was shown
    // before is still there.
    virtual bool Shown() const = 0;

    // The widget that shows the pages.
    virtual QWidget *widget() const = 0;

    // Size in twips.
    void setWidth(int twips);
    void setHeight(int twips);
    int Width() const;
    int Height() const;

Q_SIGNALS:
    // A navigation of the page, or of a frame in it, has been committed.
    void NavigateComplete2();
    // A load has ended, successfully or not.
    void DownloadComplete();
};
