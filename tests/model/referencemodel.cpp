/*
 * Predicts what the program should show and leave on disk, using an in-memory folder state instead
 * of real files. Each command resolves text paths to byte paths below the root, changes that
 * state, then updates the index, listing, address and counters that the runner compares. The
 * listing is a snapshot: changes made to the disk from outside stay unseen until a command reads
 * the folder again.
 */
#include "referencemodel.h"

#include "modelnames.h"
#include "platform/files/naturalorder.h"

namespace {

QString folderPrefix(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The last four characters of a path, a character outside the Basic
// Multilingual Plane counting as one.
QString lastFour(const QString &path)
{
    // With "a.jpeg" this gives "jpeg", without the dot; a shorter path comes back whole.
    qsizetype start = path.size();
    for (int counted = 0; counted < 4 && start > 0; ++counted) {
        --start;
        if (start > 0 && path.at(start).isLowSurrogate() && path.at(start - 1).isHighSurrogate())
            --start;
    }
    return path.mid(start);
}

// The empty result stands for the root: "pics/a.jpg" gives "pics", and "pics" gives "".
QByteArray parentOf(const QByteArray &relative)
{
    const qsizetype slash = relative.lastIndexOf('/');
    return slash < 0 ? QByteArray() : relative.left(slash);
}

// Counted in encoded bytes, not in characters.
constexpr qsizetype NameMax = 255;

} // namespace

ReferenceModel::ReferenceModel(const QString &rootPath, const QString &startFolder,
                               FolderState initial)
    : disk(std::move(initial)), root(rootPath), folder(startFolder)
{
    listingPath = folder;
    listing = read(folder);
}

// Walks the path part by part against the model's folders. No value means outside the root,
// through something that is no folder, or a name without bytes. The last part itself need not
// exist, so new names resolve too.
std::optional<QByteArray> ReferenceModel::relative(const QString &path) const
{
    if (path == root)
        return QByteArray();
    if (!path.startsWith(root + u'/'))
        return std::nullopt;
    QByteArray normal;
    for (const QString &part : path.mid(root.size() + 1).split(u'/')) {
        if (part.isEmpty() || part == u'.')
            continue;
        // The folder ".." leaves must exist, or the system does not get through.
        if (entry(normal) != Entry::Folder)
            return std::nullopt;
        if (part == QStringLiteral("..")) {
            if (normal.isEmpty())
                return std::nullopt;
            normal = parentOf(normal);
            continue;
        }
        const std::optional<QByteArray> bytes = ModelNames::encode(part);
        if (!bytes)
            return std::nullopt;
        normal += (normal.isEmpty() ? QByteArray() : QByteArray("/")) + *bytes;
    }
    return normal;
}

QByteArray ReferenceModel::folderEntry() const
{
    // Needs a start folder that resolves below the root; the folder itself may have been removed.
    return *relative(folder);
}

ReferenceModel::Entry ReferenceModel::entry(const QByteArray &relative) const
{
    if (relative.isEmpty() || disk.folders.contains(relative))
        return Entry::Folder;
    if (disk.files.contains(relative))
        return Entry::File;
    if (disk.others.contains(relative))
        return Entry::Other;
    // Tells a free name in an existing folder from one whose folder is missing or is no folder.
    const QByteArray parent = parentOf(relative);
    return parent.isEmpty() || disk.folders.contains(parent) ? Entry::Missing : Entry::BadParent;
}

// Lists only files directly in the folder, without dot names; a folder that is gone gives an empty
// list.
QStringList ReferenceModel::read(const QString &listed) const
{
    QStringList names;
    const std::optional<QByteArray> where = relative(listed);
    if (!where || entry(*where) != Entry::Folder)
        return names;
    for (const auto &[path, file] : disk.files) {
        if (parentOf(path) == *where) {
            const QByteArray name = path.mid(where->isEmpty() ? 0 : where->size() + 1);
            if (!name.startsWith('.'))
                names.append(ModelNames::decode(name));
        }
    }
    NaturalOrder::sort(names);
    return names;
}

void ReferenceModel::show()
{
    CurrentFolder = folderPrefix(listingPath);
    // An index outside the listing leaves the name empty, so the bare folder path becomes the
    // address and still counts as a navigation.
    const QString name = CurrentIndex >= 0 && CurrentIndex < listing.size()
                             ? listing.at(static_cast<qsizetype>(CurrentIndex))
                             : QString();
    CurrentFile = CurrentFolder + name;
    lastAddress = CurrentFile;
    ++navigations;
}

void ReferenceModel::space()
{
    const qint64 n = listing.size();
    // Only the exact last index wraps. If the listing shrank to 3 names while the index was 5, it
    // goes on to 6.
    CurrentIndex = CurrentIndex == n - 1 ? 0 : CurrentIndex + 1;
    show();
}

void ReferenceModel::backspace()
{
    const qint64 n = listing.size();
    // An empty listing takes index 0 to -1, and further steps go on below that.
    CurrentIndex = CurrentIndex != 0 ? CurrentIndex - 1 : n - 1;
    show();
}

bool ReferenceModel::deleteFile(const QString &path)
{
    const std::optional<QByteArray> where = relative(path);
    if (!where || entry(*where) != Entry::File || disk.files.at(*where).readOnly)
        return false;
    disk.files.erase(*where);
    return true;
}

ReferenceModel::CopyResult ReferenceModel::copyFile(const QString &from, const QString &to,
                                                    bool overwrite)
{
    // System calls take paths that end at the first null character, so such a path cannot be
    // passed whole.
    if (from.contains(QChar::Null) || to.contains(QChar::Null))
        return {};
    const std::optional<QByteArray> source = relative(from);
    const std::optional<QByteArray> target = relative(to);
    if (!source || !target || entry(*source) != Entry::File)
        return {};
    for (const QByteArray &part : target->split('/')) {
        if (part.size() > NameMax)
            return {};
    }
    switch (entry(*target)) {
    case Entry::File:
        // Refused without destinationExists, so a rename to the same name ends in a message, not a
        // question, and the file is not deleted after it.
        if (*target == *source)
            return {};
        if (!overwrite)
            return {false, true};
        if (disk.files.at(*target).readOnly)
            return {};
        break;
    case Entry::Missing:
        break;
    case Entry::Folder:
    case Entry::Other:
    case Entry::BadParent:
        return {};
    }
    // The read-only mark is copied along with the bytes.
    disk.files[*target] = disk.files.at(*source);
    return {true, false};
}

void ReferenceModel::deletePicture()
{
    if (CurrentFile.isEmpty())
        return;
    if (!deleteFile(CurrentFile)) {
        ++messages;
        return;
    }
    // Stepping back lets space() land on the file that moved into the gap: deleting index 1 of a,
    // b, c gives 0, then 1, which is now c. Deleting the last one wraps to the first.
    CurrentIndex = CurrentIndex == 0 ? -1 : CurrentIndex - 1;
    listing = read(listingPath);
    space();
}

// Must build the same path as rename(), since the runner uses it to find a copy left by a stopped
// rename.
std::optional<QByteArray> ReferenceModel::renameDestination(const QString &answer) const
{
    return relative(CurrentFolder + answer + lastFour(CurrentFile));
}

void ReferenceModel::rename(const QString &answer, bool replace)
{
    if (CurrentFile.isEmpty())
        return;
    ++prompts;
    if (answer.isEmpty())
        return;
    const QString oldPath = CurrentFile;
    const QString newPath = CurrentFolder + answer + lastFour(oldPath);
    // The first try never overwrites; only a taken name leads to the question and a second try.
    CopyResult copied = copyFile(oldPath, newPath, false);
    if (!copied.ok && copied.destinationExists) {
        ++questions;
        if (!replace)
            return;
        copied = copyFile(oldPath, newPath, true);
    }
    // When the copy succeeds but the old file is read-only, the message is counted and both files
    // remain.
    if (!copied.ok || !deleteFile(oldPath)) {
        ++messages;
        return;
    }
    // The index and the address stay as they were, though the new name may sort elsewhere, so the
    // next step starts from the old position.
    CurrentFile = newPath;
    caption = newPath;
    listing = read(listingPath);
}

void ReferenceModel::open(const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    const qsizetype slash = chosen.lastIndexOf(u'/');
    const QString chosenFolder = slash <= 0 ? QStringLiteral("/") : chosen.left(slash);
    const QString name = chosen.mid(slash + 1);
    const std::optional<QByteArray> where = relative(chosenFolder);
    // A refused folder changes nothing but the message count.
    if (!where || entry(*where) != Entry::Folder) {
        ++messages;
        return;
    }
    CurrentFile = chosen;
    listingPath = chosenFolder;
    listing = read(chosenFolder);
    CurrentFolder = folderPrefix(chosenFolder);
    // A chosen name missing from the listing leaves the index at 0 while CurrentFile keeps the
    // chosen path; calling show() here would replace that path with the first file.
    CurrentIndex = 0;
    for (qsizetype i = 0; i < listing.size(); ++i) {
        if (listing.at(i) == name)
            CurrentIndex = i;
    }
    lastAddress = CurrentFile;
    ++navigations;
}
