#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The address box's drop-down list: the locations the view has reached, most
// recent first, each at most once by exact comparison. It has no length limit.
class AddressHistory : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void append(const QString &entry);
    // Moves the location to the top, or inserts it there when it is new.
    void moveToTop(const QString &location);
    // Position of the first entry equal to the location, character by character; -1 if none.
    qsizetype find(const QString &location) const;

    qsizetype size() const { return entries_.size(); }
    QString entry(qsizetype index) const { return entries_.value(index); }
    const QStringList &entries() const { return entries_; }

private:
    QStringList entries_;
};
