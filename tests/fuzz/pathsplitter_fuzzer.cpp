// The path splitter on any path: the plain name holds no separator and ends
// the path, and the folder is the rest without the separators before the
// name, the root folder "/" when nothing else is left.
#include "fuzzinput.h"
#include "platform/files/pathsplitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using FuzzInput::check;
    const QString path = FuzzInput::text(data, size);
    PathSplitter splitter;
    splitter.setFileName(path);
    const QString folder = splitter.Path();
    const QString name = splitter.FileName();

    check(!name.contains(u'/'), "the plain name holds no separator");
    check(path.endsWith(name), "the plain name ends the path");
    if (!path.contains(u'/')) {
        check(folder.isEmpty() && name == path, "a path without a folder is all name");
        return 0;
    }
    QString rest = path.chopped(name.size());
    while (rest.endsWith(u'/'))
        rest.chop(1);
    check(folder == (rest.isEmpty() ? QStringLiteral("/") : rest),
          "the folder is the path before the name, without a trailing separator");
    return 0;
}
