/*
 * Holds the station drop-down's rows twice over: a list in display order, and a hash from station
 * ID to row that every changing method keeps in step with it. Rows come from the database either
 * all at once through loadAll, which sets the complete flag, or one by one through rowOfStation,
 * which appends them. invalidate empties both and clears the flag. match sends exact identifier
 * lookups through rowOfStation, so a combo box's findData can pull in a single station.
 */
#include "ui/main/StationListModel.h"

#include "store/Database.h"

StationListModel::StationListModel(QObject* parent) : QAbstractTableModel(parent) {}

void StationListModel::setDatabase(const Database* database)
{
    db = database;
    // Dropping the rows read from another database keeps an ID from resolving to a row that
    // belongs to the previous one.
    invalidate();
}

void StationListModel::invalidate()
{
    // A reset rather than row removals, so attached views and the combo box re-read everything in
    // one step.
    beginResetModel();
    rows.clear();
    rowById.clear();
    complete = false;
    endResetModel();
}

void StationListModel::loadAll()
{
    // With no open database the model keeps whatever rows it has, which may be none.
    if (complete || !db || !db->isOpen())
        return;
    beginResetModel();
    // Replaces any rows appended by rowOfStation, so the hash is rebuilt from scratch: rows with
    // IDs 7, 3 and 12 give 7→0, 3→1 and 12→2.
    rows = StationChoices(*db);
    rowById.clear();
    rowById.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        rowById.insert(rows[i].id, i);
    complete = true;
    endResetModel();
}

int StationListModel::rowOfStation(int id)
{
    const auto found = rowById.constFind(id);
    if (found != rowById.constEnd())
        return *found;
    // When the list is complete and the ID is not in it, there is no such station, so nothing is
    // read again.
    if (complete || !db || !db->isOpen())
        return -1;
    const std::optional<StationChoice> station = StationChoiceOf(*db, id);
    if (!station)
        return -1;
    // Single stations go at the end, so the row numbers already in the hash stay valid; these rows
    // keep the order in which they were looked up.
    const int row = int(rows.size());
    beginInsertRows({}, row, row);
    rows.append(*station);
    rowById.insert(id, row);
    endInsertRows();
    return row;
}

int StationListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int StationListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant StationListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const StationChoice& s = rows[index.row()];
    // The ID is answered under UserRole for every column; currentData and findData read it there.
    if (role == Qt::UserRole)
        return s.id;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case 0: return QString::number(s.id);
    case 1: return s.code;
    case 2: return s.name;
    default: return {};
    }
}

QVariant StationListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0: return QStringLiteral("ID");
    case 1: return QStringLiteral("Código");
    case 2: return QStringLiteral("Nombre");
    default: return {};
    }
}

QModelIndexList StationListModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                        Qt::MatchFlags flags) const
{
    const Qt::MatchFlags exact = Qt::MatchExactly | Qt::MatchCaseSensitive;
    bool isNumber = false;
    const int id = value.toInt(&isNumber);
    // Any other search falls back to the base class's scan of the rows: another role, more than
    // one hit, inexact flags, a non-integer value, or a start after the first row.
    if (role != Qt::UserRole || hits != 1 || (flags & ~exact) || !isNumber || start.row() > 0)
        return QAbstractTableModel::match(start, role, value, hits, flags);
    // An empty list gives no start index: the drop-down shows the name column.
    const int column = start.isValid() ? start.column() : 2;
    // match must be const by its Qt signature, but answering it may read and append a station, so
    // constness is cast away.
    const int row = const_cast<StationListModel*>(this)->rowOfStation(id);
    if (row < 0)
        return {};
    return {index(row, column)};
}
