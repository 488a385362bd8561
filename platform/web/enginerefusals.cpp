/*
 * Connects a handler that refuses at once to each request signal of a page, and one to the
 * download signal of a profile. The page's handlers use this object as their context and it is the
 * page's child, so they last as long as the page does. Version checks choose the signals, because
 * Qt added some requests and replaced or dropped others between releases. Downloads are handled
 * apart because the profile announces them, not the page.
 */
#include "platform/web/enginerefusals.h"

#include <QAuthenticator>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
#include <QWebEngineDesktopMediaRequest>
#include <QWebEngineWebAuthUxRequest>
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <QWebEngineQuotaRequest>
#endif

EngineRefusals::EngineRefusals(QWebEnginePage *page) : QObject(page)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From Qt 6.8 the permission object takes the answer itself; before that, the answer goes back
    // through the page, keyed by origin and feature.
    connect(page, &QWebEnginePage::permissionRequested, this,
            [](QWebEnginePermission permission) { permission.deny(); });
#else
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
            [page](const QUrl &origin, QWebEnginePage::Feature feature) {
                // The answer must name the same origin and feature that the signal brought, or the
                // waiting request stays open.
                page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    connect(page, &QWebEnginePage::desktopMediaRequested, this,
            [](const QWebEngineDesktopMediaRequest &request) { request.cancel(); });
    connect(page, &QWebEnginePage::webAuthUxRequested, this,
            [](QWebEngineWebAuthUxRequest *request) { request->cancel(); });
#endif
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    connect(page, &QWebEnginePage::quotaRequested, this,
            [](QWebEngineQuotaRequest request) { request.reject(); });
#endif
    connect(page, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    connect(page, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(page, &QWebEnginePage::certificateError, this,
            [](const QWebEngineCertificateError &error) {
                // The signal hands over a const reference, but rejecting is not a const call, so
                // it is made on a copy. Copies share their state, so the refusal still reaches the
                // pending error.
                QWebEngineCertificateError refused = error;
                refused.rejectCertificate();
            });
    // The connection goes on without a client certificate, and the server decides whether to
    // accept that.
    connect(page, &QWebEnginePage::selectClientCertificate, this,
            [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
    // A null authenticator cancels the request; one left as it came would be
    // answered with empty credentials, again at every refusal.
    connect(page, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator) { *authenticator = QAuthenticator(); });
    // Proxy logins arrive by a signal of their own, with the proxy's host as an extra argument,
    // and are cancelled in the same way.
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator, const QString &) {
                *authenticator = QAuthenticator();
            });
    // A request left unopened makes no window.
    connect(page, &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest &) {});
}

// Needs no EngineRefusals object: the profile is both sender and context, so the connection lasts
// as long as the profile.
void EngineRefusals::refuseDownloads(QWebEngineProfile *profile)
{
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest *download) { download->cancel(); });
}
