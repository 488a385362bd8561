#include "platform/web/enginesetup.h"

#include "platform/files/ownprogram.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <unistd.h>

namespace EngineSetup {

QByteArray engineJail()
{
    QByteArray jail = QFile::encodeName(OwnProgram::path(QStringLiteral("lumora-engine-jail")));
    // The engine splits its switches at spaces.
    if (jail.contains(' '))
        return {};
    return jail;
}

void prepareProcess()
{
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (const QByteArray jail = engineJail(); !jail.isEmpty()) {
            QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
            if (!flags.isEmpty())
                flags += ' ';
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + "--zygote-cmd-prefix=" + jail);
        }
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
