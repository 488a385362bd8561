/*
 * Keeps a flag, awaited_, that stepped() sets and a true requestShown_() clears, asked only while
 * following_ holds.
 */
#include "browsing/shownfile.h"

#include <utility>

ShownFile::ShownFile(std::function<bool()> requestShown) : requestShown_(std::move(requestShown)) {}

void ShownFile::stepped()
{
    following_ = true;
    awaited_ = true;
}

void ShownFile::left()
{
    // A last look, since after this requestShown_ answers for the user's address, not the cursor's
    // file.
    look();
    following_ = false;
}

bool ShownFile::shown()
{
    look();
    return !awaited_;
}

void ShownFile::look()
{
    if (following_ && awaited_)
        awaited_ = !requestShown_();
}
