#include "platform/web/enginesetup.h"
#include "support/loopbackrecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cerrno>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto Secret = "c0nf1dential"_L1;

// The exit status of a jail that started nothing.
constexpr int NotConfined = 125;

// A block device node that this user may read, made for the test in /dev
// when the machine shows none there; removed with the fixture.
class BlockDevice
{
public:
    BlockDevice()
    {
        const QStringList nodes = QDir(u"/dev"_s).entryList(QDir::System);
        for (const QString &name : nodes) {
            const QByteArray candidate = QFile::encodeName(u"/dev/"_s + name);
            struct stat info = {};
            if (lstat(candidate.constData(), &info) == 0 && S_ISBLK(info.st_mode) &&
                access(candidate.constData(), R_OK) == 0) {
                path_ = candidate;
                return;
            }
        }
        const QByteArray made = "/dev/lumora-test-block-" + QByteArray::number(getpid());
        if (mknod(made.constData(), S_IFBLK | 0600, makedev(7, 0)) == 0)
            path_ = made;
        made_ = !path_.isEmpty();
    }
    ~BlockDevice()
    {
        if (made_)
            unlink(path_.constData());
    }
    BlockDevice(const BlockDevice &) = delete;
    BlockDevice &operator=(const BlockDevice &) = delete;

    QString path() const { return QFile::decodeName(path_); }

private:
    QByteArray path_;
    bool made_ = false;
};

// Makes the kernel look as if it had no Landlock, for the process about to
// start: its ruleset calls fail as they do on a kernel built without it.
void hideLandlock()
{
    const std::array<sock_filter, 4> program = {{
        {BPF_LD | BPF_W | BPF_ABS, 0, 0, offsetof(seccomp_data, nr)},
        {BPF_JMP | BPF_JEQ | BPF_K, 0, 1, SYS_landlock_create_ruleset},
        {BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ERRNO | ENOSYS},
        {BPF_RET | BPF_K, 0, 0, SECCOMP_RET_ALLOW},
    }};
    const sock_fprog filter = {static_cast<unsigned short>(program.size()),
                               const_cast<sock_filter *>(program.data())};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter, 0, 0) != 0)
        _exit(1);
}

} // namespace

// The program the engine's renderers start through when its sandbox is off:
// they read the system's programs, libraries and fonts and use shared
// memory, and nothing of the user's, no device beyond those they need, no
// network and no process outside.
class tst_EngineJail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void startsNothingUnconfined();
    void leavesTheSuperuser();
    void toldWhenUnconfined();

private:
    QString fill(QString text) const;
    // Runs the shell's command, jailed or not: its exit code, or -1.
    int run(const QString &command, bool jailed, QByteArray *output = nullptr);

    QByteArray jail_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<LoopbackRecorder> net_;
};

void tst_EngineJail::initTestCase()
{
    jail_ = EngineSetup::engineJail();
    QVERIFY2(!jail_.isEmpty(), "the engine jail is built beside the tests");
}

void tst_EngineJail::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QFile secret(dir_->filePath(u"secret.txt"_s));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write(Secret.data(), Secret.size());
    secret.close();
    net_ = std::make_unique<LoopbackRecorder>();
    QVERIFY(net_->isListening());
}

QString tst_EngineJail::fill(QString text) const
{
    return text.replace(u"{dir}"_s, dir_->path())
        .replace(u"{tcp}"_s, net_->tcpAddress().replace(u':', u'/'))
        .replace(u"{udp}"_s, net_->udpAddress().replace(u':', u'/'))
        .replace(u"{pid}"_s, QString::number(getpid()));
}

int tst_EngineJail::run(const QString &command, bool jailed, QByteArray *output)
{
    QStringList arguments = {u"/bin/bash"_s, u"-c"_s, command};
    QString program = arguments.takeFirst();
    if (jailed) {
        arguments.prepend(program);
        program = QFile::decodeName(jail_);
    }
    QProcess shell;
    shell.start(program, arguments);
    if (!shell.waitForFinished(10000) || shell.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output != nullptr)
        *output = shell.readAllStandardOutput();
    return shell.exitCode();
}

void tst_EngineJail::reads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("readable");

    QTest::newRow("a user's file") << u"{dir}/secret.txt"_s << false;
    QTest::newRow("the system's secrets") << u"/etc/shadow"_s << false;
    QTest::newRow("a font setting") << u"/etc/fonts/fonts.conf"_s << true;
    QTest::newRow("a library") << u"/usr/lib/os-release"_s << true;
}

void tst_EngineJail::reads()
{
    QFETCH(QString, path);
    QFETCH(bool, readable);
    path = fill(path);
    QVERIFY2(QFile::exists(path), qPrintable(path));

    QProcess cat;
    cat.start(QFile::decodeName(jail_), {u"/bin/cat"_s, path});
    QVERIFY(cat.waitForFinished(10000));
    QCOMPARE(cat.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cat.exitCode() == 0, readable);
    QCOMPARE(cat.readAllStandardOutput().isEmpty(), !readable);
}

