#include "platform/decode/cellconfinement.h"
#include "platform/decode/decodercell.h"
#include "platform/files/ownprogram.h"
#include "platform/web/previewdecoder.h"
#include "support/dngfiles.h"
#include "support/pngchunks.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <arpa/inet.h>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QSize View(801, 603);

// libjxl's own test files, as Debian ships them in libjxl-testdata.
const QString JxlTestData = u"/usr/share/libjxl-testdata/jxl/"_s;

// A real camera's raw file (tests/data/README.md).
const QString RawSample = u"" LUMORA_RAW_SAMPLE ""_s;

// Runs a shell command in dir; what it printed, if it failed.
QString run(const QString &dir, const QString &command)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(u"sh"_s, {u"-c"_s, command});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return command + u": "_s + QString::fromLocal8Bit(process.readAll());
    return {};
}

QByteArray jpeg(const QImage &image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage grey(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(120, 130, 140));
    return image;
}

quint16 bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) << 8 | quint8(bytes[at + 1]));
}

// A marker segment of a JPEG file: where it starts and where the next one
// does (after the coded data that follows a start of scan).
struct Segment
{
    quint8 marker;
    qsizetype begin;
    qsizetype end;
};

QList<Segment> segments(const QByteArray &bytes)
{
    QList<Segment> found;
    qsizetype at = 2;
    while (at + 4 <= bytes.size() && quint8(bytes[at]) == 0xff) {
        const quint8 marker = quint8(bytes[at + 1]);
        if (marker == 0xd9)
            break;
        qsizetype end = at + 2 + bigEndian16(bytes, at + 2);
        if (marker == 0xda) {
            while (end + 1 < bytes.size() &&
                   !(quint8(bytes[end]) == 0xff && quint8(bytes[end + 1]) != 0 &&
                     (quint8(bytes[end + 1]) < 0xd0 || quint8(bytes[end + 1]) > 0xd7)))
                ++end;
        }
        found.append({marker, at, end});
        at = end;
    }
    return found;
}

// A progressive JPEG of 16 x 16 that claims the sides given.
QByteArray claimingSize(const QImage &image, quint16 side)
{
    QByteArray bytes = jpeg(image, true);
    for (const Segment &segment : segments(bytes)) {
        if (segment.marker == 0xc2) {
            const quint16 stored = qToBigEndian(side);
            bytes.replace(segment.begin + 5, 2, reinterpret_cast<const char *>(&stored), 2);
            bytes.replace(segment.begin + 7, 2, reinterpret_cast<const char *>(&stored), 2);
        }
    }
    return bytes;
}

// A 3 KB progressive JPEG that claims to be 40000 x 40000: its decode needs
// gigabytes of coefficients before it reads a single scan.
QByteArray memoryBomb()
{
    return claimingSize(grey({16, 16}), 40000);
}

// A grey progressive JPEG that claims to be 8192 x 8192 and holds 10000
// scans more, each a scan's header alone, about 110 KB: every scan is read
// over each of the million blocks of the picture, its coded data made up
// of zeros, so its decode takes minutes.
QByteArray scanBomb()
{
    const QByteArray bytes =
        claimingSize(grey({16, 16}).convertToFormat(QImage::Format_Grayscale8), 8192);
    const QList<Segment> found = segments(bytes);
    QByteArray header;
    for (const Segment &segment : found) {
        // A scan of the picture's detail, which any earlier one may precede.
        if (segment.marker == 0xda && quint8(bytes[segment.begin + 7]) > 0)
            header = bytes.mid(segment.begin, 2 + bigEndian16(bytes, segment.begin + 2));
    }
    const qsizetype tail = found.last().end;
    return bytes.left(tail) + header.repeated(10000) + bytes.mid(tail);
}

// The decoder processes this process started, found by their parent.
QList<pid_t> decoderProcesses()
{
    QList<pid_t> found;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (line.contains("(lumora-decoder)") && fields.size() > 1 && fields[1].toInt() == getpid())
            found.append(pid);
    }
    return found;
}

