#include "platform/web/enginesetup.h"

#include "platform/files/ownprogram.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <array>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the zygote starts through when there is no jail: a program that
// ends at once, so that no renderer ever runs unconfined.
constexpr auto NoStart = "/bin/false";

// Whether the jail confines a program and starts it: it starts nothing
// where any part of its confinement cannot be set up.
bool confinesHere(const QByteArray &jail)
{
    const QByteArray program = "/bin/true";
    std::array<char *, 3> arguments = {const_cast<char *>(jail.constData()),
                                       const_cast<char *>(program.constData()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, jail.constData(), nullptr, nullptr, arguments.data(), environ) != 0)
        return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

namespace EngineSetup {

QByteArray engineJail()
{
    QByteArray jail = QFile::encodeName(OwnProgram::path(QStringLiteral("lumora-engine-jail")));
    // The engine splits its switches at spaces.
    if (jail.contains(' '))
        return {};
    return jail;
}

QString confinementProblem()
{
    if (geteuid() != 0)
        return {};
    const QByteArray jail = engineJail();
    if (jail.isEmpty()) {
        return QCoreApplication::translate(
            "EngineSetup",
            "Lumora runs as the superuser, for whom the web engine's own sandbox cannot run, "
            "and the program that confines it in its place, lumora-engine-jail, is missing. "
            "Web pages, folders and documents are not shown.");
    }
    if (!confinesHere(jail)) {
        return QCoreApplication::translate(
            "EngineSetup",
            "Lumora runs as the superuser, for whom the web engine's own sandbox cannot run, "
            "and this system cannot confine it in its place: its kernel offers no Landlock, "
            "or refuses the jail's filters. Web pages, folders and documents are not shown.");
    }
    return {};
}

void prepareProcess()
{
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QByteArray jail = engineJail();
        if (jail.isEmpty())
            jail = NoStart;
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.isEmpty())
            flags += ' ';
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + "--zygote-cmd-prefix=" + jail);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The views are composed into the window by the toolkit's raster
    // painter: a step's raise then costs a copy of the view's frame, where
    // composing the window's layers through OpenGL took a dozen milliseconds
    // a frame without a graphics card. The engine draws the page the same
    // way either way.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Nothing then draws through OpenGL: neither the toolkit nor the engine,
    // which turns its GPU path off for a scene graph in software. The
    // engine still has the application object make an OpenGL context at
    // start, which on X11 loads and starts the graphics driver: 75 ms
    // before the window shows, with software GL. Without the toolkit's X11
    // OpenGL support, that context fails at once. A choice of the user's
    // own stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

} // namespace EngineSetup
