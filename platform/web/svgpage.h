#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <optional>

class QUrl;

// The page a view shows for an SVG file from the disk: the drawing as a
// picture, fitted to the view as the engine fits any picture (at its own
// size when it fits, shrunk to fit otherwise, centred on the picture page's
// background), and captioned as a picture is, "name (W×H)", when the
// drawing states its size. Drawn as a picture, an SVG runs no script and
// loads nothing, whatever it holds; the page itself runs no script and
// loads only the drawing.
namespace SvgPage {

// A local file whose name ends as an SVG drawing's does.
bool isSvg(const QUrl &url);

// The size the drawing's root element states, in CSS pixels: its width and
// height both given in absolute units. Nothing for a drawing that states
// none (percentages, font-relative units, a view box alone) or whose root
// element is not among the first bytes given.
std::optional<QSize> statedSize(QByteArrayView head);

// The size the drawing in the regular file at path states, from its first
// HeadBytes.
std::optional<QSize> statedSizeOfFile(const QByteArray &path);

// The page's title, and so the window's caption.
QString title(const QUrl &url, std::optional<QSize> size);

// The page for the drawing at url, of the size stated if any.
QString html(const QUrl &url, std::optional<QSize> size);

// How much of a file is read for its stated size.
inline constexpr qsizetype HeadBytes = qsizetype(64) * 1024;

} // namespace SvgPage