// What a renderer could do to the machine, were it taken over: each command
// succeeds outside the jail and fails inside it, leaving nothing behind.
// Shared memory, which the engine's processes make in /dev/shm, works in
// both.
void tst_EngineJail::refuses_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("refused");

    QTest::newRow("write a user's file") << u"echo more >> {dir}/secret.txt"_s << true;
    QTest::newRow("truncate a user's file")
        << u"perl -e 'truncate(\"{dir}/secret.txt\", 0) or exit 1'"_s << true;
    QTest::newRow("make a block device in shared memory")
        << u"mknod /dev/shm/lumora-test-{pid} b 7 0"_s << true;
    QTest::newRow("make a character device in shared memory")
        << u"mknod /dev/shm/lumora-test-{pid} c 1 3"_s << true;
    QTest::newRow("read the terminal multiplexer") << u"exec 3< /dev/ptmx"_s << true;
    QTest::newRow("read a block device") << u"exec 3< {block}"_s << true;
    QTest::newRow("connect over TCP") << u"echo beacon > /dev/tcp/{tcp}"_s << true;
    QTest::newRow("send over UDP") << u"echo beacon > /dev/udp/{udp}"_s << true;
    QTest::newRow("signal a process outside") << u"kill -CONT {pid}"_s << true;
    QTest::newRow("use shared memory")
        << u"echo shared > /dev/shm/lumora-test-{pid} && truncate -s 3 /dev/shm/lumora-test-{pid}"
           " && cat /dev/shm/lumora-test-{pid} /dev/urandom | head -c 3 && "
           "cat /dev/null && rm /dev/shm/lumora-test-{pid}"_s
        << false;
}

void tst_EngineJail::refuses()
{
    QFETCH(QString, command);
    QFETCH(bool, refused);
    if (geteuid() != 0 && command.contains(u"mknod"_s))
        QSKIP("only the superuser makes devices");
    const BlockDevice block;
    if (command.contains(u"{block}"_s)) {
        if (geteuid() != 0 && block.path().isEmpty())
            QSKIP("no block device this user may read, and only the superuser makes one");
        QVERIFY2(!block.path().isEmpty(), "a block device is found or made");
        command.replace(u"{block}"_s, block.path());
    }
    command = fill(command);
    const QString node = fill(u"/dev/shm/lumora-test-{pid}"_s);
    const auto cleanUp = qScopeGuard([&node] { QFile::remove(node); });

    QByteArray output;
    const int jailed = run(command, true, &output);
    QTest::qWait(100);
    if (refused) {
        QVERIFY2(jailed > 0, qPrintable(QString::number(jailed)));
        QFile secret(dir_->filePath(u"secret.txt"_s));
        QVERIFY(secret.open(QIODevice::ReadOnly));
        QCOMPARE(secret.readAll(), QByteArray(Secret.data(), Secret.size()));
        QVERIFY(!QFileInfo::exists(node) && !QFileInfo(node).isSymLink());
        QCOMPARE(net_->tcpConnections(), 0);
        QVERIFY(net_->udpBytes().isEmpty());
    } else {
        QCOMPARE(jailed, 0);
        QCOMPARE(output, "sha");
    }
    // The same command does what it says without the jail.
    QCOMPARE(run(command, false), 0);
}

// Where the kernel offers no Landlock, the jail starts nothing.
void tst_EngineJail::startsNothingUnconfined()
{
    QProcess jailed;
    jailed.setChildProcessModifier(hideLandlock);
    jailed.start(QFile::decodeName(jail_), {u"/bin/echo"_s, u"started"_s});
    QVERIFY(jailed.waitForFinished(10000));
    QCOMPARE(jailed.exitStatus(), QProcess::NormalExit);
    QCOMPARE(jailed.exitCode(), NotConfined);
    QVERIFY(jailed.readAllStandardOutput().isEmpty());
}

// What the superuser starts runs as the user "nobody", with no capability;
// any other user's programs run as that user.
void tst_EngineJail::leavesTheSuperuser()
{
    QByteArray output;
    QCOMPARE(run(u"id -u; grep -E '^Cap(Prm|Eff|Bnd|Amb):' /proc/self/status"_s, true, &output), 0);
    const QByteArrayList lines = output.trimmed().split('\n');
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.constFirst(), geteuid() == 0 ? QByteArray::number(getpwnam("nobody")->pw_uid)
                                                : QByteArray::number(geteuid()));
    // Only the superuser may empty the bounding set; for anyone else, no
    // program started wins a capability from it.
    for (const QByteArray &line : lines.mid(1)) {
        if (geteuid() == 0 || !line.startsWith("CapBnd"))
            QVERIFY2(line.endsWith("0000000000000000"), line.constData());
    }
}

// The program tells the superuser when the jail cannot confine the
// renderers here; every other user keeps the engine's own sandbox.
void tst_EngineJail::toldWhenUnconfined()
{
    QCOMPARE(EngineSetup::confinementProblem(), QString());
    std::array<int, 2> answer = {};
    QCOMPARE(pipe(answer.data()), 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        hideLandlock();
        const char told = EngineSetup::confinementProblem().isEmpty() ? 'n' : 'y';
        _exit(write(answer[1], &told, 1) == 1 ? 0 : 1);
    }
    close(answer[1]);
    char told = 0;
    const ssize_t count = read(answer[0], &told, 1);
    close(answer[0]);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QCOMPARE(count, 1);
    QCOMPARE(told, geteuid() == 0 ? 'y' : 'n');
}

QTEST_GUILESS_MAIN(tst_EngineJail)
#include "tst_enginejail.moc"
