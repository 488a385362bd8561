/*
 * Runs the launcher's search for the system information tool against fakes and checks which
 * program it tried to start, which message it showed and which registry keys it opened. The cases
 * follow the order of the search: the command value comes first, and only when it is not found do
 * the folder value and the file test have a say. A failure on either way must end in one message.
 * The last case swaps the fake registry for the real class.
 */
#include "fakeregistry.h"
#include "launcherfakes.h"
#include "platform/system/systemregistry.h"
#include "windows/sysinfolauncher.h"

#include <QTest>

// Lets std::string serve as the type of a test data column.
Q_DECLARE_METATYPE(std::string)

namespace {

using Strings = std::vector<std::string>;

// One launcher over fakes; each case fills the registry and the file list.
struct Fixture
{
    FakeRegistry registry;
    FakeFiles files;
    FakeStarter programs;
    FakeMessages messages;

    // The launcher lives for this one call; what it did stays in the fakes, where the test reads
    // it afterwards.
    void run() { SysInfoLauncher(registry, files, programs, messages).StartSysInfo(); }
};

} // namespace

class tst_SysInfoLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandIsStartedAsStored();
    void commandThatCannotStartGivesTheMessageOnly_data();
    void commandThatCannotStartGivesTheMessageOnly();
    void folderGivesTheQuotedTool_data();
    void folderGivesTheQuotedTool();
    void folderWithoutTheToolGivesTheMessageOnce_data();
    void folderWithoutTheToolGivesTheMessageOnce();
    void unreadableValueGivesTheMessage();
    void noRegistryGivesTheMessage();

private:
    // Spelled out here instead of taken from the launcher's constants, so a changed key or message
    // text makes these tests fail.
    const std::string Message = "System Information Is Unavailable At This Time";
    const std::string CommandKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
    const std::string FolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
    const std::string Tool = "C:\\Program Files\\Common Files\\MSInfo\\MSINFO32.EXE";
    const std::string Folder = "C:\\Program Files\\Common Files\\MSInfo";
};

void tst_SysInfoLauncher::commandIsStartedAsStored()
{
    Fixture f;
    f.registry.set(CommandKey, "PATH", FakeRegistry::text(Tool));
    f.registry.set(FolderKey, "MSINFO", FakeRegistry::text(Folder));
    f.programs.startable.insert(Tool);
    f.run();
    QCOMPARE(f.programs.started, Strings{Tool});
    QVERIFY(f.messages.shown.empty());
    // Found at once: neither the second key nor the file test is consulted.
    QCOMPARE(f.registry.openedPaths, Strings{CommandKey});
    QVERIFY(f.files.tested.empty());
    QVERIFY(f.registry.open.empty());
}

void tst_SysInfoLauncher::commandThatCannotStartGivesTheMessageOnly_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<std::string>("started");
    // No case here fills startable, so the one attempt recorded is a failed one.
    QTest::newRow("names no program") << int(Registry::TextType) << Tool;
    // Found, but of another type: the command stays empty and nothing can start.
    QTest::newRow("expandable text") << int(Registry::ExpandableTextType) << std::string();
}

void tst_SysInfoLauncher::commandThatCannotStartGivesTheMessageOnly()
{
    QFETCH(int, type);
    QFETCH(std::string, started);
    Fixture f;
    FakeRegistry::Value value = FakeRegistry::text(Tool);
    // Only the type changes; the data stays the text of the tool's path.
    value.type = static_cast<std::uint32_t>(type);
    f.registry.set(CommandKey, "PATH", value);
    f.registry.set(FolderKey, "MSINFO", FakeRegistry::text(Folder));
    // The folder way is fully laid out and would find the tool. That the launcher still opens only
    // the command key shows that a found command is final, even when it is useless.
    f.files.plainFiles.insert(Folder + "\\MSINFO32.EXE");
    f.run();
    // An empty string in the data row stands for no attempt at all, not for an attempt with an
    // empty command.
    QCOMPARE(f.programs.started, started.empty() ? Strings{} : Strings{started});
    QCOMPARE(f.messages.shown, Strings{Message});
    QCOMPARE(f.registry.openedPaths, Strings{CommandKey});
}

