#include "platform/files/fileservice.h"
#include "support/faultysystemcalls.h"
#include "support/folderfixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <array>

using namespace Qt::StringLiterals;

// Every system call of a copy and of a delete made to fail in turn, with each
// error a disk gives: the operation either succeeds with the files as without
// the fault, or reports a reason with the source whole, the destination
// untouched or complete, and no temporary file left.
class tst_FileFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copy_data();
    void copy();
    void deleteFile_data();
    void deleteFile();
    void copyOntoItselfUnresolvedIsRefused_data();
    void copyOntoItselfUnresolvedIsRefused();
    void injectorCountsAndFailsTheChosenCall();
};

namespace {

struct Run
{
    FileService::Result result;
    QStringList after;
    int calls = 0;
    bool injected = false; // the chosen call failed
};

constexpr std::array<std::pair<int, const char *>, 6> DiskErrors{{{ENOSPC, "ENOSPC"},
                                                                  {EACCES, "EACCES"},
                                                                  {ENOENT, "ENOENT"},
                                                                  {EIO, "EIO"},
                                                                  {EINTR, "EINTR"},
                                                                  {EXDEV, "EXDEV"}}};

// Runs one copy or delete on a fresh folder, with the fault at call nth (0: none).
Run runOnce(const QStringList &before, bool copying, bool overwrite, bool noReplaceMove, int nth,
            int error)
{
    const QTemporaryDir dir;
    Run run;
    if (!FolderFixture::build(dir.path(), before))
        return run;
    FaultySystemCalls calls;
    if (noReplaceMove)
        calls.failNext(FaultySystemCalls::RenameNoReplace, 1, EINVAL, -1);
    if (nth > 0)
        calls.failAt(nth, error);
    {
        FileService files(calls);
        const QString a = dir.filePath(u"a.jpg"_s);
        run.result = copying ? files.CopyFile(a, dir.filePath(u"b.jpg"_s), overwrite)
                             : files.DeleteFile(a, false);
    }
    run.calls = calls.made();
    run.injected = std::find(calls.failed.begin(), calls.failed.end(), nth) != calls.failed.end();
    run.after = FolderFixture::describe(dir.path());
    return run;
}

} // namespace

void tst_FileFaults::copy_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("noReplaceMove");
    QTest::addColumn<int>("error");
    const QList<std::tuple<const char *, QStringList, bool, bool>> scenarios{
        {"to a new name", {u"a.jpg=A"_s}, false, false},
        {"replacing", {u"a.jpg=A"_s, u"b.jpg=B"_s}, true, false},
        {"without the no-replace move", {u"a.jpg=A"_s}, false, true},
    };
    for (const auto &[scenario, before, overwrite, noReplace] : scenarios) {
        for (const auto &[error, name] : DiskErrors)
            QTest::addRow("%s, %s", scenario, name) << before << overwrite << noReplace << error;
    }
}

void tst_FileFaults::copy()
{
    QFETCH(QStringList, before);
    QFETCH(bool, overwrite);
    QFETCH(bool, noReplaceMove);
    QFETCH(int, error);
    const Run clean = runOnce(before, true, overwrite, noReplaceMove, 0, 0);
    QVERIFY2(clean.result.ok(), qPrintable(clean.result.reason));
    const QStringList whole{u"a.jpg=A"_s, u"b.jpg=A"_s};
    QCOMPARE(clean.after, whole);

    for (int nth = 1; nth <= clean.calls; ++nth) {
        const Run run = runOnce(before, true, overwrite, noReplaceMove, nth, error);
        const QByteArray where = "fault at call " + QByteArray::number(nth);
        QVERIFY2(run.injected, where.constData());
        if (error == EINTR || run.result.ok()) {
            // A success is only reported when the copy is whole.
            QVERIFY2(run.result.ok(), where + ": " + run.result.reason.toUtf8());
            QVERIFY2(run.after == whole, where + ": " + run.after.join(u' ').toUtf8());
            continue;
        }
        QVERIFY2(!run.result.reason.isEmpty(), where.constData());
        const QStringList &expected =
            run.result.outcome == FileService::Result::Outcome::NotDurable ? whole : before;
        QVERIFY2(run.after == expected, where + ": " + run.after.join(u' ').toUtf8());
    }
}

