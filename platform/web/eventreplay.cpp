/*
 * Emits committed() and then finished(), each after a wait of DelayMs, with one single-shot timer
 * and stage_ telling which comes next.
 */
#include "platform/web/eventreplay.h"

EventReplay::EventReplay(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &EventReplay::advance);
}

void EventReplay::start(const QString &previousName, const QString &previousUrl)
{
    previousName_ = previousName;
    previousUrl_ = previousUrl;
    stage_ = Stage::Pending;
    timer_.start(DelayMs);
}

void EventReplay::cancel()
{
    timer_.stop();
    stage_ = Stage::None;
}

void EventReplay::advance()
{
    if (stage_ == Stage::Pending) {
        stage_ = Stage::Committed;
        // Set before the signal, so that a slot calling cancel() also stops the second step.
        timer_.start(DelayMs);
        Q_EMIT committed();
        return;
    }
    if (stage_ != Stage::Committed)
        return;
    stage_ = Stage::Finishing;
    Q_EMIT finished();
    // A slot of finished() may have called start(), whose Pending stage must survive.
    if (stage_ == Stage::Finishing)
        stage_ = Stage::None;
}
