/*
 * Keeps the lines of one sample as rows for a Qt grid. showSample and reload both refill the whole
 * list through read, which fetches the lines from SampleLineStore, attaches each taxon name
 * through the optional taxonNames callback and picks the current row inside one model reset.
 * lineWritten patches a single row in place while the stored line still exists. Typing never
 * changes a row directly: setData moves the current row and passes the typed value to the quantity
 * writer, and the rows change only when they are read again.
 */
#include "rules/SampleLinesModel.h"

#include "store/SampleLineStore.h"

#include <QLocale>

#include <algorithm>

SampleLinesModel::SampleLinesModel(const Database& d, QObject* parent) : QAbstractTableModel(parent), db(d) {}

void SampleLinesModel::showSample(int sampleId)
{
    shownSample = sampleId;
    // With no line to keep, row 0 becomes current when the sample has lines, and -1 otherwise.
    read(0, 0);
}

void SampleLinesModel::reload()
{
    // The current line's identifier is taken before read clears the rows; if that line is gone,
    // the old row index is used, clamped. For example, with current row 3 of 4 and that line
    // deleted, clamp(3, 0, 2) rests on row 2, the new last row.
    const std::optional<SampleLine> line = currentLine();
    read(line ? line->id : 0, current);
}

void SampleLinesModel::read(int keepLineId, int keepRow)
{
    beginResetModel();
    rows.clear();
    // Sample 0 means none, so the rows stay empty and the current row becomes -1.
    if (shownSample != 0) {
        for (const SampleLine& line : SampleLineStore(db).ofSample(shownSample))
            rows.append({line, taxonNames ? taxonNames(line.taxonId) : QString()});
    }
    int row = keepLineId != 0 ? rowOfLine(keepLineId) : -1;
    if (row < 0)
        row = rows.isEmpty() ? -1 : std::clamp(keepRow, 0, int(rows.size()) - 1);
    current = row;
    endResetModel();
    // Emitted after the reset even when the row number is the same, because the line at that row
    // may differ.
    emit currentRowChanged(current);
}

void SampleLinesModel::lineWritten(int lineId)
{
    const int row = rowOfLine(lineId);
    // A line that is not among the shown rows, such as one of another sample, is ignored.
    if (row < 0)
        return;
    const std::optional<SampleLine> stored = SampleLineStore(db).byId(lineId);
    // The line no longer exists, so everything is read again and the current row follows reload's
    // rules.
    if (!stored) {
        reload();
        return;
    }
    rows[row].line = *stored;
    // Only the line is read again: the stored taxon name is not looked up anew.
    emit dataChanged(index(row, Name), index(row, Quantity));
}

int SampleLinesModel::rowOfLine(int lineId) const
{
    for (int row = 0; row < rows.size(); ++row) {
        if (rows[row].line.id == lineId)
            return row;
    }
    return -1;
}

void SampleLinesModel::setCurrentRow(int row)
{
    // -1 is allowed and clears the current row; the same row emits nothing.
    if (row < -1 || row >= rows.size() || row == current)
        return;
    current = row;
    emit currentRowChanged(current);
}

bool SampleLinesModel::showLine(int lineId)
{
    const int row = rowOfLine(lineId);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

std::optional<SampleLine> SampleLinesModel::currentLine() const
{
    if (current < 0 || current >= rows.size())
        return std::nullopt;
    return rows[current].line;
}

void SampleLinesModel::setQuantityTitle(const QString& title)
{
    if (title == quantityCaption)
        return;
    quantityCaption = title;
    emit headerDataChanged(Qt::Horizontal, Quantity, Quantity);
}

int SampleLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int SampleLinesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SampleLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const Row& row = rows[index.row()];
    if (index.column() == Name)
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(row.name) : QVariant();
    // Alignment is answered before the quantity check, so an empty quantity cell is still
    // right-aligned.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    // A line without a quantity shows an empty cell.
    if (!row.line.quantity || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (role == Qt::EditRole) {
        // Edited as text in the user's locale, with every decimal it holds.
        QLocale locale;
        // Group separators are left out of the text to edit, which the display text may include;
        // 'g' with 15 significant digits shows 0.1 as 0.1 and not as its full binary expansion.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(*row.line.quantity, 'g', 15);
    }
    return QLocale().toString(*row.line.quantity, 'g', 15);
}

QVariant SampleLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    if (section == Name)
        return QStringLiteral("NOMBRE TAXÓN");
    if (section == Quantity)
        return quantityCaption;
    return {};
}

Qt::ItemFlags SampleLinesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Both the editable flag and a quantity writer are required.
    if (index.isValid() && index.column() == Quantity && editable && quantityWriter)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SampleLinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != Quantity || index.row() >= rows.size()
        || !quantityWriter)
        return false;
    // The edited row becomes current first, so a reload by the writer stays on this line.
    setCurrentRow(index.row());
    quantityWriter(rows[index.row()].line.id, value);
    // True only means the value was passed on; the cell shows what was stored once the line is
    // read again.
    return true;
}
