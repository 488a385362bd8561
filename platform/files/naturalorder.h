#pragma once

#include <QStringList>

// Sorts file names the way a file manager shows them: runs of digits compare
// by their value (img2 before img10), the text between them by the user's
// locale, ignoring case. Names that still compare equal fall back to their
// code points, so the same names always come out in the same order.
//
// The numeric runs are compared here rather than by the collator's numeric
// mode, which the C locale silently ignores.
namespace NaturalOrder {

void sort(QStringList &names);

} // namespace NaturalOrder
