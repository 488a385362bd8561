#include "modelrun.h"
#include "platform/files/fileservice.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// A file service that says a delete worked without removing anything: a
// failure reported as success, which the model must catch.
class SilentlyFailingDelete : public FileService
{
public:
    Result DeleteFile(const QString &, bool) override { return Result::success(); }
};

} // namespace

// Random sequences of steps, commands and changes made behind the program's
// back, run on the real cursor, commands, listing and file service beside a
// reference model. The normal run tries a fixed set of sequences; a soak
// sets LUMORA_MODEL_SEQUENCES (how many), LUMORA_MODEL_SEED (the first seed;
// sequence i uses seed + i) and LUMORA_MODEL_LENGTH (the most actions in one).
class tst_BrowsingModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void programFollowsTheModel();
    void aFailureIsShrunkAndReplayed();

private:
    static std::uint64_t setting(const char *name, std::uint64_t otherwise);
    static QString report(const ModelSequence &failing, const ModelRun::FileServiceFactory &files,
                          int length);
};

QString tst_BrowsingModel::report(const ModelSequence &failing,
                                  const ModelRun::FileServiceFactory &files, int length)
{
    const ModelSequence shrunk = ModelRun::shrink(failing, files);
    return QStringLiteral("Seed %1 (%2 actions) fails; shrunk to %3 actions:\n%4"
                          "Replay: LUMORA_MODEL_SEED=%1 LUMORA_MODEL_SEQUENCES=1 "
                          "LUMORA_MODEL_LENGTH=%5")
        .arg(failing.seed)
        .arg(failing.actions.size())
        .arg(shrunk.actions.size())
        .arg(ModelRun::run(shrunk, files).transcript)
        .arg(length);
}

std::uint64_t tst_BrowsingModel::setting(const char *name, std::uint64_t otherwise)
{
    bool ok = false;
    const qulonglong value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : otherwise;
}

void tst_BrowsingModel::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_BrowsingModel::programFollowsTheModel()
{
    const std::uint64_t first = setting("LUMORA_MODEL_SEED", 1);
    const std::uint64_t count = setting("LUMORA_MODEL_SEQUENCES", 2000);
    const auto length = static_cast<int>(setting("LUMORA_MODEL_LENGTH", 60));
    qint64 actions = 0;
    qint64 faulted = 0;
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        const ModelSequence sequence = ModelSequence::random(seed, length);
        const ModelOutcome outcome = ModelRun::run(sequence);
        if (outcome.failed)
            QFAIL(qPrintable(report(sequence, {}, length)));
        actions += outcome.actionsRun;
        faulted += outcome.commandsFaulted;
    }
    qInfo("%llu sequences from seed %llu: %lld actions, %lld commands met a failing call",
          static_cast<unsigned long long>(count), static_cast<unsigned long long>(first), actions,
          faulted);
}

void tst_BrowsingModel::aFailureIsShrunkAndReplayed()
{
    const ModelRun::FileServiceFactory faulty = [](SystemCalls &) {
        return std::make_unique<SilentlyFailingDelete>();
    };
    std::uint64_t seed = 1;
    while (!ModelRun::run(ModelSequence::random(seed, 60), faulty).failed)
        QVERIFY2(++seed < 100, "no sequence caught a delete that removes nothing");
    const ModelSequence failing = ModelSequence::random(seed, 60);
    const ModelSequence shrunk = ModelRun::shrink(failing, faulty);
    const ModelOutcome outcome = ModelRun::run(shrunk, faulty);
    QVERIFY(outcome.failed);
    // Showing a file takes a step and deleting or renaming it another (a
    // rename removes the old name the same way); little else should remain.
    QVERIFY2(shrunk.actions.size() <= 3, qPrintable(outcome.transcript));
    QVERIFY2(shrunk.setup.size() <= 1, qPrintable(outcome.transcript));
    QVERIFY2(outcome.transcript.contains(QStringLiteral("Delete")) ||
                 outcome.transcript.contains(QStringLiteral("Rename")),
             qPrintable(outcome.transcript));
    QVERIFY(report(failing, faulty, 60).contains(QStringLiteral("LUMORA_MODEL_SEED=%1").arg(seed)));
}

QTEST_MAIN(tst_BrowsingModel)
#include "tst_browsingmodel.moc"
