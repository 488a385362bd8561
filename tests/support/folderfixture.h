#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Builds a folder from short descriptions and describes it back, so a test
// can state every entry it expects, bytes included:
//   "a.jpg=A"   a file holding the bytes of token A
//   "sub/"      a folder
//   "l.jpg@a.jpg"  a symbolic link to a.jpg
//   "h.jpg#a.jpg"  a hard link to a.jpg (described back as the file it is)
//   FIFOs, sockets and devices are described back as "name|".
//   A name may hold "\xHH" for a byte that is not valid UTF-8 ("bad\xff.png").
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

// The bytes of a name in a description: its UTF-8, with "\xHH" for a byte
// that is not valid UTF-8 on its own ("bad\xff.png").
inline QByteArray nameBytes(const QString &name)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size(); ++i) {
        bool isHex = false;
        const int value = name.mid(i + 2, 2).toInt(&isHex, 16);
        if (name.mid(i, 2) == QStringLiteral("\\x") && isHex && name.mid(i + 2, 2).size() == 2) {
            bytes.append(static_cast<char>(value));
            i += 3;
        } else {
            bytes.append(name.mid(i, 1).toUtf8());
        }
    }
    return bytes;
}

// A name's bytes as a description gives them: valid UTF-8 as text, otherwise
// every byte past ASCII as "\xHH".
inline QString describeName(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes)
        return text;
    QString escaped;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        escaped += value < 0x80 ? QString(QLatin1Char(byte))
                                : QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
    }
    return escaped;
}

inline bool write(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), bytes.size()) == bytes.size();
    return ::close(fd) == 0 && written;
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    return write(QFile::encodeName(path), bytes);
}

inline bool build(const QString &folder, const QStringList &entries)
{
    const QByteArray root = QFile::encodeName(folder) + '/';
    for (const QString &entry : entries) {
        bool made = false;
        if (entry.endsWith(u'/'))
            made = QDir(folder).mkpath(entry);
        else if (const qsizetype at = entry.indexOf(u'@'); at > 0)
            made = ::symlink(nameBytes(entry.mid(at + 1)).constData(),
                             (root + nameBytes(entry.left(at))).constData()) == 0;
        else if (const qsizetype hash = entry.indexOf(u'#'); hash > 0)
            made = ::link((root + nameBytes(entry.mid(hash + 1))).constData(),
                          (root + nameBytes(entry.left(hash))).constData()) == 0;
        else if (const qsizetype eq = entry.indexOf(u'='); eq > 0)
            made = write(root + nameBytes(entry.left(eq)), bytesFor(entry.mid(eq + 1)));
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

inline QString describeContents(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("<unreadable>");
    QByteArray bytes;
    std::array<char, 1 << 16> buffer{};
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
        bytes.append(buffer.data(), got);
    ::close(fd);
    return describeBytes(bytes);
}

// Calls visit(name, full path, lstat of it) for every entry of a folder but "." and "..".
template <typename Visit> void forEachEntry(const QByteArray &path, Visit visit)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(path.constData()), closedir);
    if (!dir)
        return;
    while (const dirent *entry = readdir(dir.get())) {
        const QByteArray bytes(entry->d_name);
        if (bytes == "." || bytes == "..")
            continue;
        const QByteArray full = path + '/' + bytes;
        struct stat info = {};
        if (::lstat(full.constData(), &info) == 0)
            visit(bytes, full, info);
    }
}

inline void describeInto(const QByteArray &path, const QString &prefix, QStringList &entries)
{
    forEachEntry(
        path, [&](const QByteArray &bytes, const QByteArray &full, const struct stat &info) {
            const QString name = prefix + describeName(bytes);
            if (S_ISLNK(info.st_mode)) {
                std::array<char, 4096> target{};
                const ssize_t length = ::readlink(full.constData(), target.data(), target.size());
                const QByteArray link(target.data(), length < 0 ? 0 : length);
                entries.append(name + u'@' + describeName(link.mid(link.lastIndexOf('/') + 1)));
            } else if (S_ISDIR(info.st_mode)) {
                entries.append(name + u'/');
                describeInto(full, name + u'/', entries);
            } else if (!S_ISREG(info.st_mode)) {
                // A FIFO, socket or device is named, never opened.
                entries.append(name + u'|');
            } else {
                entries.append(name + u'=' + describeContents(full));
            }
        });
}

// Every entry below the folder, hidden ones included, sorted.
inline QStringList describe(const QString &folder)
{
    QStringList entries;
    describeInto(QFile::encodeName(folder), QString(), entries);
    entries.sort();
    return entries;
}

// Removes everything below the folder, by the entries' own bytes, which
// QTemporaryDir cannot do for a name that is not valid UTF-8.
inline void clear(const QByteArray &path)
{
    forEachEntry(path, [](const QByteArray &, const QByteArray &full, const struct stat &info) {
        if (S_ISDIR(info.st_mode)) {
            clear(full);
            ::rmdir(full.constData());
        } else {
            ::unlink(full.constData());
        }
    });
}

inline void clear(const QString &folder)
{
    clear(QFile::encodeName(folder));
}

// A Unix socket bound at the path, or -1 where none could be, a path too
// long for a socket's address among them.
inline int boundSocket(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    qstrcpy(address.sun_path, path.constData());
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Something that is no regular file, made at a path: a FIFO, a listening
// socket (closed with this object) or a folder.
class NoFile
{
public:
    NoFile(const QByteArray &path, const QString &kind)
    {
        if (kind == QStringLiteral("fifo")) {
            made_ = mkfifo(path.constData(), 0600) == 0;
        } else if (kind == QStringLiteral("socket")) {
            socket_ = boundSocket(path);
            made_ = socket_ >= 0 && ::listen(socket_, 1) == 0;
        } else if (kind == QStringLiteral("folder")) {
            made_ = ::mkdir(path.constData(), 0755) == 0;
        }
    }
    NoFile(const NoFile &) = delete;
    NoFile &operator=(const NoFile &) = delete;
    ~NoFile()
    {
        if (socket_ >= 0)
            ::close(socket_);
    }
    bool made() const { return made_; }

private:
    int socket_ = -1;
    bool made_ = false;
};

inline bool setMode(const QString &path, mode_t mode)
{
    return chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace FolderFixture
