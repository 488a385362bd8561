#include "app/frmmain.h"

#include "app/addresshistory.h"
#include "app/keypreview.h"
#include "app/layoutrule.h"
#include "app/mainmenus.h"
#include "platform/files/namecodec.h"
#include "platform/ui/companionwindow.h"
#include "platform/ui/designfont.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "platform/web/webbrowser.h"
#include "windows/frmabout.h"
#include "windows/frmhlp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>

namespace {

constexpr QStringView WorkingCaption = u"Working...";
// The address box covers the label from here on.
constexpr int AddressBoxLeft = 720;

} // namespace

frmmain::frmmain(const BrowserFactory &makeBrowser, Dialogs &dialogs, FileService &files,
                 QWidget *parent)
    : QMainWindow(parent), dialogs_(dialogs), cursor_(File2, File1, files, *this),
      shownFile_([this] { return brwWebBrowser->Shown(); }),
      commands_(cursor_, File1, File2, dialogs, files, *this), menus_(menuBar())
{
    setObjectName(QStringLiteral("frmmain"));
    setCaption(QStringLiteral("Lumora"));
    setWindowIcon(QIcon(QStringLiteral(":/lumora/lumora.png")));

    createControls(makeBrowser);
    // The restored size: the inner area under the menu bar measures 4680 x 3195 twips.
    const QSize inner(Twips::toPixels(4680), Twips::toPixels(3195));
    const int menuHeight = menuBar()->heightForWidth(inner.width());
    resize(inner.width(),
           inner.height() + (menuHeight >= 0 ? menuHeight : menuBar()->sizeHint().height()));
    connectMenus();

    timTimer.setInterval(5);
    connect(&timTimer, &QTimer::timeout, this, &frmmain::timTimer_Timer);
    Timer1.setInterval(1000);
    // A coarse timer may tick up to 5% early or late; a slide-show step comes a full second on.
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &frmmain::Timer1_Timer);

    File2.setPath(NameCodec::currentFolder());
    keyPreview_ = new KeyPreview(this, [this](qint16 code) { Form_KeyPress(code); });
}

frmmain::~frmmain()
{
    // The Help and About windows have no owner window; they go with this one.
    delete about_.data();
    delete help_.data();
}

void frmmain::createControls(const BrowserFactory &makeBrowser)
{
    surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("surface"));
    surface->setAutoFillBackground(true);
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, QApplication::palette("QMenuBar").color(QPalette::Window));
    surface->setPalette(palette);
    surface->installEventFilter(this);
    setCentralWidget(surface);

    picAddress = new QWidget(surface);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    picAddress->setGeometry(0, 0, surface->width(), Twips::toPixels(LayoutRule::StripHeight));

    lblAddress = new QLabel(QStringLiteral("&Address:"), picAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    lblAddress->setGeometry(Twips::toPixels(45, 60, 3075, 255));
    // The window's controls take the design's font; the menu bar keeps the desktop's.
    // The label's text must stand whole in front of the address box.
    const QString label = QString(lblAddress->text()).remove(u'&');
    const int labelRoom = Twips::toPixels(AddressBoxLeft - 45);
    surface->setFont(DesignFont::fitted([&label, room = labelRoom](const QFont &font) {
        return QFontMetrics(font).horizontalAdvance(label) <= room;
    }));

    cboAddress = new AddressBox(picAddress);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    history_ = new AddressHistory(cboAddress);
    cboAddress->setModel(history_);
    cboAddress->setGeometry(Twips::toPixels(AddressBoxLeft, 0, 3000, LayoutRule::StripHeight));
    connect(cboAddress, &AddressBox::entryChosen, this, &frmmain::cboAddress_Click);
    connect(cboAddress, &AddressBox::enterPressed, this, [this] { cboAddress_KeyPress(13); });

    brwWebBrowser = makeBrowser(surface);
    brwWebBrowser->setParent(this);
    brwWebBrowser->widget()->setObjectName(QStringLiteral("brwWebBrowser"));
    brwWebBrowser->widget()->move(0, Twips::toPixels(360));
    connect(brwWebBrowser, &WebBrowser::NavigateComplete2, this,
            &frmmain::brwWebBrowser_NavigateComplete2);
    connect(brwWebBrowser, &WebBrowser::DownloadComplete, this,
            &frmmain::brwWebBrowser_DownloadComplete);
    connect(brwWebBrowser, &WebBrowser::DownloadComplete, this, &frmmain::prepareNext);

    // Alt+A passes over the address box to the control after the label: the view.
    lblAddress->setBuddy(brwWebBrowser->widget());
    setTabOrder(cboAddress, brwWebBrowser->widget());
}

void frmmain::connectMenus()
{
    connect(menus_.mnuFileOpen, &QAction::triggered, this, &frmmain::mnuFileOpen_Click);
    connect(menus_.renam, &QAction::triggered, this, &frmmain::RenameCurrentPicture);
    connect(menus_.delt, &QAction::triggered, this, &frmmain::delt_Click);
    connect(menus_.mnuFilePageSetup, &QAction::triggered, this, &frmmain::mnuFilePageSetup_Click);
    connect(menus_.ossw, &QAction::triggered, this, &frmmain::ToggleSlideShow);
    connect(menus_.mnuFileExit, &QAction::triggered, this, &QWidget::close);
    connect(menus_.mnuHelpContents, &QAction::triggered, this, &frmmain::mnuHelpContents_Click);
    connect(menus_.mnuHelpAbout, &QAction::triggered, this, &frmmain::mnuHelpAbout_Click);
}