void tst_SysInfoLauncher::folderGivesTheQuotedTool_data()
{
    QTest::addColumn<std::string>("folder");
    QTest::addColumn<std::string>("path");
    QTest::newRow("folder") << Folder << Folder + "\\MSINFO32.EXE";
    // The separator is added without looking at the folder's last character, so "MSInfo\" leads to
    // "MSInfo\\MSINFO32.EXE" with two backslashes.
    QTest::newRow("folder ending in a backslash") << Folder + "\\" << Folder + "\\\\MSINFO32.EXE";
}

void tst_SysInfoLauncher::folderGivesTheQuotedTool()
{
    QFETCH(std::string, folder);
    QFETCH(std::string, path);
    Fixture f;
    f.registry.set(FolderKey, "MSINFO", FakeRegistry::text(folder));
    f.files.plainFiles.insert(path);
    f.programs.startable.insert('"' + path + '"');
    f.run();
    // The file test gets the bare path; the quotes are added only for the start, because the path
    // contains blanks.
    QCOMPARE(f.files.tested, Strings{path});
    QCOMPARE(f.programs.started, Strings{'"' + path + '"'});
    QVERIFY(f.messages.shown.empty());
    QCOMPARE(f.registry.openedPaths, (Strings{CommandKey, FolderKey}));
    QVERIFY(f.registry.open.empty());
}

void tst_SysInfoLauncher::folderWithoutTheToolGivesTheMessageOnce_data()
{
    QTest::addColumn<bool>("folderKnown");
    QTest::newRow("folder without the tool") << true;
    QTest::newRow("neither value") << false;
}

void tst_SysInfoLauncher::folderWithoutTheToolGivesTheMessageOnce()
{
    QFETCH(bool, folderKnown);
    Fixture f;
    // Without this value the second lookup fails too, and the file test has no folder to work on.
    if (folderKnown)
        f.registry.set(FolderKey, "MSINFO", FakeRegistry::text(Folder));
    f.run();
    QVERIFY(f.programs.started.empty());
    // Two failed steps must not add up to two messages.
    QCOMPARE(f.messages.shown, Strings{Message});
    QVERIFY(f.registry.open.empty());
}

void tst_SysInfoLauncher::unreadableValueGivesTheMessage()
{
    Fixture f;
    // 1024 bytes with no closing zero. Folder and tool are in place, yet nothing may be started:
    // this value ends the search instead of passing it on to the folder.
    f.registry.set(CommandKey, "PATH", {Registry::TextType, std::vector<unsigned char>(1024, 'A')});
    f.registry.set(FolderKey, "MSINFO", FakeRegistry::text(Folder));
    f.files.plainFiles.insert(Folder + "\\MSINFO32.EXE");
    f.run();
    QVERIFY(f.programs.started.empty());
    QCOMPARE(f.messages.shown, Strings{Message});
    // No key may stay open, even when reading its value failed.
    QVERIFY(f.registry.open.empty());
}

void tst_SysInfoLauncher::noRegistryGivesTheMessage()
{
#ifdef _WIN32
    // Leaves the test here, since the result would depend on what the machine's registry holds.
    QSKIP("Windows has a registry of its own");
#endif
    SystemRegistry registry;
    FakeFiles files;
    FakeStarter programs;
    FakeMessages messages;
    SysInfoLauncher(registry, files, programs, messages).StartSysInfo();
    QVERIFY(programs.started.empty());
    QCOMPARE(messages.shown, Strings{Message});
}

QTEST_GUILESS_MAIN(tst_SysInfoLauncher)
#include "tst_sysinfolauncher.moc"
