#pragma once

#include <QByteArray>
#include <QString>

// Process-wide preparation that Qt WebEngine needs before the application
// object exists.
namespace EngineSetup {

// Chromium's sandbox cannot run for the superuser, so only then is it turned
// off; every other user keeps it. Without it, the engine starts its zygote,
// and so every renderer, through the engine jail (lumora-engine-jail), which
// keeps them from the user's files and the network, or through a program
// that starts nothing when there is no jail. The views are composed in
// software, and on X11 no OpenGL context is made.
void prepareProcess();

// For the user, why the engine's renderers cannot start here: the engine
// runs without its sandbox and the jail is missing or cannot confine them
// on this system. Empty when they start confined, as they always do for
// every user but the superuser.
QString confinementProblem();

// The engine jail this program starts: the one among the helpers beside it
// (OwnProgram), in the build tree as installed; empty when there is none.
QByteArray engineJail();

} // namespace EngineSetup
