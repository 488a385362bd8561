#include "platform/web/transformverdicts.h"

#include "platform/files/filekind.h"
#include "platform/files/regularfile.h"
#include "platform/files/systemcalls.h"
#include "platform/web/transformcheck.h"

#include <QUrl>
#include <algorithm>
#include <cerrno>

namespace {

// Answers kept at most; past it, all are let go and found again.
constexpr qsizetype KeptAnswers = 4096;

} // namespace

TransformVerdicts::TransformVerdicts(SystemCalls &calls) : calls_(calls) {}

bool TransformVerdicts::mayTransform(const QUrl &url)
{
    return of(url).mayTransform;
}

bool TransformVerdicts::looksLikeXml(const QUrl &url)
{
    return of(url).looksLikeXml;
}

TransformVerdicts::Verdict TransformVerdicts::of(const QUrl &url)
{
    if (url.scheme() == QLatin1String("data")) {
        const QByteArray content = TransformCheck::dataContent(url);
        return {TransformCheck::looksLikeXml(content), TransformCheck::mayTransform(content)};
    }
    const QByteArray real = FileKind::realPath(url);
    return real.isEmpty() ? Verdict() : ofFile(real);
}

TransformVerdicts::Verdict TransformVerdicts::ofFile(const QByteArray &path)
{
    const RegularFile::Opened opened = RegularFile::open(calls_, path);
    if (opened.fd < 0)
        return {};
    const std::optional<PictureFile::Identity> identity = PictureFile::identityOf(opened.info);
    if (const auto known = known_.constFind(*identity); known != known_.cend()) {
        calls_.close(opened.fd);
        return *known;
    }
    // One byte past the size the file had when opened tells that it grew
    // since, and what it grew by is not known to the answer.
    const qsizetype size = qsizetype(opened.info.st_size);
    Verdict verdict;
    QByteArray content;
    readMore(opened.fd, content, std::min(HeadSize, size) + 1);
    verdict.looksLikeXml = TransformCheck::looksLikeXml(content);
    if (verdict.looksLikeXml && content.size() > HeadSize)
        readMore(opened.fd, content, std::min(LargestDocument, size) + 1);
    verdict.mayTransform =
        verdict.looksLikeXml &&
        (content.size() > std::min(LargestDocument, size) || TransformCheck::mayTransform(content));
    // An answer is kept only for the file as it was all along: one written
    // while it was read has another identity by now.
    struct stat after = {};
    if (calls_.fstat(opened.fd, &after) == 0 && PictureFile::identityOf(after) == identity) {
        if (known_.size() >= KeptAnswers)
            known_.clear();
        known_.insert(*identity, verdict);
    }
    calls_.close(opened.fd);
    return verdict;
}

void TransformVerdicts::readMore(int fd, QByteArray &content, qsizetype limit)
{
    qsizetype filled = content.size();
    content.resize(limit);
    while (filled < content.size()) {
        const ssize_t count =
            calls_.read(fd, content.data() + filled, size_t(content.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        filled += count;
    }
    content.truncate(filled);
}
