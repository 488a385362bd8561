#include "platform/system/quietterminal.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <array>
#include <cstring>

namespace {

Q_LOGGING_CATEGORY(startupNotes, "lumora.startupnotes", QtCriticalMsg)

// The notes the toolkit and the engine give in their default category when
// they start normally: as the superuser, without a session's runtime folder,
// or without a graphics context.
constexpr std::array StartupNotes{
    "QStandardPaths: XDG_RUNTIME_DIR not set",
    "Sandboxing disabled by user.",
    "WebEngineContext used before QtWebEngineCore::initialize() or OpenGL context creation failed.",
    "No suitable graphics backend found",
    "QXcbIntegration: Cannot create platform OpenGL context, neither GLX nor EGL are enabled",
    "This plugin does not support propagateSizeHints()",
};

QtMessageHandler passOn = nullptr;

void filter(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg && QuietTerminal::isStartupNote(context.category, message) &&
        !startupNotes().isEnabled(type))
        return;
    passOn(type, context, message);
}

} // namespace

namespace QuietTerminal {

void install()
{
    // Rules from QT_LOGGING_RULES and QT_LOGGING_CONF take precedence over these.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // A second call puts the filter in front of a handler installed since.
    const QtMessageHandler previous = qInstallMessageHandler(filter);
    if (previous != filter)
        passOn = previous;

    // The engine writes its own log lines straight to the terminal; only a
    // fatal one does so now, unless the engine's flags choose a level.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--log-level")) {
        flags.append(flags.isEmpty() ? "" : " ").append("--log-level=3");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
}

bool isStartupNote(const char *category, const QString &message)
{
    if (category != nullptr && std::strcmp(category, "default") != 0)
        return false;
    for (const char *note : StartupNotes) {
        if (message.startsWith(QLatin1String(note)))
            return true;
    }
    return false;
}

} // namespace QuietTerminal
