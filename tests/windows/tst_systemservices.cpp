/*
 * Tries the file probe and the program starter on real files in a temporary folder that is removed
 * after each test. The started program is a small shell script that leaves its arguments in a
 * note, which the test waits for and compares. Commands that cannot start must be refused by the
 * return value of start.
 */
#include "platform/system/systemfileprobe.h"
#include "platform/system/systemprogramstarter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The file test and the program start on this machine.
class tst_SystemServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileTest();
    void startsAQuotedPathWithABlankWithoutAShell();
    void refusesWhatCannotStart_data();
    void refusesWhatCannotStart();
};

namespace {

// The services take byte strings, so the path is put into the encoding Qt uses for file names.
std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

} // namespace

void tst_SystemServices::fileTest()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const SystemFileProbe probe;
    QVERIFY(probe.isPlainFile(local(writeFile(dir.filePath(u"MSINFO32.EXE"_s), "x"))));
    // The content is the same as above, so only the leading dot, which marks a hidden file, makes
    // the difference.
    QVERIFY(!probe.isPlainFile(local(writeFile(dir.filePath(u".MSINFO32.EXE"_s), "x"))));
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    QVERIFY(!probe.isPlainFile(local(dir.filePath(u"folder"_s))));
    QVERIFY(!probe.isPlainFile(local(dir.filePath(u"missing"_s))));
    QVERIFY(!probe.isPlainFile(""));
}

void tst_SystemServices::startsAQuotedPathWithABlankWithoutAShell()
{
    // The program notes its arguments; a shell would have expanded the $HOME.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"Lumora Tools"_s));
    const QString note = dir.filePath(u"note"_s);
    // printf repeats its format for each argument, so the bars show where one ends: "two words"
    // stays one piece. The note gets its final name only when complete, so its existence means it
    // can be read.
    const QString program = writeFile(
        dir.filePath(u"Lumora Tools/MSINFO32.EXE"_s),
        "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + QFile::encodeName(note) + ".part\"\nmv \"" +
            QFile::encodeName(note) + ".part\" \"" + QFile::encodeName(note) + "\"\n");
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));

    SystemProgramStarter starter;
    QVERIFY(starter.start('"' + local(program) + "\" one \"two words\" $HOME"));
    // Another process writes the note, so its appearance has to be awaited.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(note), 10000);
    QFile written(note);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("one|two words|$HOME|"));
}

void tst_SystemServices::refusesWhatCannotStart_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks only") << u"   "_s;
    QTest::newRow("no such program") << u"\"/nonexistent/Lumora Tools/MSINFO32.EXE\""_s;
}

void tst_SystemServices::refusesWhatCannotStart()
{
    QFETCH(QString, command);
    SystemProgramStarter starter;
    QVERIFY(!starter.start(local(command)));
}

QTEST_GUILESS_MAIN(tst_SystemServices)
#include "tst_systemservices.moc"
