#include "platform/files/ownprogram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace OwnProgram {

QString folderBeside(const QString &programPath)
{
    if (programPath.isEmpty())
        return {};
    // The helpers' folder as seen from the folder of the programs, set by
    // the build from the install layout (../libexec/lumora for one under
    // /usr): never a path of the build tree.
    return QDir::cleanPath(QFileInfo(programPath).absolutePath() + u'/' +
                           QStringLiteral(LUMORA_OWN_PROGRAMS_FROM_BIN));
}

QString path(const QString &name)
{
    const QString folder = folderBeside(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    if (folder.isEmpty() || name.isEmpty() || name.contains(u'/'))
        return {};
    QString program = folder + u'/' + name;
    if (access(QFile::encodeName(program).constData(), X_OK) != 0 || !QFileInfo(program).isFile())
        return {};
    return program;
}

} // namespace OwnProgram
