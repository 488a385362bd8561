#include "platform/web/guardedpage.h"

#include "platform/files/filekind.h"
#include "platform/web/blankpassage.h"
#include "platform/web/enginerefusals.h"
#include "platform/web/requestguard.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <algorithm>
#include <array>
#include <string_view>

GuardedPage::GuardedPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    QWebEngineSettings *const s = settings();
    // Without file access a page from the disk loads not even its own pictures;
    // the request guard keeps it to its own folder instead.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    new EngineRefusals(this);
    passage_ = new BlankPassage(this);
    connect(passage_, &BlankPassage::through, this, [this](const QUrl &url) {
        // load() applies the settings before it navigates, so the document
        // starts with script on.
        prepareFor(url);
        load(url);
    });
    // A navigation that ends without a new document (a download, a refusal)
    // leaves the one on show, which must keep its own setting.
    connect(this, &QWebEnginePage::loadFinished, this, [this] { prepareFor(url()); });
}

QWebEngineProfile *GuardedPage::createProfile(QObject *parent)
{
    auto *profile = new QWebEngineProfile(parent);
    profile->setUrlRequestInterceptor(new RequestGuard(profile));
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    EngineRefusals::refuseDownloads(profile);
    return profile;
}

bool GuardedPage::runsScripts(const QUrl &url)
{
    // The engine writes folder listings itself, with a script.
    return RequestGuard::isWebAddress(url) || FileKind::isFolder(url);
}

bool GuardedPage::isRefusedAddress(const QUrl &url)
{
    // The browser process crashes or hangs on these, or its GPU service,
    // which runs inside the program, ends it; a renderer hangs on the last
    // two. The engine's other debugging addresses end a renderer, which the
    // program recovers from, or do nothing in a release build.
    static constexpr std::array<std::string_view, 8> hosts = {
        "inducebrowsercrashforrealz",
        "uithreadhang",
        "delayeduithreadhang",
        "gpuclean",
        "gpucrash",
        "gpuhang",
        "hang",
        "shorthang",
    };
    if (url.scheme() != QLatin1String("chrome"))
        return false;
    const QByteArray host = url.host().toLatin1();
    return std::find(hosts.begin(), hosts.end(),
                     std::string_view(host.constData(), size_t(host.size()))) != hosts.end();
}

bool GuardedPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return true;
    // A document from the disk may lead the window to another file (a link
    // the user follows), but not to one of its own making or to the web.
    const bool byUser = type == NavigationTypeTyped || type == NavigationTypeBackForward ||
                        type == NavigationTypeReload;
    if (!byUser && !RequestGuard::isWebAddress(this->url()) && !url.isLocalFile())
        return false;
    if (needsPassage(url)) {
        // Asked for again once the empty document is on show.
        passage_->begin(url);
        return false;
    }
    passage_->abandon();
    // Set before the document commits, so that it starts as it must run.
    prepareFor(url);
    return true;
}

bool GuardedPage::needsPassage(const QUrl &url) const
{
    return runsScripts(url) && !settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
}

void GuardedPage::prepareFor(const QUrl &url)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, runsScripts(url));
    // An address of a scheme the engine does not know goes to whichever
    // program the desktop has for it, and from there anywhere: a web page's
    // link may, on the user's click, as in any browser; a page from the disk
    // may not, not even into one of its frames.
    settings()->setUnknownUrlSchemePolicy(
        RequestGuard::isWebAddress(url)
            ? QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction
            : QWebEngineSettings::DisallowUnknownUrlSchemes);
}

void GuardedPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                           const QString &)
{
    // What a page writes to its console is the page's business: it reaches
    // neither the terminal nor a log.
}

QWebEnginePage *GuardedPage::createWindow(WebWindowType)
{
    // No window is made; the engine then asks for one through a request,
    // which the refusals leave unopened.
    return nullptr;
}
