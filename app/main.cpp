#include "app/frmmain.h"
#include "platform/files/fileservice.h"
#include "platform/system/allocatorsetup.h"
#include "platform/system/quietterminal.h"
#include "platform/ui/qtdialogs.h"
#include "platform/web/enginesetup.h"
#include "platform/web/webenginebrowser.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // The program takes no command-line arguments: only the program name
    // reaches Qt, so nothing typed after it changes what Qt or the engine does.
    int qtArgc = argc > 0 ? 1 : 0;
    char fallbackName[] = "lumora";
    char *qtArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
    if (qtArgc == 0)
        qtArgc = 1;

    AllocatorSetup::prepareProcess();
    QuietTerminal::install();
    EngineSetup::prepareProcess();
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));

    QtDialogs dialogs;
    FileService files;
    frmmain window([](QWidget *parent) { return new WebEngineBrowser(parent); }, dialogs, files);
    dialogs.setParent(&window);
    window.start();
    // The window is usable without the web view; the user hears why it
    // stays empty.
    if (const QString problem = EngineSetup::confinementProblem(); !problem.isEmpty())
        QTimer::singleShot(0, &window, [&dialogs, problem] { dialogs.showMessage(problem); });
    return QApplication::exec();
}
