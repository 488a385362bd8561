/*
 * Keeps the entries in one flat string list and wraps every change in the model's begin and end
 * calls, so that an attached combo box follows it.
 */
#include "app/addresshistory.h"

int AddressHistory::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant AddressHistory::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return entries_.at(index.row());
    return {};
}

void AddressHistory::append(const QString &entry)
{
    // Nothing looks for a duplicate here; the caller must know that the entry is new.
    const int row = static_cast<int>(entries_.size());
    beginInsertRows({}, row, row);
    entries_.append(entry);
    endInsertRows();
}

qsizetype AddressHistory::find(const QString &location) const
{
    return entries_.indexOf(location);
}

void AddressHistory::moveToTop(const QString &location)
{
    const qsizetype found = find(location);
    if (found == 0)
        return;
    if (found > 0) {
        const int row = static_cast<int>(found);
        // Moving row 3 to 0 pushes rows 0 to 2 down by one. Qt refuses a move of row 0 onto
        // itself, hence the early return above.
        beginMoveRows({}, row, row, {}, 0);
        entries_.move(found, 0);
        endMoveRows();
        return;
    }
    beginInsertRows({}, 0, 0);
    entries_.prepend(location);
    endInsertRows();
}
