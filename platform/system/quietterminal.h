#pragma once

// A program that works prints nothing on the terminal it was started from.
// The toolkit and the web engine report their own set-up at every start (the
// engine's context dump, notes on the runtime folder, the sandbox and the
// graphics back end, and the engine's own log lines); none of them says that
// something is wrong, so they stay quiet unless somebody asks for them:
// QT_LOGGING_RULES="qt.webenginecontext.info=true" brings back the dump,
// "lumora.startupnotes=true" the toolkit's and engine's start-up notes, and a
// --log-level in QTWEBENGINE_CHROMIUM_FLAGS the engine's own log. Every other
// message still reaches the terminal.
class QString;

namespace QuietTerminal {

// Call before the application object exists; a later call puts the filter
// in front of any message handler installed since.
void install();

// Whether a message of the toolkit's default category is one of the start-up
// notes that are kept quiet.
bool isStartupNote(const char *category, const QString &message);

} // namespace QuietTerminal
