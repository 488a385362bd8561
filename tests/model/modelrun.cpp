#include "modelrun.h"

#include "app/frmmain.h"
#include "folderstate.h"
#include "platform/files/fileservice.h"
#include "printable.h"
#include "referencemodel.h"
#include "support/fakebrowser.h"
#include "support/fakedialogs.h"
#include "support/faultysystemcalls.h"
#include "support/folderfixture.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimerEvent>
#include <cstdio>
#include <ftw.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The real program: the main window over the stand-in view, dialogs answered
// by the test, and the real file service on a real folder.
class RealProgram
{
public:
    RealProgram(const QString &folder, const ModelRun::FileServiceFactory &makeFiles)
        : files(makeFiles ? makeFiles(calls) : std::make_unique<FileService>(calls))
    {
        window = std::make_unique<frmmain>(
            [this](QWidget *parent) { return view = new FakeBrowser(parent); }, dialogs, *files);
        // As if the program had been started in the folder.
        window->listing().setPath(folder);
        open = window->findChild<QAction *>(u"mnuFileOpen"_s);
        renam = window->findChild<QAction *>(u"renam"_s);
        delt = window->findChild<QAction *>(u"delt"_s);
        // The slide show runs throughout; its ticks are delivered by the runner.
        window->findChild<QAction *>(u"ossw"_s)->trigger();
    }

    void apply(const ModelStep &step)
    {
        switch (step.kind) {
        case ModelAction::Space:
            window->Form_KeyPress(32);
            break;
        case ModelAction::Backspace:
            window->Form_KeyPress(8);
            break;
        case ModelAction::Tick: {
            QTimerEvent tick(window->slideShowTimer().timerId());
            QCoreApplication::sendEvent(&window->slideShowTimer(), &tick);
            break;
        }
        case ModelAction::Delete:
            delt->trigger();
            break;
        case ModelAction::Rename:
            dialogs.inputAnswer = step.text;
            dialogs.yesAnswer = step.yes;
            renam->trigger();
            break;
        case ModelAction::Open:
            dialogs.openAnswer = step.text;
            open->trigger();
            break;
        case ModelAction::Fault:
            calls.failNext(static_cast<FaultySystemCalls::Call>(step.faultCall), step.faultNth,
                           step.faultError);
            break;
        default:
            break;
        }
    }

    FakeDialogs dialogs;
    FaultySystemCalls calls;
    std::unique_ptr<FileService> files;
    FakeBrowser *view = nullptr;
    std::unique_ptr<frmmain> window;
    QAction *open = nullptr;
    QAction *renam = nullptr;
    QAction *delt = nullptr;
};

// Where the sequences' folders go. A memory file system where there is one:
// the model checks names and bytes, not durability, and each rename's sync
// to a disk costs more than everything else a sequence does.
QString scratchFolder()
{
    const QFileInfo memory(u"/dev/shm"_s);
    return memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
}

bool isOutside(ModelAction::Kind kind)
{
    return kind >= ModelAction::AddFile;
}

