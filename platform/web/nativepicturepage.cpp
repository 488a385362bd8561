/*
 * Builds the title and the bare, dark document for a picture that the engine itself does not draw,
 * and holds the sentence for one that fails to decode. html() takes its title from title(), which
 * takes the name from NotShownPage.
 */
#include "platform/web/nativepicturepage.h"

#include "platform/web/notshownpage.h"

#include <QCoreApplication>
#include <QUrl>

namespace NativePicturePage {

QString title(const QUrl &url, QSize size)
{
    return QStringLiteral("%1 (%2\u00d7%3)")
        .arg(NotShownPage::nameOf(url))
        .arg(size.width())
        .arg(size.height());
}

QString html(const QUrl &url, QSize size)
{
    // The policy forbids every script and every load, whatever the name.
    static const QString page =
        QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                       "style-src 'unsafe-inline'\">"
                       "<title>%1</title>"
                       "<style>html,body{margin:0;height:100%;background:#0e0e0e}</style></head>"
                       "<body></body></html>");
    // Escaped after the size is added, so a file named "a<b.tif" reaches the page as "a&lt;b.tif"
    // and cannot close the title element.
    return page.arg(title(url, size).toHtmlEscaped());
}

QString undecodableReason()
{
    return QCoreApplication::translate(
        "NativePicturePage",
        "This picture could not be decoded: it is damaged, or larger than Lumora shows.");
}

} // namespace NativePicturePage
