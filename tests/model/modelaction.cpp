/*
 * Makes the random steps of a model test and words them for a reader. An action is only a weighted
 * kind and two raw numbers; resolve turns these into names, answers, contents or a fault by what
 * the reference model holds at that moment. The numbers are reduced by remainders to the choices
 * at hand, so an action can be resolved against any state of the model. A step that finds nothing
 * to act on is marked as skipped, and describe gives the text for either sort.
 */
#include "modelaction.h"

#include "modelnames.h"
#include "printable.h"
#include "referencemodel.h"
#include "support/faultysystemcalls.h"

#include <array>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Stems and endings the random names are made of, as the bytes a disk holds:
// numbers that sort by value, case twins, blanks, accents, other scripts, a
// character beyond the Basic Multilingual Plane, and names that are not
// valid UTF-8 (the byte 0xFF beside a real U+FFFD that a lossy decoding would
// turn it into, a lone continuation byte, an overlong slash).
const std::array Stems{"a"_ba,
                       "A"_ba,
                       "b"_ba,
                       "img2"_ba,
                       "img10"_ba,
                       "img02"_ba,
                       "Photo"_ba,
                       "\xc3\xbc"
                       "ber"_ba,
                       "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"_ba,
                       "a b"_ba,
                       "10"_ba,
                       "9"_ba,
                       "x\xf0\x9f\x98\x80"_ba,
                       "bad\xff"_ba,
                       "bad\xef\xbf\xbd"_ba,
                       "lone\x80"_ba,
                       "over\xc0\xaf"_ba};
// With ".jpeg" the last four characters are "jpeg", so the dot belongs to the part a rename
// replaces.
const std::array Endings{".png"_ba, ".jpg"_ba, ".jpeg"_ba, ".PNG"_ba, ""_ba};
// "sub" is the folder that added files and opened paths go into. "b.jpeg" is also a name poolName
// can give, so a file and a folder may compete for it.
const std::array FolderNames{"sub"_ba, "dir.png"_ba, "dir.jpg"_ba, "b.jpeg"_ba};
// The errors a disk gives.
const std::array FaultErrors{ENOSPC, EACCES, ENOENT, EIO, EINTR, EXDEV};

// The remainder picks one of 17 stems and the quotient one of 5 endings, 85 names in all: 20 gives
// stem 3 and ending 1, "img2.jpg".
QByteArray poolName(std::uint32_t n)
{
    return Stems[n % Stems.size()] + Endings[(n / Stems.size()) % Endings.size()];
}

// A stem as the user types it, in the text the program shows for its bytes.
QString typedStem(std::uint32_t n)
{
    return ModelNames::decode(Stems[n % Stems.size()]);
}

// Without a slash lastIndexOf gives -1, and the whole path is the name.
QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The files directly in a folder below the model's root, hidden ones or the others.
std::vector<QByteArray> filesIn(const ReferenceModel &model, const QByteArray &folder, bool hidden)
{
    std::vector<QByteArray> found;
    for (const auto &[path, file] : model.disk.files) {
        // The parent must equal the folder exactly, so "pics/sub/a.png" is not among the files of
        // "pics". A path without a slash has the empty parent.
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray parent = slash < 0 ? QByteArray() : path.left(slash);
        const QByteArray name = path.mid(slash + 1);
        if (parent == folder && name.startsWith('.') == hidden)
            found.push_back(path);
    }
    return found;
}

// Follows the map's sorted order, so the same number picks the same file whenever the model holds
// the same paths.
std::vector<QByteArray> allFiles(const ReferenceModel &model)
{
    std::vector<QByteArray> found;
    for (const auto &[path, file] : model.disk.files)
        found.push_back(path);
    return found;
}

// The list must not be empty, as the remainder would divide by zero. Returns a copy, which stays
// valid after a temporary list is gone.
template <typename List> auto pickFrom(const List &list, std::uint32_t n)
{
    return list[n % list.size()];
}