void frmmain::start()
{
    // The engine rebuilds the native window at its first load, and some
    // window managers then drop the maximised state: ask for it once more.
    connect(
        brwWebBrowser, &WebBrowser::DownloadComplete, this,
        [this] {
            if (!isMaximized() && !isMinimized())
                showMaximized();
        },
        Qt::SingleShotConnection);
    showMaximized();
    ApplyLayout();
    StartingAddress = QStringLiteral("about:blank");
    cboAddress->setEditText(StartingAddress);
    history_->append(cboAddress->currentText());
    timTimer.start();
    brwWebBrowser->Navigate(StartingAddress);
}

void frmmain::setCaption(const QString &caption)
{
    // "[*]" in a window title is Qt's modification marker; a page's title may hold it literally.
    QString escaped = caption;
    escaped.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(escaped);
}

void frmmain::Form_KeyPress(qint16 KeyAscii)
{
    if (KeyAscii == 32)
        cursor_.ShowNextPicture();
    else if (KeyAscii == 8)
        cursor_.ShowPreviousPicture();
    // Told at once, the view can have the next picture decoded while keys
    // come faster than pictures load; told again once this one has loaded.
    if (KeyAscii == 32 || KeyAscii == 8)
        prepareNext();
    ApplyLayout();
}

void frmmain::ApplyLayout()
{
    const LayoutPlan plan =
        LayoutRule::plan(Twips::fromPixels(surface->width()), Twips::fromPixels(surface->height()));
    if (plan.addressWidth)
        cboAddress->resize(Twips::toPixels(*plan.addressWidth), cboAddress->height());
    if (plan.viewWidth)
        brwWebBrowser->setWidth(*plan.viewWidth);
    if (plan.viewHeight)
        brwWebBrowser->setHeight(*plan.viewHeight);
}

void frmmain::cboAddress_Click()
{
    if (IgnoreAddressClick)
        return;
    shownFile_.left();
    timTimer.start();
    brwWebBrowser->Navigate(cboAddress->currentText());
}

void frmmain::cboAddress_KeyPress(qint16 KeyAscii)
{
    if (KeyAscii == 13)
        cboAddress_Click();
}

void frmmain::timTimer_Timer()
{
    if (brwWebBrowser->Busy()) {
        setCaption(WorkingCaption.toString());
        return;
    }
    timTimer.stop();
    setCaption(brwWebBrowser->LocationName());
}

void frmmain::brwWebBrowser_NavigateComplete2()
{
    // A document committed before it has a title (a folder's listing) has no
    // name yet: an empty caption would show the program's name instead.
    if (const QString name = brwWebBrowser->LocationName(); !name.isEmpty())
        setCaption(name);
    const QString location = brwWebBrowser->LocationURL();
    IgnoreAddressClick = true;
    history_->moveToTop(location);
    cboAddress->setCurrentIndex(0);
    cboAddress->setEditText(history_->entry(0));
    IgnoreAddressClick = false;
}

void frmmain::brwWebBrowser_DownloadComplete()
{
    setCaption(brwWebBrowser->LocationName());
}

void frmmain::mnuFileOpen_Click()
{
    // The keys act on the picture opened, not on the address box or the
    // control the dialog was opened from.
    if (!commands_.Open())
        return;
    brwWebBrowser->widget()->setFocus();
    // The picture after the one opened is likely the next asked for, and
    // reading it ahead takes about as long as the one opened.
    prepareNext();
}

void frmmain::RenameCurrentPicture()
{
    commands_.Rename();
}

void frmmain::mnuFilePageSetup_Click()
{
    commands_.Print();
}

void frmmain::delt_Click()
{
    // A file whose picture is not on screen yet is not the one the user
    // sees: the next Del acts once it is.
    if (!shownFile_.shown())
        return;
    const QString file = cursor_.CurrentFile;
    const FileService::Result result = cursor_.DeleteCurrentPicture();
    if (!result.ok())
        dialogs_.showMessage(tr("Could not delete \"%1\".\n%2").arg(file, result.reason));
}

void frmmain::ToggleSlideShow()
{
    if (Timer1.isActive())
        Timer1.stop();
    else
        Timer1.start();
}

void frmmain::Timer1_Timer()
{
    // A tick steps exactly as a typed Space does.
    pressSpace();
}

void frmmain::showAddress(const QString &address)
{
    cboAddress->setEditText(address);
    cboAddress_Click();
    shownFile_.stepped();
}

void frmmain::pressSpace()
{
    const qint16 space = 32;
    Form_KeyPress(space);
}

void frmmain::prepareNext()
{
    cursor_.warmNeighbours();
    if (const std::optional<QString> next = cursor_.nextAddress())
        brwWebBrowser->Prepare(*next);
}

void frmmain::applyLayout()
{
    ApplyLayout();
}

void frmmain::showCaption(const QString &caption)
{
    setCaption(caption);
}

void frmmain::focusInEvent(QFocusEvent *event)
{
    QMainWindow::focusInEvent(event);
    ApplyLayout();
}

bool frmmain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == surface) {
        if (event->type() == QEvent::Resize) {
            picAddress->resize(surface->width(), picAddress->height());
            ApplyLayout();
        } else if (event->type() == QEvent::MouseButtonPress &&
                   static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            menus_.options->popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmmain::mnuHelpContents_Click()
{
    if (!help_)
        help_ = new frmhlp;
    CompanionWindow::bringToFront(help_);
}

void frmmain::mnuHelpAbout_Click()
{
    // An open About window is only brought to the front; nothing restarts.
    if (!about_)
        about_ = frmAbout::load();
    CompanionWindow::bringToFront(about_);
}

void frmmain::closeEvent(QCloseEvent *event)
{
    // The About window goes at once, without its closing fade.
    if (about_)
        about_->close();
    if (help_)
        help_->close();
    QMainWindow::closeEvent(event);
}
