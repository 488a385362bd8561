#pragma once

#include <QSize>
#include <QString>

class QUrl;

// The page of ours a view holds under a picture of a format the engine cannot
// show (TIFF, HEIF, JPEG XL), which our own decoder shows over it: the
// engine's picture page's background alone, titled and addressed as the
// engine titles and addresses any picture, so the caption, the address and
// the history follow as for one. It runs nothing and loads nothing.
namespace NativePicturePage {

// "name (W×H)", as the engine names a picture document.
QString title(const QUrl &url, QSize size);

// The page for the picture at url, of the given size.
QString html(const QUrl &url, QSize size);

// Why such a picture is not shown: our decoder could not make it, or it
// is larger than the decoder's bounds.
QString undecodableReason();

} // namespace NativePicturePage
