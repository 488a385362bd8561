/*
 * Supplies the texts that say why a file operation failed.
 */
#include "platform/files/filereason.h"

#include <cstring>

namespace FileReason {

QString ofError(int error)
{
    // strerror's text is in the locale's encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

QString unnamable()
{
    return QStringLiteral("The name holds a character that no file name can hold.");
}

} // namespace FileReason
