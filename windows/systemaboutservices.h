/*
 * Holds the real services as members and lends them out by reference, so the object has to live as
 * long as the window that uses them.
 */
#pragma once

#include "platform/system/systemfileprobe.h"
#include "platform/system/systemprogramstarter.h"
#include "platform/system/systemregistry.h"
#include "platform/system/threadsleeper.h"
#include "windows/frmabout.h"
#include "windows/qtmessagesink.h"

#include <QObject>

// The machine's own services for one About window, which owns them.
class SystemAboutServices : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The references point into this object; nothing is copied.
    frmAbout::Services services() { return {registry_, files_, programs_, messages_, sleeper_}; }
    // Set separately because the window does not exist yet when the services are created.
    void setMessageParent(QWidget *parent) { messages_.setParentWidget(parent); }

private:
    SystemRegistry registry_;
    SystemFileProbe files_;
    SystemProgramStarter programs_;
    QtMessageSink messages_;
    ThreadSleeper sleeper_;
};
