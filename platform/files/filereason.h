#pragma once

#include <QString>

// The words a failed file operation is told to the user in.
namespace FileReason {

// The system's own text for an error number.
QString ofError(int error);

// For a name that no file of the system can have (a NUL, a lone surrogate).
QString unnamable();

} // namespace FileReason
