/*
 * Checks how the folder of helper programs is worked out from a program's path, and how a helper
 * is then looked up by name. The first test compares plain strings, so its paths need not exist,
 * while the second looks at real files.
 */
#include "platform/files/ownprogram.h"

#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

// The helper programs that come with Lumora are found beside the running
// program, the same way from the build tree and from an install.
class tst_OwnProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderBeside_data();
    void folderBeside();
    void path_data();
    void path();
};

void tst_OwnProgram::folderBeside_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");

    QTest::newRow("installed under /usr") << u"/usr/bin/lumora"_s << u"/usr/libexec/lumora"_s;
    QTest::newRow("installed elsewhere") << u"/opt/x/bin/lumora"_s << u"/opt/x/libexec/lumora"_s;
    // The last part of the folder stays lumora although the program here is tst_x: only the
    // program's parent folders carry over.
    QTest::newRow("a build tree") << u"/src/build/ci/bin/tst_x"_s
                                  << u"/src/build/ci/libexec/lumora"_s;
    QTest::newRow("no program") << QString() << QString();
}

void tst_OwnProgram::folderBeside()
{
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QCOMPARE(OwnProgram::folderBeside(program), folder);
}

void tst_OwnProgram::path_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");

    // Passes only where this helper has been built or installed as an executable.
    QTest::newRow("the engine jail") << u"lumora-engine-jail"_s << true;
    QTest::newRow("a helper that is not there") << u"lumora-nothing"_s << false;
    // From x/libexec/lumora this name climbs to x/bin/tst_ownprogram, so it must be refused even
    // if that file exists.
    QTest::newRow("a program outside the folder") << u"../../bin/tst_ownprogram"_s << false;
    QTest::newRow("the folder itself") << u"."_s << false;
    QTest::newRow("no name") << QString() << false;
}

void tst_OwnProgram::path()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    const QString program = OwnProgram::path(name);
    QCOMPARE(!program.isEmpty(), found);
    if (found) {
        QCOMPARE(QFileInfo(program).fileName(), name);
        QVERIFY(QFileInfo(program).isExecutable());
    }
}

QTEST_GUILESS_MAIN(tst_OwnProgram)
#include "tst_ownprogram.moc"
