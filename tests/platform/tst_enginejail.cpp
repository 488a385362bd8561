#include "platform/web/enginesetup.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The program the engine's renderers start through when its sandbox is off:
// they read the system's programs, libraries and fonts, and nothing of the
// user's.
class tst_EngineJail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_data();
    void reads();
};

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
    const QByteArray jail = EngineSetup::engineJail();
    QVERIFY2(!jail.isEmpty(), "the engine jail is built beside the tests");
    QTemporaryDir dir;
    QFile secret(dir.filePath(u"secret.txt"_s));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("c0nf1dential");
    secret.close();
    path.replace(u"{dir}"_s, dir.path());
    QVERIFY2(QFile::exists(path), qPrintable(path));

    QProcess cat;
    cat.start(QFile::decodeName(jail), {u"/bin/cat"_s, path});
    QVERIFY(cat.waitForFinished(10000));
    QCOMPARE(cat.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cat.exitCode() == 0, readable);
    QCOMPARE(cat.readAllStandardOutput().isEmpty(), !readable);
}

QTEST_GUILESS_MAIN(tst_EngineJail)
#include "tst_enginejail.moc"
