#pragma once

class QAction;
class QMenu;
class QMenuBar;

// The main window's menu tree, built into its menu bar. Entries keep their
// names as object names; every one is available at all times and none is
// ever checked.
class MainMenus
{
public:
    explicit MainMenus(QMenuBar *bar);

    QMenu *mnuFile = nullptr;
    QAction *mnuFileOpen = nullptr;
    QAction *renam = nullptr;
    QAction *delt = nullptr;
    QAction *mnuFilePageSetup = nullptr;
    QAction *mnuFileExit = nullptr;

    QMenu *options = nullptr;
    QAction *ossw = nullptr;

    QMenu *mnuHelp = nullptr;
    QAction *mnuHelpContents = nullptr;
    QAction *mnuHelpAbout = nullptr;
};
