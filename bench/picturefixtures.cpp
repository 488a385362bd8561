/*
 * Makes pictures of one tint under noise and folders of hard links to them. Name, tint and noise
 * all follow from a picture's index, so the expected colour of a file can be worked out without
 * reading it.
 */
#include "bench/picturefixtures.h"

#include <QFile>
#include <QImage>
#include <future>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Noise = 40;
constexpr int Quality = 92;

QImage makePicture(QColor colour, QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    // xorshift never leaves zero, so the lowest bit is forced on.
    quint32 state = seed | 1u;
    const int base[3] = {colour.red(), colour.green(), colour.blue()};
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // xorshift32: cheap noise that JPEG cannot squeeze away.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The remainder runs from 0 to 80, giving offsets from -40 to 40. All three channels
            // share the offset, so the average stays close to the tint; a channel at 220 is
            // clipped only by offsets above 35.
            const int offset = int(state % (2 * Noise + 1)) - Noise;
            line[x] = qRgb(qBound(0, base[0] + offset, 255), qBound(0, base[1] + offset, 255),
                           qBound(0, base[2] + offset, 255));
        }
    }
    return image;
}

} // namespace

namespace PictureFixtures {

QColor tint(int i, int count)
{
    Q_UNUSED(count);
    // Steps of the golden angle: neighbours, and the last and the first, lie
    // far apart on the colour circle, and no two of the first 360 coincide.
    const int hue = (i * 137) % 360;
    return QColor::fromHsv(hue, 200, 220);
}

QString pictureName(int i, const QString &suffix)
{
    return u"picture %1.%2"_s.arg(i + 1).arg(suffix);
}

bool makePictures(const QString &folder, int count, QSize size, const QString &suffix)
{
    const bool png = suffix == u"png";
    std::vector<std::future<bool>> jobs;
    jobs.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        jobs.push_back(std::async(std::launch::async, [=] {
            // The product wraps within 32 bits, and the odd multiplier gives each index its own
            // seed.
            const QImage image = makePicture(tint(i, count), size, quint32(i + 1) * 2654435761u);
            return image.save(folder + u'/' + pictureName(i, suffix), png ? "PNG" : "JPEG",
                              png ? -1 : Quality);
        }));
    }
    bool ok = true;
    // get() stands first so that each job is waited for even after one has failed.
    for (auto &job : jobs)
        ok = job.get() && ok;
    return ok;
}

bool makeLargeFolder(const QString &folder, const QString &source, int count, int files)
{
    for (int k = 0; k < files; ++k) {
        // With 5 pictures, file 7 is "photo 8.jpg" and links to "picture 3.jpg". Hard links need
        // both folders on one file system, and an existing target name makes link() fail.
        const QByteArray from = QFile::encodeName(source + u'/' + pictureName(k % count));
        const QByteArray to = QFile::encodeName(folder + u"/photo %1.jpg"_s.arg(k + 1));
        if (link(from.constData(), to.constData()) != 0)
            return false;
    }
    return true;
}

QColor largeFolderTint(int k, int count)
{
    return tint(k % count, count);
}

} // namespace PictureFixtures