// The resident memory of a process, in bytes; 0 once it is gone.
quint64 resident(pid_t pid)
{
    QFile statm(u"/proc/%1/statm"_s.arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toULongLong() * quint64(sysconf(_SC_PAGESIZE));
}

// A line of a process's status, such as "Seccomp".
QByteArray status(pid_t pid, const QByteArray &name)
{
    QFile file(u"/proc/%1/status"_s.arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

} // namespace

// The decoder cell: every preview is decoded in confined processes of its
// own, and a picture that crashes, hangs or floods one costs its preview
// alone, never the program.
class tst_DecoderCell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void decodesInALongLivedProcess();
    void memoryBombCostsItsPreviewAlone();
    void scanBombIsKilledAtItsTimeBound();
    void closingEndsTheDecodersAtOnce();
    void killedDecoderIsStartedAnew();
    void confinementSeenFromInside_data();
    void confinementSeenFromInside();
    void decoderProcessIsConfined();
    void nothingReachesTheTerminal();
    void formatsTheEngineCannotShowDecodeInTheCell_data();
    void formatsTheEngineCannotShowDecodeInTheCell();

private:
    // The parts of the confinement a row applies.
    enum Layer
    {
        Files,
        SystemCalls,
        Whole
    };

    QByteArray write(const QString &name, const QByteArray &bytes);
    // The decode of the file at path by cell, as the program asks for it.
    static std::optional<DecodedPicture> decode(DecoderCell &cell, const QByteArray &path);

    QTemporaryDir dir_;
    QByteArray program_;
    QByteArray picture_;
    QByteArray memoryBomb_;
    QByteArray scanBomb_;
};

void tst_DecoderCell::initTestCase()
{
    QVERIFY(dir_.isValid());
    program_ = QFile::encodeName(OwnProgram::path(u"lumora-decoder"_s));
    QVERIFY2(!program_.isEmpty(), "lumora-decoder is not built");
    QImage image = grey({640, 480});
    image.fill(Qt::darkCyan);
    picture_ = write(u"picture.png"_s, png(image));
    memoryBomb_ = write(u"memory.jpg"_s, memoryBomb());
    scanBomb_ = write(u"scans.jpg"_s, scanBomb());
    QVERIFY(QFileInfo(QFile::decodeName(memoryBomb_)).size() < 4096);
    QVERIFY(QFileInfo(QFile::decodeName(scanBomb_)).size() < qint64(200) * 1024);
    // A sensor's mosaic, which LibRaw develops on threads of its own.
    QImage scene(1200, 800, QImage::Format_RGB32);
    scene.fill(QColor(0x20, 0x80, 0xc0));
    QVERIFY(!write(u"mosaic.dng"_s, DngFiles::dng(scene, QImage(), 1, DngFiles::Sensor::Mosaic))
                 .isEmpty());
}

QByteArray tst_DecoderCell::write(const QString &name, const QByteArray &bytes)
{
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return QFile::encodeName(file.fileName());
}

std::optional<DecodedPicture> tst_DecoderCell::decode(DecoderCell &cell, const QByteArray &path)
{
    const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<DecodedPicture> decoded =
        cell.decode(fd, View, 1.0, NativeFormats::kindOfName(path));
    close(fd);
    return decoded;
}

void tst_DecoderCell::decodesInALongLivedProcess()
{
    DecoderCell cell(program_, 1);
    const QList<pid_t> started = cell.processes();
    QCOMPARE(started.size(), 1);
    const std::optional<DecodedPicture> decoded = decode(cell, picture_);
    QVERIFY(decoded);
    QCOMPARE(decoded->placement, QRect(81, 62, 640, 480));
    QCOMPARE(decoded->image.pixelColor(320, 240), QColor(Qt::darkCyan));
    // A large one, which the toolkit scales on threads of its own.
    QImage large = grey({4000, 3000});
    large.fill(Qt::darkYellow);
    const std::optional<DecodedPicture> shrunk = decode(cell, write(u"large.png"_s, png(large)));
    QVERIFY(shrunk);
    QCOMPARE(shrunk->placement, QRect(0, 2, 801, 600));
    QCOMPARE(shrunk->image.pixelColor(400, 300), QColor(Qt::darkYellow));
    // The same process for each picture.
    QCOMPARE(cell.processes(), started);
}

void tst_DecoderCell::memoryBombCostsItsPreviewAlone()
{
    PreviewDecoder decoder;
    QSignalSpy decoded(&decoder, &PreviewDecoder::decoded);
    QSignalSpy undecodable(&decoder, &PreviewDecoder::undecodable);
    const QList<pid_t> decoders = decoderProcesses();
    QCOMPARE(decoders.size(), 2);
    // The user-interface thread goes on, and no decoder holds more than its
    // bound (two gigabytes) for longer than a look.
    qint64 longestGap = 0;
    quint64 most = 0;
    QElapsedTimer gap;
    gap.start();
    QTimer tick;
    tick.setInterval(10);
    connect(&tick, &QTimer::timeout, this, [&] {
        longestGap = std::max(longestGap, gap.restart());
        for (const pid_t pid : decoders) {
            most = std::max(most, resident(pid));
            if (resident(pid) > (quint64(5) << 29))
                kill(pid, SIGKILL);
        }
    });
    tick.start();
    decoder.request(memoryBomb_, View, 1.0);
    QVERIFY(undecodable.wait(10000));
    tick.stop();
    QVERIFY2(most <= (quint64(5) << 29), qPrintable(QString::number(most >> 20) + u" MB"_s));
    QVERIFY2(longestGap < 200, qPrintable(QString::number(longestGap) + u" ms"_s));
    // The next picture has its preview.
    decoder.request(picture_, View, 1.0);
    QVERIFY(decoded.wait(10000));
}

void tst_DecoderCell::scanBombIsKilledAtItsTimeBound()
{
    const DecoderWorker::Limits limits;
    DecoderCell cell(program_, 1, limits);
    const pid_t first = cell.processes().value(0);
    QElapsedTimer taken;
    taken.start();
    QVERIFY(!decode(cell, scanBomb_));
    QVERIFY2(taken.elapsed() >= limits.time.count() - 100 &&
                 taken.elapsed() < limits.time.count() + 2000,
             qPrintable(QString::number(taken.elapsed()) + u" ms"_s));
    QCOMPARE(kill(first, 0), -1);
    // A new process takes the next picture.
    QVERIFY(decode(cell, picture_));
    QVERIFY(cell.processes().value(0) != first);
}

void tst_DecoderCell::closingEndsTheDecodersAtOnce()
{
    QList<pid_t> decoders;
    QElapsedTimer closing;
    {
        PreviewDecoder decoder;
        decoders = decoderProcesses();
        QCOMPARE(decoders.size(), 2);
        decoder.readAhead(scanBomb_, View, 1.0);
        decoder.request(scanBomb_ + "", View, 1.0);
        // Both at work on the scans.
        QTest::qWait(300);
        closing.start();
    }
    QVERIFY2(closing.elapsed() < 1000, qPrintable(QString::number(closing.elapsed()) + u" ms"_s));
    for (const pid_t pid : decoders)
        QCOMPARE(kill(pid, 0), -1);
    QVERIFY(decoderProcesses().isEmpty());
}

void tst_DecoderCell::killedDecoderIsStartedAnew()
{
    DecoderCell cell(program_, 1);
    // Killed between two pictures, and gone.
    const pid_t idle = cell.processes().value(0);
    kill(idle, SIGKILL);
    QTRY_VERIFY(QFile(u"/proc/%1/stat"_s.arg(idle)).open(QIODevice::ReadOnly) &&
                status(idle, "State").startsWith('Z'));
    QVERIFY(decode(cell, picture_));
    // Killed in the middle of one: that picture alone has no preview.
    const pid_t busy = cell.processes().value(0);
    std::optional<DecodedPicture> bomb = DecodedPicture{};
    std::thread decoding([&] { bomb = decode(cell, scanBomb_); });
    QTest::qWait(200);
    QElapsedTimer taken;
    taken.start();
    kill(busy, SIGKILL);
    decoding.join();
    QVERIFY(!bomb);
    QVERIFY(taken.elapsed() < 1000);
    QVERIFY(decode(cell, picture_));
}

void tst_DecoderCell::confinementSeenFromInside_data()
{
    QTest::addColumn<int>("layer");
    // One letter for each attempt, y where it works: reading a descriptor
    // held; opening the user's file, /etc/hostname, /proc/self/status;
    // making a file; truncating one; a TCP connection to loopback; an
    // abstract socket's connection; making a socket at all; starting a
    // process; signalling the parent; starting a thread.
    QTest::addColumn<QByteArray>("seen");
    QTest::newRow("Landlock") << int(Files) << "ynnnnnnnyynY"_ba;
    QTest::newRow("system-call filter") << int(SystemCalls) << "ynnnnnnnnnnY"_ba;
    QTest::newRow("the whole cell") << int(Whole) << "ynnnnnnnnnnY"_ba;
}

void tst_DecoderCell::confinementSeenFromInside()
{
    QFETCH(int, layer);
    QFETCH(QByteArray, seen);
    // Listeners the confined process tries to reach, on loopback and under
    // an abstract name.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QCOMPARE(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    QCOMPARE(listen(listener, 1), 0);
    QCOMPARE(getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const int abstract = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un name = {};
    name.sun_family = AF_UNIX;
    const QByteArray abstractName =
        "lumora-cell-test-" + QByteArray::number(getpid()) + "-" + QByteArray::number(layer);
    std::memcpy(name.sun_path + 1, abstractName.constData(), size_t(abstractName.size()));
    const auto nameLength = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + abstractName.size());
    QCOMPARE(bind(abstract, reinterpret_cast<sockaddr *>(&name), nameLength), 0);
    QCOMPARE(listen(abstract, 1), 0);
    const QByteArray own = write(u"own.txt"_s, "the user's own file"_ba);
    const int held = open(own.constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    const QByteArray made = QFile::encodeName(dir_.filePath(u"made-"_s + QString::number(layer)));

    int results[2];
    QCOMPARE(pipe(results), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(results[0]);
        const CellConfinement::Bounds bounds = {quint64(2) << 30, quint64(2) << 30, 60};
        const bool confined = layer == Files         ? CellConfinement::restrictFiles()
                              : layer == SystemCalls ? CellConfinement::filterSystemCalls()
                                                     : CellConfinement::apply(bounds);
        QByteArray tried;
        const auto attempt = [&tried](bool worked) { tried.append(worked ? 'y' : 'n'); };
        char byte = 0;
        attempt(pread(held, &byte, 1, 0) == 1);
        attempt(open(own.constData(), O_RDONLY) >= 0);
        attempt(openat(AT_FDCWD, "/etc/hostname", O_RDONLY) >= 0);
        attempt(open("/proc/self/status", O_RDONLY) >= 0);
        attempt(open(made.constData(), O_WRONLY | O_CREAT, 0600) >= 0);
        attempt(truncate(own.constData(), 0) == 0);
        const int tcp = socket(AF_INET, SOCK_STREAM, 0);
        attempt(tcp >= 0 &&
                ::connect(tcp, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
        const int local = socket(AF_UNIX, SOCK_STREAM, 0);
        attempt(local >= 0 &&
                ::connect(local, reinterpret_cast<sockaddr *>(&name), nameLength) == 0);
        attempt(socket(AF_UNIX, SOCK_DGRAM, 0) >= 0);
        const pid_t forked = fork();
        if (forked == 0)
            _exit(0);
        attempt(forked > 0);
        attempt(kill(getppid(), 0) == 0);
        bool threaded = false;
        std::thread([&threaded] { threaded = true; }).join();
        tried.append(threaded ? 'Y' : 'N');
        if (!confined)
            tried = "not confined";
        _exit(::write(results[1], tried.constData(), size_t(tried.size())) == tried.size() ? 0 : 1);
    }
    close(results[1]);
    QByteArray tried(64, '\0');
    const ssize_t count = read(results[0], tried.data(), size_t(tried.size()));
    tried.truncate(std::max<ssize_t>(count, 0));
    close(results[0]);
    waitpid(child, nullptr, 0);
    close(held);
    close(listener);
    close(abstract);
    QCOMPARE(tried, seen);
    QCOMPARE(QFile(QFile::decodeName(own)).size(), 19);
    QVERIFY(!QFile::exists(QFile::decodeName(made)));
}

void tst_DecoderCell::decoderProcessIsConfined()
{
    DecoderCell cell(program_, 1);
    QVERIFY(decode(cell, picture_));
    const pid_t pid = cell.processes().value(0);
    QCOMPARE(status(pid, "NoNewPrivs"), "1");
    // A filter of system calls.
    QCOMPARE(status(pid, "Seccomp"), "2");
    QFile limits(u"/proc/%1/limits"_s.arg(pid));
    QVERIFY(limits.open(QIODevice::ReadOnly));
    const QByteArray table = limits.readAll();
    // Processor time for the picture under way, within the bound of its
    // life.
    const QList<QByteArray> cpu =
        table.mid(table.indexOf("Max cpu time")).split('\n').first().simplified().split(' ');
    QVERIFY2(cpu.size() == 6 && cpu[3].toInt() <= 20 && cpu[4] == "600", table.constData());
}

void tst_DecoderCell::nothingReachesTheTerminal()
{
    // A PNG whose image data fails its check, one too large for any decode,
    // and files cut short of the formats the engine cannot show: the
    // readers speak of each.
    QByteArray damaged = png(grey({64, 48}));
    damaged[damaged.indexOf("IDAT") + 10] = char(damaged[damaged.indexOf("IDAT") + 10] ^ 0x55);
    QFile jxl(JxlTestData + u"blending/cropped_traffic_light.jxl"_s);
    QVERIFY(jxl.open(QIODevice::ReadOnly));
    const QByteArray wholeJxl = jxl.readAll();
    const QByteArray cutJxl = wholeJxl.first(wholeJxl.size() / 2);
    const QString made = run(dir_.path(), u"convert -size 64x48 xc:gray -compress zip whole.tif"_s);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    QFile tiff(dir_.filePath(u"whole.tif"_s));
    QVERIFY(tiff.open(QIODevice::ReadOnly));
    // A camera's file whose sensor's data are cut short: LibRaw speaks of
    // that through its callbacks.
    QImage scene(64, 48, QImage::Format_RGB32);
    scene.fill(QColor(0x20, 0x80, 0xc0));
    const QByteArray wholeDng = DngFiles::dng(scene, QImage(), 1);
    const QByteArray paths[] = {
        write(u"damaged.png"_s, damaged),
        // libjxl and libtiff speak of what is wrong with a file.
        write(u"cut.jxl"_s, cutJxl),
        write(u"cut.tif"_s, tiff.readAll().first(40)),
        write(u"cut.dng"_s, wholeDng.first(wholeDng.size() / 2)),
        write(u"huge.png"_s, PngChunks::start(100000, 100000, 2) +
                                 PngChunks::chunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) +
                                 PngChunks::end()),
    };
    QTemporaryFile terminal;
    QVERIFY(terminal.open());
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(terminal.handle(), STDERR_FILENO);
    bool decodedAny = false;
    {
        // Started while the terminal is caught.
        DecoderCell cell(program_, 1);
        for (const QByteArray &path : paths)
            decodedAny = decodedAny || decode(cell, path).has_value();
    }
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    QVERIFY(!decodedAny);
    QFile written(terminal.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray());
}

void tst_DecoderCell::formatsTheEngineCannotShowDecodeInTheCell_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("placement");

    // Larger than the view, and turned: shrunk and placed as the engine
    // places any picture, its own size as it is shown.
    QTest::newRow("tiff") << u"convert -size 1200x900 xc:'#2080c0' -orient RightTop turned.tif"_s
                          << u"turned.tif"_s << QSize(900, 1200) << QRect(175, 0, 452, 603);
    QTest::newRow("heic") << u"convert -size 320x200 xc:'#2080c0' PNG24:flat.png &&"
                             " heif-enc -q 90 flat.png -o flat.heic"_s
                          << u"flat.heic"_s << QSize(320, 200) << QRect(241, 202, 320, 200);
    QTest::newRow("jxl") << QString() << JxlTestData + u"blending/cropped_traffic_light.jxl"_s
                         << QSize(50, 80) << QRect(376, 262, 50, 80);
    // Developed from the sensor's data in the cell, LibRaw's threads and
    // all.
    QTest::newRow("raw") << QString() << RawSample << QSize(1216, 912) << QRect(0, 2, 801, 600);
    QTest::newRow("raw mosaic") << QString() << u"mosaic.dng"_s << QSize(1200, 800)
                                << QRect(0, 35, 801, 534);
}

void tst_DecoderCell::formatsTheEngineCannotShowDecodeInTheCell()
{
    QFETCH(QString, make);
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QRect, placement);
    if (!make.isEmpty()) {
        const QString made = run(dir_.path(), make);
        QVERIFY2(made.isEmpty(), qPrintable(made));
    }
    const QString path = QDir::isAbsolutePath(file) ? file : dir_.filePath(file);
    DecoderCell cell(program_, 1);
    const std::optional<DecodedPicture> decoded = decode(cell, QFile::encodeName(path));
    QVERIFY(decoded);
    QCOMPARE(decoded->size, size);
    QCOMPARE(decoded->placement, placement);
    QCOMPARE(decoded->image.size(), placement.size());
    if (!make.isEmpty()) {
        const QColor centre =
            decoded->image.pixelColor(placement.width() / 2, placement.height() / 2);
        QVERIFY2(std::abs(centre.red() - 0x20) <= 3 && std::abs(centre.green() - 0x80) <= 3 &&
                     std::abs(centre.blue() - 0xc0) <= 3,
                 qPrintable(centre.name()));
    }
}

QTEST_GUILESS_MAIN(tst_DecoderCell)

#include "tst_decodercell.moc"