// Counts a surrogate pair as one character, so the result may be longer than four units: an emoji
// followed by "png" is kept whole as five. A shorter path comes back entire.
QString lastFour(const QString &path)
{
    qsizetype start = path.size();
    for (int counted = 0; counted < 4 && start > 0; ++counted) {
        --start;
        if (start > 0 && path.at(start).isLowSurrogate() && path.at(start - 1).isHighSurrogate())
            --start;
    }
    return path.mid(start);
}

// An answer so that the new name, with the four characters the rename keeps, is length bytes long.
QString answerOfLength(const QString &oldPath, qsizetype length)
{
    // Each 'n' is one byte in UTF-8, while the kept characters may take more. With ".png" kept, a
    // length of 255 needs 251 of them.
    return QString(length - lastFour(oldPath).toUtf8().size(), u'n');
}

// An answer that makes the new name equal an existing name ending in the same four
// characters, when there is one.
QString answerNaming(const std::vector<QByteArray> &names, const QString &oldPath, std::uint32_t n)
{
    const QString kept = lastFour(oldPath);
    std::vector<QString> fitting;
    for (const QByteArray &path : names) {
        const QString text = ModelNames::decode(nameOf(path));
        // Only longer names fit, so the answer is never empty: if ".png" is kept, an existing
        // "a.png" gives the answer "a".
        if (text.size() > kept.size() && text.endsWith(kept))
            fitting.push_back(text.chopped(kept.size()));
    }
    // The file being renamed may itself be among the names, and then the answer is its own stem.
    return fitting.empty() ? typedStem(n) : pickFrom(fitting, n);
}

// The serial number in front tells the contents of different steps apart even when n is the same.
// Up to 2999 filler bytes follow, seeded with n so that a repeated run writes the same ones.
QByteArray contents(int serial, std::uint32_t n)
{
    QByteArray bytes = "contents " + QByteArray::number(serial) + '\n';
    std::mt19937 fill(n);
    const auto size = static_cast<qsizetype>(n % 3000);
    for (qsizetype i = 0; i < size; ++i)
        bytes.append(static_cast<char>(fill()));
    return bytes;
}

// Pick chooses the sort of answer and n the name within it. The model must have a current file;
// resolve asks only then.
QString renameAnswer(const ReferenceModel &model, std::uint32_t pick, std::uint32_t n)
{
    const QString oldPath = model.CurrentFile;
    const qsizetype slash = oldPath.lastIndexOf(u'/');
    // In a name shorter than four characters the kept part reaches into the folder: for "/pics/ab"
    // it is "s/ab". The minimum chops no more than the name itself, which leaves an empty stem.
    QString ownStem = oldPath.mid(slash + 1).chopped(
        std::min(lastFour(oldPath).size(), oldPath.size() - slash - 1));
    const QByteArray here = model.folderEntry();
    const std::vector<QByteArray> names = filesIn(model, here, false);
    std::vector<QByteArray> folders;
    for (const QByteArray &path : model.disk.folders) {
        // Takes folders at any depth below this one; answerNaming looks only at their last part.
        if (path.startsWith(here + '/'))
            folders.push_back(path);
    }
    // Twenty equal slots, where several labels on one answer raise its share: a plain stem gets
    // three of them.
    switch (pick % 20) {
    case 0:
    case 1:
    case 2:
        return typedStem(n);
    case 3:
        // Kept bytes that together read as another character: no name has that text.
        return QString(QChar(char16_t(0xDCE2))) + QChar(char16_t(0xDC82)) + QChar(char16_t(0xDCAC));
    case 4:
    case 5:
        return answerNaming(names, oldPath, n);
    case 6:
        // Leads back to the file's own present name.
        return ownStem;
    case 7:
        // The same file again, but under a path that differs as text.
        return u"./"_s + ownStem;
    case 8:
        return {};
    case 9:
        return u"   "_s;
    case 10:
        return u"."_s;
    case 11:
        return u".."_s;
    case 12:
        return u"/"_s;
    case 13:
        // A zero character inside the answer, where a path passed as a C string would end early.
        return u"a"_s + QChar(QChar::Null) + u"b"_s;
    case 14:
        return u"line\nbreak"_s;
    case 15:
        // 255 bytes is the longest name that common Linux file systems take, and the next case is
        // one byte over.
        return answerOfLength(oldPath, 255);
    case 16:
        return answerOfLength(oldPath, 256);
    case 17:
        // Aims at a folder's name: for a file ending in ".png", the folder "dir.png" gives the
        // answer "dir".
        return answerNaming(folders, oldPath, n);
    case 18:
        // Names a sub-folder that may or may not exist, depending on the steps before.
        return u"sub/"_s + typedStem(n);
    default:
        // FolderNames has no "nowhere", so this points into a folder that MakeFolder does not
        // make.
        return u"nowhere/"_s + typedStem(n);
    }
}

