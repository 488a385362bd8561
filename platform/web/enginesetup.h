#pragma once

// Process-wide preparation that Qt WebEngine needs before the application
// object exists.
namespace EngineSetup {

// Chromium's sandbox cannot run for the superuser, so only then is it turned
// off; every other user keeps it.
void prepareProcess();

} // namespace EngineSetup