// Removes a folder and everything in it, by the bytes of the names.
void removeTree(const QByteArray &path)
{
    nftw(
        path.constData(),
        [](const char *entry, const struct stat *, int, FTW *) { return remove(entry); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// Leaves a socket at the path, as a program that served there and has ended
// does: bound, never listened on, closed. False when the path is too long
// for one.
bool makeSocket(const QByteArray &path)
{
    const int fd = FolderFixture::boundSocket(path);
    return fd >= 0 && close(fd) == 0;
}

// A change another program makes, on the real folder.
void changeDisk(const ModelStep &step, const QByteArray &root, const QByteArray &staging)
{
    const QByteArray path = root + '/' + step.relative;
    // By the names' bytes throughout: not every name is valid UTF-8.
    using FolderFixture::write;
    switch (step.kind) {
    case ModelAction::AddFile:
        write(path, step.bytes);
        break;
    case ModelAction::RemoveFile:
        unlink(path.constData());
        break;
    case ModelAction::ReplaceFile:
        // Written elsewhere and moved over the old file, as an editor saves.
        if (write(staging, step.bytes))
            rename(staging.constData(), path.constData());
        break;
    case ModelAction::MakeReadOnly:
        chmod(path.constData(), 0444);
        break;
    case ModelAction::MakeWritable:
        chmod(path.constData(), 0644);
        break;
    case ModelAction::MakeFolder:
        mkdir(path.constData(), 0755);
        break;
    case ModelAction::PutNoFile:
        unlink(path.constData());
        if (step.noFile == ModelStep::Folder)
            mkdir(path.constData(), 0755);
        else if (step.noFile != ModelStep::Socket || !makeSocket(path))
            mkfifo(path.constData(), 0644);
        break;
    case ModelAction::RemoveFolder:
        removeTree(path);
        break;
    case ModelAction::RemakeFolder:
        mkdir(path.constData(), 0755);
        break;
    default:
        break;
    }
}

// The same change, on the model's files.
void changeModel(const ModelStep &step, FolderState &disk)
{
    switch (step.kind) {
    case ModelAction::AddFile:
    case ModelAction::ReplaceFile:
        disk.files[step.relative] = {step.bytes, false};
        break;
    case ModelAction::RemoveFile:
        disk.files.erase(step.relative);
        break;
    case ModelAction::MakeReadOnly:
    case ModelAction::MakeWritable:
        disk.files[step.relative].readOnly = step.kind == ModelAction::MakeReadOnly;
        break;
    case ModelAction::MakeFolder:
    case ModelAction::RemakeFolder:
        disk.folders.insert(step.relative);
        break;
    case ModelAction::PutNoFile:
        disk.files.erase(step.relative);
        if (step.noFile == ModelStep::Folder)
            disk.folders.insert(step.relative);
        else
            disk.others.insert(step.relative);
        break;
    case ModelAction::RemoveFolder: {
        const QByteArray below = step.relative + '/';
        std::erase_if(disk.files, [&](const auto &file) { return file.first.startsWith(below); });
        std::erase_if(disk.folders, [&](const QByteArray &path) { return path.startsWith(below); });
        std::erase_if(disk.others, [&](const QByteArray &path) { return path.startsWith(below); });
        disk.folders.erase(step.relative);
        break;
    }
    default:
        break;
    }
}

template <typename T> QString differs(const char *what, const T &real, const T &model)
{
    if (real == model)
        return {};
    return QStringLiteral("%1: the program has %2, the model %3")
        .arg(QLatin1String(what), Printable::text(QVariant::fromValue(real).toString()),
             Printable::text(QVariant::fromValue(model).toString()));
}

// Where the program and the model first differ, or the empty text.
QString compare(const RealProgram &real, const ReferenceModel &model, const QByteArray &root)
{
    const PictureCursor &cursor = real.window->cursor();
    const FolderListing &listing = real.window->listing();
    QStringList names;
    for (qint64 i = 0; i < listing.ListCount(); ++i)
        names.append(listing.List(i));
    const QString lastAddress =
        real.view->requests.isEmpty() ? QString() : real.view->requests.last();
    const QString checks[] = {
        differs("CurrentIndex", cursor.CurrentIndex, model.CurrentIndex),
        differs("CurrentFile", cursor.CurrentFile, model.CurrentFile),
        differs("CurrentFolder", cursor.CurrentFolder, model.CurrentFolder),
        differs("the listing's folder", listing.Path(), model.listingPath),
        differs("the listing", names.join(u" | "_s), model.listing.join(u" | "_s)),
        differs("navigations", real.view->requests.size(), qsizetype(model.navigations)),
        differs("the address shown", lastAddress, model.lastAddress),
        differs("the caption", real.window->windowTitle(), model.caption),
        differs("messages", real.dialogs.messages.size(), qsizetype(model.messages)),
        differs("input boxes", real.dialogs.prompts.size(), qsizetype(model.prompts)),
        differs("replace questions", real.dialogs.questions.size(), qsizetype(model.questions)),
    };
    for (const QString &check : checks) {
        if (!check.isEmpty())
            return check;
    }
    const FolderState disk = FolderState::read(root);
    if (disk != model.disk)
        return u"the files: "_s + FolderState::difference(model.disk, disk);
    return {};
}

void predict(ReferenceModel &model, const ModelStep &step)
{
    switch (step.kind) {
    case ModelAction::Space:
    case ModelAction::Tick:
        model.space();
        break;
    case ModelAction::Backspace:
        model.backspace();
        break;
    case ModelAction::Delete:
        model.deletePicture();
        break;
    case ModelAction::Rename:
        model.rename(step.text, step.yes);
        break;
    case ModelAction::Open:
        model.open(step.text);
        break;
    default:
        break;
    }
}

// Whether the disk refused to remove a name every time the command tried:
// the copy removes its temporary file once more after a failure, and can do
// no more when the second removal fails too.
bool removalsRefused(const RealProgram &real, std::size_t faultsBefore)
{
    int refused = 0;
    for (std::size_t i = faultsBefore; i < real.calls.failed.size(); ++i) {
        const auto place = static_cast<std::size_t>(real.calls.failed[i] - 1);
        refused += real.calls.log[place] == FaultySystemCalls::Unlink ? 1 : 0;
    }
    return refused >= 2;
}

// What a Delete or Rename that a failing system call stopped may leave: the
// state before it, the user told once, and for a rename the new name either
// as it was or holding the whole copy; the old file intact in every case. A
// temporary file stays only where the disk refused each try to remove it.
ReferenceModel stoppedByAFault(const ReferenceModel &before, const ReferenceModel &normal,
                               const ModelStep &step, const RealProgram &real,
                               const QByteArray &root, bool temporaryMayStay)
{
    ReferenceModel stopped = before;
    stopped.prompts = normal.prompts;
    // A failure before the copy learns that the new name is taken spares the
    // replace question; one while it looks whether the new name is the file
    // itself brings it on. No to it ends the command without a word.
    const auto asked = static_cast<int>(real.dialogs.questions.size());
    stopped.questions = std::clamp(asked, before.questions, before.questions + 1);
    const bool declined = stopped.questions > before.questions && !step.yes;
    stopped.messages = before.messages + (declined ? 0 : 1);
    if (step.kind != ModelAction::Rename)
        return stopped;
    const std::optional<QByteArray> source = before.relative(before.CurrentFile);
    const std::optional<QByteArray> destination = before.renameDestination(step.text);
    if (!source || !destination || !before.disk.files.contains(*source))
        return stopped;
    const FolderState disk = FolderState::read(root);
    const auto copied = disk.files.find(*destination);
    if (copied != disk.files.end() && copied->second == before.disk.files.at(*source))
        stopped.disk.files[*destination] = copied->second;
    if (temporaryMayStay) {
        for (const auto &[path, file] : disk.files) {
            if (path.mid(path.lastIndexOf('/') + 1).startsWith(".lumora-copy-") &&
                !before.disk.files.contains(path))
                stopped.disk.files[path] = file;
        }
    }
    return stopped;
}

bool stillFails(const ModelSequence &candidate, const ModelRun::FileServiceFactory &files)
{
    return ModelRun::run(candidate, files).failed;
}

// Leaves out ever smaller runs of one list for as long as the sequence still fails.
void shrinkList(ModelSequence &sequence, std::vector<ModelAction> ModelSequence::*list,
                const ModelRun::FileServiceFactory &files)
{
    for (std::size_t chunk = std::max<std::size_t>((sequence.*list).size() / 2, 1); chunk >= 1;) {
        bool removed = false;
        for (std::size_t start = 0; start < (sequence.*list).size();) {
            ModelSequence candidate = sequence;
            auto &items = candidate.*list;
            const auto from = items.begin() + static_cast<std::ptrdiff_t>(start);
            items.erase(from,
                        from + static_cast<std::ptrdiff_t>(std::min(chunk, items.size() - start)));
            if (stillFails(candidate, files)) {
                sequence = std::move(candidate);
                removed = true;
            } else {
                start += chunk;
            }
        }
        if (!removed) {
            if (chunk == 1)
                break;
            chunk /= 2;
        }
    }
}

} // namespace

ModelSequence ModelSequence::random(std::uint64_t seed, int maxLength)
{
    std::mt19937_64 random(seed);
    ModelSequence sequence;
    sequence.seed = seed;
    sequence.setup = ModelAction::randomSetup(random);
    const auto length = 1 + static_cast<int>(random() % static_cast<std::uint64_t>(maxLength));
    for (int i = 0; i < length; ++i)
        sequence.actions.push_back(ModelAction::random(random));
    return sequence;
}

namespace ModelRun {

ModelOutcome run(const ModelSequence &sequence, const FileServiceFactory &files)
{
    ModelOutcome outcome;
    const QTemporaryDir dir(scratchFolder() + u"/lumora-model-XXXXXX"_s);
    const QString folder = dir.filePath(u"pics"_s);
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray staging = QFile::encodeName(dir.filePath(u"staging"_s));
    mkdir(QFile::encodeName(folder).constData(), 0755);
    // The temporary folder removes itself by text names, which miss those that are not UTF-8.
    const auto removeAll = qScopeGuard([&root] { removeTree(root); });

    // The setup is made before the program starts, so both begin from the same files.
    FolderState start;
    start.folders.insert("pics");
    ReferenceModel setupModel(dir.path(), folder, start);
    int serial = 0;
    for (const ModelAction &action : sequence.setup) {
        const ModelStep step = ModelStep::resolve(action, setupModel, ++serial);
        if (step.skip)
            continue;
        changeDisk(step, root, staging);
        changeModel(step, setupModel.disk);
        outcome.transcript += u"  start with "_s + step.describe(dir.path()) + u'\n';
    }

    RealProgram real(folder, files);
    ReferenceModel model(dir.path(), folder, setupModel.disk);
    if (const QString why = compare(real, model, root); !why.isEmpty()) {
        outcome.failed = true;
        outcome.transcript += u"  at the start: "_s + why + u'\n';
        return outcome;
    }
    // The errors of the faults armed for the next command.
    std::vector<int> armed;
    for (std::size_t i = 0; i < sequence.actions.size(); ++i) {
        const ModelStep step = ModelStep::resolve(sequence.actions[i], model, ++serial);
        outcome.transcript +=
            QStringLiteral("  %1. %2\n").arg(i + 1).arg(step.describe(dir.path()));
        if (step.skip)
            continue;
        ++outcome.actionsRun;
        QString why;
        if (isOutside(step.kind)) {
            changeDisk(step, root, staging);
            changeModel(step, model.disk);
            why = compare(real, model, root);
        } else {
            if (step.kind == ModelAction::Fault)
                armed.push_back(step.faultError);
            const ReferenceModel before = model;
            const std::size_t faultsBefore = real.calls.failed.size();
            real.apply(step);
            predict(model, step);
            why = compare(real, model, root);
            const bool commandEnds =
                step.kind == ModelAction::Delete || step.kind == ModelAction::Rename;
            if (commandEnds && real.calls.failed.size() > faultsBefore) {
                ++outcome.commandsFaulted;
                const int place = real.calls.failed.back();
                const auto call = real.calls.log[static_cast<std::size_t>(place - 1)];
                outcome.transcript += QStringLiteral("     (call %1, %2, failed)\n")
                                          .arg(place)
                                          .arg(QLatin1String(FaultySystemCalls::name(call)));
                // An interrupted call is made again, so the command ends as it would have.
                const bool interruptedOnly = std::all_of(armed.begin(), armed.end(),
                                                         [](int error) { return error == EINTR; });
                if (!why.isEmpty() && !interruptedOnly) {
                    const ReferenceModel stopped = stoppedByAFault(
                        before, model, step, real, root, removalsRefused(real, faultsBefore));
                    const QString unclean = compare(real, stopped, root);
                    if (unclean.isEmpty())
                        model = stopped;
                    why = unclean.isEmpty() ? QString()
                                            : why + u"; nor did it stop cleanly: "_s + unclean;
                }
            }
            if (commandEnds) {
                real.calls.clearFaults();
                armed.clear();
            }
        }
        if (!why.isEmpty()) {
            outcome.failed = true;
            outcome.failedAt = static_cast<qsizetype>(i);
            outcome.transcript += u"     then "_s + why + u'\n';
            if (!real.dialogs.messages.isEmpty())
                outcome.transcript += u"     last message: "_s +
                                      Printable::text(real.dialogs.messages.last()) + u'\n';
            return outcome;
        }
    }
    return outcome;
}

ModelSequence shrink(const ModelSequence &failing, const FileServiceFactory &files)
{
    ModelSequence shrunk = failing;
    const ModelOutcome first = run(shrunk, files);
    if (first.failedAt >= 0)
        shrunk.actions.resize(static_cast<std::size_t>(first.failedAt) + 1);
    shrinkList(shrunk, &ModelSequence::actions, files);
    shrinkList(shrunk, &ModelSequence::setup, files);
    return shrunk;
}

} // namespace ModelRun
