/*
 * Carries figures from a harness to the runner as text lines. The static functions print them, and
 * read() parses the same format back, gathering values of one name into one sample set and keeping
 * the latest "failed" line apart.
 */
#include "bench/resultlog.h"

#include <QList>
#include <cstdio>

void ResultLog::report(const QString &name, double value)
{
    std::printf("%s %.6f\n", qPrintable(name), value);
    // A piped stdout is block-buffered, so without the flush a killed harness would lose figures
    // already printed.
    std::fflush(stdout);
}

void ResultLog::reportHeld(const QString &figure, const QList<qint64> &keyNs,
                           const QList<qint64> &seenNs, int last)
{
    int skipped = 0;
    // Picture 0 is on show before the burst, so it has no key.
    for (int picture = 1; picture <= last; ++picture) {
        if (seenNs.at(picture) == 0) {
            ++skipped;
            continue;
        }
        report(figure + QStringLiteral("_each_ms"),
               double(seenNs.at(picture) - keyNs.at(picture)) / 1e6);
    }
    report(figure + QStringLiteral("_last_ms"), double(seenNs.at(last) - keyNs.at(last)) / 1e6);
    report(figure + QStringLiteral("_skipped"), skipped);
}

void ResultLog::fail(const QString &why)
{
    std::printf("failed %s\n", qPrintable(why));
    std::fflush(stdout);
}

void ResultLog::read(const QByteArray &output)
{
    const QList<QByteArray> lines = output.split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype space = line.indexOf(' ');
        // Also drops the empty piece after the last newline.
        if (space <= 0)
            continue;
        const QString name = QString::fromUtf8(line.left(space));
        if (name == u"failed") {
            failure_ = QString::fromUtf8(line.mid(space + 1));
            continue;
        }
        bool ok = false;
        const double value = line.mid(space + 1).toDouble(&ok);
        if (ok)
            figures_[name].add(value);
    }
}
