/*
 * Builds the File, Options and Help menus in the order they appear and keeps pointers to their
 * entries, which the main window connects to its handlers; nothing here reacts to a click.
 */
#include "app/mainmenus.h"

#include <QMenuBar>

namespace {

QMenu *addMenu(QMenuBar *bar, const char *name, const QString &caption)
{
    QMenu *menu = bar->addMenu(caption);
    // The object name lets findChild() reach a menu whatever its caption says.
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction *addEntry(QMenu *menu, const char *name, const QString &caption,
                  const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    // The default, an empty sequence, leaves the entry without a shortcut.
    action->setShortcut(shortcut);
    return action;
}

void addSeparator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

} // namespace

MainMenus::MainMenus(QMenuBar *bar)
{
    mnuFile = addMenu(bar, "mnuFile", QStringLiteral("&File"));
    mnuFileOpen = addEntry(mnuFile, "mnuFileOpen", QStringLiteral("&Open..."),
                           QKeySequence(Qt::CTRL | Qt::Key_O));
    addSeparator(mnuFile, "fsa");
    renam =
        addEntry(mnuFile, "renam", QStringLiteral("Rename"), QKeySequence(Qt::CTRL | Qt::Key_R));
    // A shortcut without a modifier works across the window, but a line edit that has the focus
    // claims Delete for its text first.
    delt = addEntry(mnuFile, "delt", QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete));
    addSeparator(mnuFile, "mnuFileBar0");
    mnuFilePageSetup = addEntry(mnuFile, "mnuFilePageSetup", QStringLiteral("&Print"));
    addSeparator(mnuFile, "mnuFileBar3");
    mnuFileExit = addEntry(mnuFile, "mnuFileExit", QStringLiteral("E&xit"));

    // The main window also pops this menu up on a right click on its surface, so an entry added
    // here appears there too.
    options = addMenu(bar, "options", QStringLiteral("&Options"));
    ossw =
        addEntry(options, "ossw", QStringLiteral("Slide Show"), QKeySequence(Qt::CTRL | Qt::Key_S));

    mnuHelp = addMenu(bar, "mnuHelp", QStringLiteral("&Help"));
    mnuHelpContents = addEntry(mnuHelp, "mnuHelpContents", QStringLiteral("&Contents"));
    addSeparator(mnuHelp, "mnuHelpBar0");
    mnuHelpAbout = addEntry(mnuHelp, "mnuHelpAbout", QStringLiteral("&About "));
}
