#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

// Builds a folder from short descriptions and describes it back, so a test
// can state every entry it expects, bytes included:
//   "a.jpg=A"   a file holding the bytes of token A
//   "sub/"      a folder
//   "l.jpg@a.jpg"  a symbolic link to a.jpg
//   "h.jpg#a.jpg"  a hard link to a.jpg (described back as the file it is)
//   FIFOs, sockets and devices are described back as "name|".
// Hidden entries are described too, so a temporary file left behind shows.
namespace FolderFixture {

// Bytes of a token: large enough to take several reads, all byte values, and
// different for every token.
inline QByteArray bytesFor(const QString &token)
{
    QByteArray bytes(200'000, '\0');
    quint32 state = 2166136261u;
    for (const QChar c : token)
        state = (state ^ c.unicode()) * 16777619u;
    for (char &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool build(const QString &folder, const QStringList &entries)
{
    const QDir dir(folder);
    for (const QString &entry : entries) {
        bool made = false;
        if (entry.endsWith(u'/'))
            made = dir.mkpath(entry);
        else if (const qsizetype at = entry.indexOf(u'@'); at > 0)
            made = QFile::link(entry.mid(at + 1), dir.filePath(entry.left(at)));
        else if (const qsizetype hash = entry.indexOf(u'#'); hash > 0)
            made = ::link(QFile::encodeName(dir.filePath(entry.mid(hash + 1))).constData(),
                          QFile::encodeName(dir.filePath(entry.left(hash))).constData()) == 0;
        else if (const qsizetype eq = entry.indexOf(u'='); eq > 0)
            made = write(dir.filePath(entry.left(eq)), bytesFor(entry.mid(eq + 1)));
        if (!made)
            return false;
    }
    return true;
}

inline QString describeBytes(const QByteArray &bytes)
{
    for (char token = 'A'; token <= 'Z'; ++token) {
        if (bytes == bytesFor(QString(QLatin1Char(token))))
            return QString(QLatin1Char(token));
    }
    return QStringLiteral("<%1 unknown bytes>").arg(bytes.size());
}

// Every entry below the folder, hidden ones included, sorted.
inline QStringList describe(const QString &folder)
{
    QStringList entries;
    const QDir dir(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = dir.relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            entries.append(name + u'@' + info.symLinkTarget().section(u'/', -1));
        } else if (info.isDir()) {
            entries.append(name + u'/');
        } else if (!info.isFile()) {
            // A FIFO, socket or device is named, never opened.
            entries.append(name + u'|');
        } else {
            QFile file(info.filePath());
            entries.append(name + u'=' +
                           (file.open(QIODevice::ReadOnly) ? describeBytes(file.readAll())
                                                           : QStringLiteral("<unreadable>")));
        }
    }
    entries.sort();
    return entries;
}

inline bool setMode(const QString &path, mode_t mode)
{
    return chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace FolderFixture
