#pragma once

#include "platform/systemfileprobe.h"
#include "platform/systemprogramstarter.h"
#include "platform/systemregistry.h"
#include "platform/threadsleeper.h"
#include "windows/frmabout.h"
#include "windows/qtmessagesink.h"

#include <QObject>

// The machine's own services for one About window, which owns them.
class SystemAboutServices : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    frmAbout::Services services() { return {registry_, files_, programs_, messages_, sleeper_}; }
    void setMessageParent(QWidget *parent) { messages_.setParentWidget(parent); }

private:
    SystemRegistry registry_;
    SystemFileProbe files_;
    SystemProgramStarter programs_;
    QtMessageSink messages_;
    ThreadSleeper sleeper_;
};
