// The ideal viewer of the X server's harness: a window of the toolkit that
// paints each picture's look the moment its key arrives.

#include "bench/floorwindow.h"
#include "bench/harnessoptions.h"
#include "bench/pictureset.h"
#include "bench/resultlog.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    const HarnessOptions options = HarnessOptions::parse(argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(u"bench_floor"_s);
    std::optional<PictureSet> set = PictureSet::forHarness(options);
    if (!set || options.picture < 0 || options.picture >= set->count()) {
        ResultLog::fail(u"no pictures to show"_s);
        return 1;
    }
    FloorWindow window(std::move(*set), options.picture);
    window.showMaximized();
    return QApplication::exec();
}
