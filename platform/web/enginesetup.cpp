#include "platform/web/enginesetup.h"

#include <QCoreApplication>
#include <unistd.h>

namespace EngineSetup {

void prepareProcess()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace EngineSetup
