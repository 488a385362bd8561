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

// The engine jail this program starts: the one among the helpers beside it
// (OwnProgram), in the build tree as installed; empty when there is none.
QByteArray engineJail();

} // namespace EngineSetup