void tst_FileFaults::deleteFile_data()
{
    QTest::addColumn<int>("error");
    for (const auto &[error, name] : DiskErrors)
        QTest::newRow(name) << error;
}

void tst_FileFaults::deleteFile()
{
    QFETCH(int, error);
    const QStringList before{u"a.jpg=A"_s, u"b.jpg=B"_s};
    const Run clean = runOnce(before, false, false, false, 0, 0);
    QVERIFY(clean.result.ok());
    QCOMPARE(clean.after, QStringList{u"b.jpg=B"_s});

    for (int nth = 1; nth <= clean.calls; ++nth) {
        const Run run = runOnce(before, false, false, false, nth, error);
        const QByteArray where = "fault at call " + QByteArray::number(nth);
        QVERIFY2(run.injected, where.constData());
        if (error == EINTR)
            QVERIFY2(run.result.ok(), where.constData());
        QVERIFY2(run.result.ok() || !run.result.reason.isEmpty(), where.constData());
        QVERIFY2(run.after == (run.result.ok() ? clean.after : before), where.constData());
    }
}

void tst_FileFaults::copyOntoItselfUnresolvedIsRefused_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("error");
    for (const auto &[error, name] : DiskErrors) {
        // An interrupted look is made again; ENOENT is what a link to nowhere gives.
        if (error == EINTR || error == ENOENT)
            continue;
        QTest::addRow("its own name, %s", name) << u"a.jpg"_s << error;
        QTest::addRow("a link to it, %s", name) << u"l.jpg"_s << error;
    }
}

void tst_FileFaults::copyOntoItselfUnresolvedIsRefused()
{
    // When the look at what the new name leads to fails, the new name may be
    // the file itself: replacing it and then removing the old name would lose it.
    QFETCH(QString, destination);
    QFETCH(int, error);
    const QTemporaryDir dir;
    const QStringList before{u"a.jpg=A"_s, u"l.jpg@a.jpg"_s};
    QVERIFY(FolderFixture::build(dir.path(), before));
    FaultySystemCalls calls;
    FileService files(calls);
    // The first stat looks at the source, the second at the destination.
    calls.failNext(FaultySystemCalls::Stat, 2, error);
    const FileService::Result copied =
        files.CopyFile(dir.filePath(u"a.jpg"_s), dir.filePath(destination), true);
    QCOMPARE(calls.failed.size(), std::size_t(1));
    QVERIFY(!copied.ok());
    QVERIFY(copied.outcome != FileService::Result::Outcome::NotDurable);
    QCOMPARE(copied.reason, QString::fromLocal8Bit(std::strerror(error)));
    QCOMPARE(FolderFixture::describe(dir.path()), before);
}

void tst_FileFaults::injectorCountsAndFailsTheChosenCall()
{
    const QTemporaryDir dir;
    QVERIFY(FolderFixture::build(dir.path(), {u"a.jpg=A"_s}));
    FaultySystemCalls calls;
    FileService files(calls);
    const QString a = dir.filePath(u"a.jpg"_s);
    const QString b = dir.filePath(u"b.jpg"_s);

    calls.failNext(FaultySystemCalls::Write, 2, ENOSPC);
    const FileService::Result full = files.CopyFile(a, b, false);
    QVERIFY(!full.ok());
    QCOMPARE(full.reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(std::count(calls.log.begin(), calls.log.end(), FaultySystemCalls::Write), 2);

    // Every write fails from the first: the disk stays full.
    calls.failNext(FaultySystemCalls::Write, 1, ENOSPC, -1);
    QVERIFY(!files.CopyFile(a, b, false).ok());
    QVERIFY(!files.CopyFile(a, b, false).ok());
    calls.clearFaults();
    QVERIFY(files.CopyFile(a, b, false).ok());
    QCOMPARE(calls.failed.size(), std::size_t(3));
    QCOMPARE(FolderFixture::describe(dir.path()), (QStringList{u"a.jpg=A"_s, u"b.jpg=A"_s}));
}

QTEST_GUILESS_MAIN(tst_FileFaults)
#include "tst_filefaults.moc"
