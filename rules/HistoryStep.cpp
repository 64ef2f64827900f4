/*
 * Keeps an undo or redo of the edit history from clashing with records open for editing, and puts
 * the tables back on the rows it touched. LeaveEditsForHistoryStep runs before the step and
 * ShowRowsAfterHistoryStep after it has written rows. The text functions give the notice for a
 * refused step and the line for a finished one.
 */
#include "rules/HistoryStep.h"

#include "rules/RecordRules.h"

#include <algorithm>

namespace {

// Goes to the touched row with the highest key that still exists; false when none does.
bool LocateLastOf(RecordCursor& table, const QSet<qint64>& keys)
{
    QList<qint64> ordered(keys.cbegin(), keys.cend());
    // Sorting highest first means the first key moveToKey finds is the highest that still exists,
    // and deleted keys are skipped.
    std::sort(ordered.begin(), ordered.end(), std::greater<>());
    for (qint64 key : std::as_const(ordered)) {
        if (table.moveToKey(key))
            return true;
    }
    return false;
}

// Changes of the user's in a record being edited, not yet stored.
bool HasTypedChanges(const RecordCursor& table)
{
    return table.isActive() && table.isEditing() && table.recordDiffersFromStored();
}

} // namespace

bool LeaveEditsForHistoryStep(MainData& data)
{
    // Both tables are checked before either is cancelled, so a refusal leaves every edit as it
    // was.
    for (const RecordCursor* table : {static_cast<RecordCursor*>(&data.samples), static_cast<RecordCursor*>(&data.stations)}) {
        if (HasTypedChanges(*table))
            return false;
    }
    for (RecordCursor* table : {static_cast<RecordCursor*>(&data.samples), static_cast<RecordCursor*>(&data.stations)}) {
        if (table->isActive() && table->isEditing())
            table->cancel();
    }
    return true;
}

QString PendingEditText()
{
    return QStringLiteral("Guarde o cancele los cambios del registro en edición antes de deshacer o rehacer.");
}

void ShowRowsAfterHistoryStep(MainData& data, RecordRules& rules, MainScreen& screen, const ChangedRows& rows)
{
    data.stations.refresh();
    // When none of the touched stations still exists, the table stays where refresh left it.
    LocateLastOf(data.stations, rows.of(QStringLiteral("Tbl_Estaciones")));
    data.samples.refresh();
    LocateLastOf(data.samples, rows.of(QStringLiteral("Tbl_Muestra")));
    rules.showRowsWrittenPastTheTables();
    screen.calcMetrics(false);
}

QString UndoneText(const QString& label)
{
    return QStringLiteral("Deshecho: %1.").arg(label);
}

QString RedoneText(const QString& label)
{
    return QStringLiteral("Rehecho: %1.").arg(label);
}
