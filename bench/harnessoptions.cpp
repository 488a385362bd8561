/*
 * Turns the command line into a filled-in options struct. Options not given keep the defaults from
 * the struct, and when one is given twice the last wins.
 */
#include "bench/harnessoptions.h"

#include <QFile>

HarnessOptions HarnessOptions::parse(int argc, char *argv[])
{
    HarnessOptions options;
    for (int i = 1; i < argc; ++i) {
        const QString word = QFile::decodeName(argv[i]);
        const qsizetype equals = word.indexOf(u'=');
        // Words that do not start with two dashes or have no equals sign are passed over without
        // an error, as are unknown names further down.
        if (!word.startsWith(QStringLiteral("--")) || equals < 0)
            continue;
        // For --picture=3 the equals sign is at 9, so the name is the 7 characters from 2 on and
        // the value is 3. Only the first equals sign splits, so a folder path may contain more.
        const QString name = word.mid(2, equals - 2);
        const QString value = word.mid(equals + 1);
        if (name == u"mode")
            options.mode = value;
        else if (name == u"spawn-ns")
            options.spawnNs = value.toLongLong();
        else if (name == u"folder")
            options.folder = value;
        else if (name == u"picture-folder")
            options.pictureFolder = value;
        else if (name == u"pictures")
            options.pictures = value.toInt();
        else if (name == u"files")
            options.files = value.toInt();
        else if (name == u"timed-steps")
            options.timedSteps = value.toInt();
        else if (name == u"steps")
            options.steps = value.toInt();
        else if (name == u"repeat")
            options.repeat = value.toInt();
        else if (name == u"timeout-ms")
            options.timeoutMs = value.toInt();
        else if (name == u"suffix")
            options.suffix = value;
        else if (name == u"dwell-ms")
            options.dwellMs = value.toInt();
        else if (name == u"back")
            options.back = value == u"1";
        else if (name == u"figure")
            options.figure = value;
        else if (name == u"looks")
            options.looks = value;
        else if (name == u"bursts")
            options.bursts = value.toInt();
        else if (name == u"picture")
            options.picture = value.toInt();
        else if (name == u"viewer")
            options.viewer = value;
        else if (name == u"open-at-start")
            options.openAtStart = value == u"1";
    }
    return options;
}
