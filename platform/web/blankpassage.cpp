#include "platform/web/blankpassage.h"

#include <QWebEngineHistory>
#include <QWebEnginePage>

namespace {

QUrl blank()
{
    return QUrl(QStringLiteral("about:blank"));
}

} // namespace

BlankPassage::BlankPassage(QWebEnginePage *page) : QObject(page), page_(page)
{
    lookTimer_.setInterval(LookMs);
    connect(&lookTimer_, &QTimer::timeout, this, &BlankPassage::look);
}

bool BlankPassage::showsNothing(const QWebEnginePage *page)
{
    // The history's current entry is the document really in the view; a
    // page that never loaded anything has none.
    const QUrl shown = page->history()->currentItem().url();
    return shown.isEmpty() || shown == blank();
}

void BlankPassage::begin(const QUrl &url)
{
    target_ = url;
    quiet_.emplace(page_);
    // An empty page is already where the way leads: the address loads again
    // once the refusal has gone by. Otherwise the navigation just refused
    // took the place of any empty document asked for before, and the engine
    // drops a load asked for while it starts another, so this one waits for
    // the event loop.
    blankAsked_ = showsNothing(page_);
    if (!blankAsked_)
        QMetaObject::invokeMethod(this, &BlankPassage::loadBlank, Qt::QueuedConnection);
    lookTimer_.start();
}

void BlankPassage::abandon()
{
    if (!target_.isValid())
        return;
    target_.clear();
    lookTimer_.stop();
    quiet_.reset();
}

void BlankPassage::loadBlank()
{
    if (!target_.isValid() || blankAsked_)
        return;
    blankAsked_ = true;
    page_->load(blank());
}

void BlankPassage::look()
{
    if (!blankAsked_ || page_->isLoading())
        return;
    if (!showsNothing(page_)) {
        // Stopped on the way: the old document stays, and script with it off.
        abandon();
        return;
    }
    // The engine reports the empty document's end on the next turn of the
    // event loop; that report must find the page still quiet.
    lookTimer_.stop();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!target_.isValid() || lookTimer_.isActive())
                return;
            const QUrl url = target_;
            abandon();
            Q_EMIT through(url);
        },
        Qt::QueuedConnection);
}
