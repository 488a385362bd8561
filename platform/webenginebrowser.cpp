#include "platform/webenginebrowser.h"

#include "platform/guardedpage.h"
#include "platform/namecodec.h"

#include <QDir>
#include <QWebEnginePage>
#include <QWebEngineView>

WebEngineBrowser::WebEngineBrowser(QWidget *parentWidget)
    : WebBrowser(parentWidget), profile_(GuardedPage::createProfile(this)),
      view_(new QWebEngineView(parentWidget))
{
    auto *page = new GuardedPage(profile_, view_);
    view_->setPage(page);

    connect(page, &QWebEnginePage::loadStarted, this, &WebEngineBrowser::onLoadStarted);
    connect(page, &QWebEnginePage::urlChanged, this, &WebEngineBrowser::onUrlChanged);
    connect(page, &QWebEnginePage::loadFinished, this, &WebEngineBrowser::onLoadFinished);
    connect(page, &QWebEnginePage::titleChanged, this, &WebEngineBrowser::onTitleChanged);
}

WebEngineBrowser::~WebEngineBrowser()
{
    // The page must go before the profile it was made with.
    delete view_.data();
}

QUrl WebEngineBrowser::urlFromAddress(const QString &address)
{
    if (address.isEmpty())
        return {};
    if (QDir::isAbsolutePath(address)) {
        // The URL carries the name's own bytes, so a name that is not valid
        // UTF-8 opens that file and not a look-alike.
        if (const std::optional<QByteArray> bytes = NameCodec::encode(address))
            return QUrl::fromEncoded("file://" + bytes->toPercentEncoding("/"), QUrl::StrictMode);
        return QUrl::fromLocalFile(address);
    }
    const QUrl guessed = QUrl::fromUserInput(address);
    if (guessed.isValid() && !guessed.isEmpty())
        return guessed;
    // Not an address at all: ask for a page on the reserved host "invalid",
    // which never resolves, so the engine shows its error page and the text
    // leaves the machine in no form.
    QUrl unusable;
    unusable.setScheme(QStringLiteral("http"));
    unusable.setHost(QStringLiteral("invalid"));
    unusable.setPath(u'/' + address);
    return unusable;
}

void WebEngineBrowser::Navigate(const QString &address)
{
    requested_ = true;
    requestClock_.start();
    view_->load(urlFromAddress(address));
}

QString WebEngineBrowser::LocationName() const
{
    return view_->page()->title();
}

QString WebEngineBrowser::LocationURL() const
{
    return view_->page()->url().toString();
}

bool WebEngineBrowser::Busy() const
{
    if (loading_)
        return true;
    if (requested_ && !requestClock_.hasExpired(StartWaitMs))
        return true;
    return awaitingTitle_ && !titleClock_.hasExpired(TitleWaitMs);
}

QWidget *WebEngineBrowser::widget() const
{
    return view_;
}

void WebEngineBrowser::onLoadStarted()
{
    requested_ = false;
    loading_ = true;
    committed_ = false;
    awaitingTitle_ = false;
}

void WebEngineBrowser::onUrlChanged()
{
    committed_ = true;
    Q_EMIT NavigateComplete2();
}

void WebEngineBrowser::onLoadFinished(bool ok)
{
    requested_ = false;
    loading_ = false;
    // A picture document is first named after its file and renamed once its
    // size is known, which may come after the load has ended.
    const QString fileName = view_->page()->url().fileName();
    awaitingTitle_ = ok && !fileName.isEmpty() && LocationName() == fileName;
    if (awaitingTitle_)
        titleClock_.start();
    // Loading the address already on show commits no new URL.
    if (ok && !committed_)
        Q_EMIT NavigateComplete2();
    Q_EMIT DownloadComplete();
}

void WebEngineBrowser::onTitleChanged()
{
    if (!loading_)
        awaitingTitle_ = false;
}
