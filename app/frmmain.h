/*
 * Turns keys, menu commands, address choices and timer ticks into navigation of one web view, and
 * writes the result back to the caption and address list. Spaces, typed or from the slide show, go
 * through Form_KeyPress to the cursor, while the private CommandHost overrides let an address be
 * shown through cboAddress_Click. When the view reports completion, the location moves to the top
 * of the history and the next picture is prepared.
 */
#pragma once

#include "app/addressbox.h"
#include "app/mainmenus.h"
#include "browsing/commandhost.h"
#include "browsing/filecommands.h"
#include "browsing/picturecursor.h"
#include "browsing/shownfile.h"
#include "platform/files/folderlisting.h"
#include "platform/files/pathsplitter.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>

class AddressHistory;
class Dialogs;
class FileService;
class KeyPreview;
class QLabel;
class QMenu;
class WebBrowser;
class frmAbout;
class frmhlp;

// The main window: menus, the address strip, the web view, and the picture
// cursor that steps through a folder.
class frmmain : public QMainWindow, private CommandHost
{
    Q_OBJECT

public:
    using BrowserFactory = std::function<WebBrowser *(QWidget *parent)>;

    frmmain(const BrowserFactory &makeBrowser, Dialogs &dialogs, FileService &files,
            QWidget *parent = nullptr);
    ~frmmain() override;

    // The start-up sequence: show maximised, lay out, navigate to the starting address.
    void start();

    QString StartingAddress;
    // While true, cboAddress_Click returns at once, so updating the box after a completed
    // navigation cannot start another.
    bool IgnoreAddressClick = false;

    void Form_KeyPress(qint16 KeyAscii);
    // An inner area of 4680 by 3195 twips gives an address box 3680 wide and a view of 4680 by
    // 2880.
    void ApplyLayout();
    void cboAddress_Click();
    void RenameCurrentPicture();

    PictureCursor &cursor() { return cursor_; }
    FolderListing &listing() { return File2; }
    AddressHistory &history() const { return *history_; }
    AddressBox *addressBox() const { return cboAddress; }
    WebBrowser *browser() const { return brwWebBrowser; }
    QTimer &busyTimer() { return timTimer; }
    QTimer &slideShowTimer() { return Timer1; }
    QMenu *optionsMenu() const { return menus_.options; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Calls stepped() on shownFile_ last, because cboAddress_Click calls left() on it first.
    void showAddress(const QString &address) override;
    void pressSpace() override;
    void applyLayout() override;
    void showCaption(const QString &caption) override;

    void createControls(const BrowserFactory &makeBrowser);
    void connectMenus();
    void setCaption(const QString &caption);

    void cboAddress_KeyPress(qint16 KeyAscii);
    void timTimer_Timer();
    void brwWebBrowser_NavigateComplete2();
    void brwWebBrowser_DownloadComplete();
    // Once a picture has loaded: the neighbours into the system's cache, and
    // the file a Space shows next got ready by the view.
    void prepareNext();
    void mnuFileOpen_Click();
    void delt_Click();
    void mnuFilePageSetup_Click();
    void ToggleSlideShow();
    void Timer1_Timer();
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();

    Dialogs &dialogs_;

    QWidget *surface = nullptr;
    QWidget *picAddress = nullptr;
    QLabel *lblAddress = nullptr;
    AddressBox *cboAddress = nullptr;
    AddressHistory *history_ = nullptr;
    WebBrowser *brwWebBrowser = nullptr;
    QTimer timTimer;
    QTimer Timer1;
    // Members are initialised in declaration order: File1 and File2 must precede cursor_, and all
    // three commands_, whose constructors take them.
    PathSplitter File1;
    FolderListing File2;
    PictureCursor cursor_;
    ShownFile shownFile_;
    FileCommands commands_;
    MainMenus menus_;
    KeyPreview *keyPreview_ = nullptr;
    // Becomes null when the window is destroyed, so the menu handler then creates a new one.
    QPointer<frmhlp> help_;
    QPointer<frmAbout> about_;
};
