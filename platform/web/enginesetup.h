#pragma once

#include <QByteArray>

// Process-wide preparation that Qt WebEngine needs before the application
// object exists.
namespace EngineSetup {

// Chromium's sandbox cannot run for the superuser, so only then is it turned
// off; every other user keeps it. Without it, the engine starts its zygote,
// and so every renderer, through the engine jail (lumora-engine-jail), which
// keeps them from the user's files. The views are composed in software, and
// on X11 no OpenGL context is made.
void prepareProcess();

// The engine jail this program starts: the one built beside it when it runs
// from the build tree, the installed one otherwise; empty when there is
// none.
QByteArray engineJail();

} // namespace EngineSetup