// Model paths start at the root and already contain the folder's name, so they are joined to root;
// bare names are joined to folder.
QString openChoice(const ReferenceModel &model, std::uint32_t pick, std::uint32_t n)
{
    QString folder = model.folder + u'/';
    const QString root = model.root + u'/';
    const QByteArray here = model.folderEntry();
    const std::vector<QByteArray> listed = filesIn(model, here, false);
    switch (pick % 10) {
    case 0:
    case 1:
    case 2:
    case 3:
        // Four choices in ten open a visible file that exists. An empty folder falls back to a
        // pool name, as pickFrom needs a list with something in it.
        return listed.empty() ? folder + ModelNames::decode(poolName(n))
                              : root + ModelNames::decode(pickFrom(listed, n));
    case 4: {
        const std::vector<QByteArray> hidden = filesIn(model, here, true);
        return hidden.empty() ? folder + u".hidden"_s
                              : root + ModelNames::decode(pickFrom(hidden, n));
    }
    case 5: {
        const std::vector<QByteArray> inSub = filesIn(model, here + "/sub", false);
        return inSub.empty() ? folder + u"sub/"_s + ModelNames::decode(poolName(n))
                             : root + ModelNames::decode(pickFrom(inSub, n));
    }
    case 6:
        // Taken without a look at the model, so the file may well not exist.
        return folder + ModelNames::decode(poolName(n));
    case 7:
        // The folder itself, ending in a slash; the next case names a sub-folder without one.
        return folder;
    case 8:
        return folder + u"sub"_s;
    default:
        return {};
    }
}

} // namespace

ModelAction ModelAction::random(std::mt19937_64 &random)
{
    // Weights: mostly steps and commands, now and then a change behind the program's back.
    static constexpr std::array<std::pair<Kind, int>, KindCount> Weights{{{Space, 12},
                                                                          {Backspace, 6},
                                                                          {Tick, 4},
                                                                          {Delete, 8},
                                                                          {Rename, 12},
                                                                          {Open, 6},
                                                                          {Fault, 10},
                                                                          {AddFile, 5},
                                                                          {RemoveFile, 2},
                                                                          {ReplaceFile, 2},
                                                                          {MakeReadOnly, 2},
                                                                          {MakeWritable, 2},
                                                                          {MakeFolder, 1},
                                                                          {PutNoFile, 2},
                                                                          {RemoveFolder, 1},
                                                                          {RemakeFolder, 1}}};
    // Summed from the table, so a weight can change without another edit. The weights now add up
    // to 76, and roll lies between 0 and 75.
    int total = 0;
    for (const auto &weight : Weights)
        total += weight.second;
    auto roll = static_cast<int>(random() % static_cast<std::uint64_t>(total));
    ModelAction action;
    // Each kind owns as many values of roll as its weight. A roll of 20 passes Space (8 left) and
    // Backspace (2 left) and stops at Tick, whose weight is 4.
    for (const auto &[kind, weight] : Weights) {
        if (roll < weight) {
            action.kind = kind;
            break;
        }
        roll -= weight;
    }
    // Drawn in separate statements, which fixes their order, so one seed gives the same actions
    // again.
    action.pick = static_cast<std::uint32_t>(random());
    action.detail = static_cast<std::uint32_t>(random());
    return action;
}

