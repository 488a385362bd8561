/*
 * Turns an idle wait into one due() signal; calling startWhenIdle() again restarts the wait.
 */
#include "platform/web/enginestart.h"

EngineStart::EngineStart(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &EngineStart::due);
}

void EngineStart::startWhenIdle()
{
    timer_.start(IdleStartMs);
}
