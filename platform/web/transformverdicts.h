#pragma once

#include "platform/files/picturefile.h"

#include <QByteArray>
#include <QHash>

class QUrl;
class SystemCalls;

// What TransformCheck finds in what an address holds: a local file (after
// its links; one that cannot be read holds nothing) or a data: address's
// own content; other addresses hold nothing the check can see. A file's
// answer is kept for as long as the file is the same one
// (PictureFile::Identity), so a page that asks for one file a thousand times
// has it read once: each later request costs an open and a look at its
// metadata. A document larger than the largest one read counts as one that
// might carry an instruction.
class TransformVerdicts
{
public:
    // What a first look reads of a file to tell whether it opens as XML.
    static constexpr qsizetype HeadSize = 4096;
    // The most that is read of any one file.
    static constexpr qsizetype LargestDocument = qsizetype(64) << 20;

    explicit TransformVerdicts(SystemCalls &calls);

    // Whether what the address holds might run an XSLT stylesheet.
    bool mayTransform(const QUrl &url);
    // Whether what the address holds opens as XML, as a stylesheet that is
    // XSLT rather than CSS does.
    bool looksLikeXml(const QUrl &url);

private:
    struct Verdict
    {
        bool looksLikeXml = false;
        bool mayTransform = false;
    };

    Verdict of(const QUrl &url);
    Verdict ofFile(const QByteArray &path);
    // More of the open file, appended until content holds limit bytes or
    // the file ends.
    void readMore(int fd, QByteArray &content, qsizetype limit);

    SystemCalls &calls_;
    QHash<PictureFile::Identity, Verdict> known_;
};