// Up to seven files and then up to two folders. Values in braces are evaluated from left to right,
// so pick is drawn before detail here as well.
std::vector<ModelAction> ModelAction::randomSetup(std::mt19937_64 &random)
{
    std::vector<ModelAction> setup;
    const auto files = static_cast<int>(random() % 8);
    setup.reserve(static_cast<std::size_t>(files));
    for (int i = 0; i < files; ++i)
        setup.push_back(
            {AddFile, static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random())});
    const auto folders = static_cast<int>(random() % 3);
    for (int i = 0; i < folders; ++i)
        setup.push_back({MakeFolder, static_cast<std::uint32_t>(random()),
                         static_cast<std::uint32_t>(random())});
    return setup;
}

// Only reads the model. The names depend on its present state, so an action must be resolved after
// the steps before it have been applied to the model.
ModelStep ModelStep::resolve(ModelAction action, const ReferenceModel &model, int serial)
{
    ModelStep step;
    step.kind = action.kind;
    // The lowest bit is the yes or no. Rename shifts it out before choosing a name, so that the
    // two choices do not depend on each other.
    step.yes = (action.detail & 1) != 0;
    switch (action.kind) {
    case ModelAction::Rename:
        // Without a current file the text stays empty, since renameAnswer would have no old name
        // to work from.
        if (!model.CurrentFile.isEmpty())
            step.text = renameAnswer(model, action.pick, action.detail >> 1);
        break;
    case ModelAction::Open:
        step.text = openChoice(model, action.pick, action.detail);
        break;
    case ModelAction::AddFile: {
        // Mostly into the folder itself, now and then hidden or into a sub-folder.
        const std::uint32_t where = action.pick % 8;
        // The remainder is used up by the place, so the name comes from the quotient: 161 gives
        // place 1 and name 20, "sub/img2.jpg".
        QByteArray name = poolName(action.pick / 8);
        if (where == 0)
            name.prepend('.');
        else if (where == 1)
            name.prepend("sub/");
        step.relative = model.folderEntry() + '/' + name;
        step.bytes = contents(serial, action.detail);
        // A name already taken by anything is left alone, so adding never overwrites; changing an
        // existing file is for ReplaceFile.
        step.skip = model.entry(step.relative) != ReferenceModel::Entry::Missing;
        break;
    }
    case ModelAction::MakeFolder:
        step.relative = model.folderEntry() + '/' + pickFrom(FolderNames, action.pick);
        step.skip = model.entry(step.relative) != ReferenceModel::Entry::Missing;
        break;
    case ModelAction::RemoveFile:
    case ModelAction::ReplaceFile:
    case ModelAction::MakeReadOnly:
    case ModelAction::MakeWritable:
    case ModelAction::PutNoFile: {
        // Takes files at any depth, hidden ones too. The empty case must be caught before pickFrom
        // divides by the list's size.
        const std::vector<QByteArray> files = allFiles(model);
        step.skip = files.empty();
        if (!step.skip)
            step.relative = pickFrom(files, action.pick);
        step.bytes = contents(serial, action.detail);
        // The same number, 0 to 2, picks the wording in describe, so the order of the two must
        // agree.
        step.noFile = static_cast<NoFile>(action.detail % 3);
        break;
    }
    case ModelAction::Fault:
        // Half of them count calls of every kind, the others calls of one kind.
        // A disk says ENOENT only of a name that is not there, so it never
        // answers a look at an existing file's metadata with it: that error is
        // given to the calls that make, open, move or remove a name.
        step.faultError = pickFrom(FaultErrors, action.detail);
        if (step.faultError == ENOENT) {
            static constexpr std::array NamingCalls{
                FaultySystemCalls::Open,   FaultySystemCalls::MakeTemporary,
                FaultySystemCalls::Rename, FaultySystemCalls::RenameNoReplace,
                FaultySystemCalls::Link,   FaultySystemCalls::Unlink};
            step.faultCall = pickFrom(NamingCalls, action.pick);
            // The first or second such call fails: a pick of 13 gives entry 1, MakeTemporary, and
            // 13 / 8 = 1 makes it the second.
            step.faultNth = 1 + static_cast<int>((action.pick / 8) % 2);
        } else if (action.pick % 2 == 0) {
            step.faultCall = FaultySystemCalls::Any;
            // Pick is even here, so it is halved first. The count runs from 1 to 16: a pick of 10
            // fails the sixth call.
            step.faultNth = 1 + static_cast<int>((action.pick / 2) % 16);
        } else {
            // The remainder stays below Any, so a single kind is named and never Any itself. The
            // count runs from 1 to 4.
            step.faultCall = static_cast<int>((action.pick / 2) % FaultySystemCalls::Any);
            step.faultNth = 1 + static_cast<int>((action.pick / 32) % 4);
        }
        break;
    case ModelAction::RemoveFolder:
        step.relative = model.folderEntry();
        // Removing needs the folder in the model and re-making needs it gone, so of the two just
        // one has something to do at a time.
        step.skip = !model.disk.folders.contains(step.relative);
        break;
    case ModelAction::RemakeFolder:
        step.relative = model.folderEntry();
        step.skip = model.disk.folders.contains(step.relative);
        break;
    // Space, Backspace, Tick and Delete need nothing beyond the kind and the yes or no.
    default:
        break;
    }
    return step;
}

