#pragma once

#include <QString>

// The helper programs that come with Lumora (the engine jail, for one) live
// in a folder of their own beside the program's: an installed program finds
// them in <prefix>/libexec/lumora, and the build tree is laid out the same
// way, so the program, its tests and its helpers all find them by one rule,
// relative to the running program.
namespace OwnProgram {

// The path of the helper program `name` beside the running one; empty when
// there is no executable file of that name there.
QString path(const QString &name);

// The folder where the running program's helpers are, found from the path
// of the program itself (links resolved).
QString folderBeside(const QString &programPath);

} // namespace OwnProgram
