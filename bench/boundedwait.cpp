#include "bench/boundedwait.h"

#include <QEventLoop>
#include <QTimer>

namespace BoundedWait {

bool until(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    // Seen to hold once is enough: asked again as the loop ends, a condition
    // that holds for a moment only, such as a caption on its way to the
    // next, may no longer hold.
    bool held = false;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            held = true;
            loop.quit();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(timeoutMs);
    loop.exec();
    return held || done();
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace BoundedWait
