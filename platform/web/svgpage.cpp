#include "platform/web/svgpage.h"

#include "platform/files/regularfile.h"
#include "platform/files/systemcalls.h"
#include "platform/web/nativepicturepage.h"
#include "platform/web/notshownpage.h"

#include <QCoreApplication>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <unistd.h>
#include <utility>

namespace SvgPage {

namespace {

// A length of SVG's width or height attribute in CSS pixels (96 to the
// inch), for the absolute units alone.
std::optional<double> pixels(QStringView length)
{
    static constexpr std::array<std::pair<const char *, double>, 7> Units{{
        {"px", 1.0},
        {"in", 96.0},
        {"cm", 96.0 / 2.54},
        {"mm", 96.0 / 25.4},
        {"pt", 96.0 / 72.0},
        {"pc", 16.0},
        {"", 1.0},
    }};
    const QStringView trimmed = length.trimmed();
    for (const auto &[unit, scale] : Units) {
        const QLatin1StringView suffix(unit);
        if (!trimmed.endsWith(suffix))
            continue;
        bool ok = false;
        const double value = trimmed.chopped(suffix.size()).toDouble(&ok);
        if (ok && std::isfinite(value) && value > 0)
            return value * scale;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

bool isSvg(const QUrl &url)
{
    return url.isLocalFile() && url.path().endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
}

std::optional<QSize> statedSize(QByteArrayView head)
{
    QXmlStreamReader reader(head.first(std::min(head.size(), HeadBytes)).toByteArray());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The root element is the drawing; its size is what it states.
        if (reader.name() != QLatin1String("svg"))
            return std::nullopt;
        const std::optional<double> width =
            pixels(reader.attributes().value(QLatin1String("width")));
        const std::optional<double> height =
            pixels(reader.attributes().value(QLatin1String("height")));
        if (!width || !height)
            return std::nullopt;
        const QSize size(int(std::lround(std::min(*width, 1e6))),
                         int(std::lround(std::min(*height, 1e6))));
        if (size.isEmpty())
            return std::nullopt;
        return size;
    }
    return std::nullopt;
}

std::optional<QSize> statedSizeOfFile(const QByteArray &path)
{
    SystemCalls &calls = SystemCalls::real();
    const RegularFile::Opened opened = RegularFile::open(calls, path);
    if (opened.fd < 0)
        return std::nullopt;
    QByteArray head(HeadBytes, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < head.size()) {
        const ssize_t count = calls.read(opened.fd, head.data() + done, size_t(head.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        done += count;
    }
    close(opened.fd);
    head.truncate(done);
    return statedSize(head);
}

QString title(const QUrl &url, std::optional<QSize> size)
{
    return size ? NativePicturePage::title(url, *size) : NotShownPage::nameOf(url);
}

QString html(const QUrl &url, std::optional<QSize> size)
{
    // The policy lets the page load the one drawing and nothing else, and
    // run nothing. A drawing that states its size is drawn at it, shrunk to
    // fit, on the grey the engine puts under a picture's own rectangle; one
    // that states none is given the whole view, in which it fits itself by
    // its own view box. Around it, the engine's picture page's background.
    static const QString page = QStringLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "img-src file:; style-src 'unsafe-inline'\">"
        "<title>%1</title>"
        "<style>html,body{margin:0;width:100%;height:100%;overflow:hidden;background:#0e0e0e}"
        "body{display:flex;align-items:center;justify-content:center}"
        "img{display:block;min-width:0;min-height:0;max-width:100%;max-height:100%;"
        "%3}</style></head>"
        "<body><img src=\"%2\" alt=\"\"></body></html>");
    const QString fit =
        size ? QStringLiteral("background:#e6e6e6") : QStringLiteral("width:100%;height:100%");
    return page.arg(title(url, size).toHtmlEscaped(),
                    QString::fromLatin1(url.toEncoded()).toHtmlEscaped(), fit);
}

} // namespace SvgPage