QString ModelStep::describe(const QString &root) const
{
    // Indexed by kind, so the order here must be that of the Kind values.
    static const std::array<QString, ModelAction::KindCount> Names{u"Space"_s,
                                                                   u"Backspace"_s,
                                                                   u"slide-show tick"_s,
                                                                   u"Delete"_s,
                                                                   u"Rename"_s,
                                                                   u"Open"_s,
                                                                   u"fault"_s,
                                                                   u"add file"_s,
                                                                   u"remove file"_s,
                                                                   u"replace file"_s,
                                                                   u"make read-only"_s,
                                                                   u"make writable"_s,
                                                                   u"make folder"_s,
                                                                   u"put what is no file at"_s,
                                                                   u"remove the folder"_s,
                                                                   u"re-make the folder"_s};
    const QString &name = Names[kind];
    // Returns before the details, as a skipped step may have no path to show.
    if (skip)
        return name + u" (nothing to do)"_s;
    switch (kind) {
    case ModelAction::Rename:
        return name + u' ' + Printable::text(text) + (yes ? u", Yes"_s : u", No"_s);
    case ModelAction::Open: {
        QString shown = text;
        // Replaces the root, so that the wording does not change with the folder a run happens to
        // use.
        if (shown.startsWith(root))
            shown = u"<tmp>"_s + shown.mid(root.size());
        return name + u' ' + Printable::text(shown);
    }
    case ModelAction::Fault:
        // The GNU function strerrorname_np gives the symbol, such as ENOSPC, rather than a
        // sentence that depends on the language.
        return QStringLiteral("%1: call %2 (%3) from now fails with %4")
            .arg(name)
            .arg(faultNth)
            .arg(QLatin1String(
                FaultySystemCalls::name(static_cast<FaultySystemCalls::Call>(faultCall))))
            .arg(QLatin1String(strerrorname_np(faultError)));
    case ModelAction::AddFile:
    case ModelAction::ReplaceFile:
        return name + u' ' + Printable::bytes(relative) + u" ("_s + QString::number(bytes.size()) +
               u" bytes)"_s;
    case ModelAction::RemoveFile:
    case ModelAction::MakeReadOnly:
    case ModelAction::MakeWritable:
    case ModelAction::MakeFolder:
        return name + u' ' + Printable::bytes(relative);
    case ModelAction::PutNoFile:
        return name + u' ' + Printable::bytes(relative) + u": "_s +
               std::array{u"a FIFO"_s, u"a socket"_s, u"a folder"_s}[noFile];
    default:
        return name;
    }
}
