/*
 * Passes the rows an edit history records or steps through on to rowsChanged. While any Hold is
 * alive they are merged into gathered instead, and emitted once when the count of holds returns to
 * zero.
 */
#include "store/RowChangeNotices.h"

#include "store/EditHistory.h"

#include <utility>

RowChangeNotices::RowChangeNotices(QObject* parent) : QObject(parent) {}

void RowChangeNotices::follow(const EditHistory& history)
{
    connect(&history, &EditHistory::recorded, this, &RowChangeNotices::announce);
    connect(&history, &EditHistory::stepped, this, &RowChangeNotices::announce);
}

void RowChangeNotices::announce(const ChangedRows& rows)
{
    if (rows.isEmpty())
        return;
    if (holds > 0) {
        gathered.merge(rows);
        return;
    }
    emit rowsChanged(rows);
}

void RowChangeNotices::endHold()
{
    // Only the last hold to end emits.
    if (--holds > 0 || gathered.isEmpty())
        return;
    const ChangedRows rows = std::exchange(gathered, ChangedRows());
    emit rowsChanged(rows);
}

RowChangeNotices::Hold::Hold(RowChangeNotices& n) : notices(&n)
{
    ++notices->holds;
}

RowChangeNotices::Hold::~Hold()
{
    try {
        release();
    } catch (...) {
    }
}

void RowChangeNotices::Hold::release()
{
    // Clearing notices first makes a second release, and the destructor after a release, do
    // nothing.
    if (RowChangeNotices* ending = std::exchange(notices, nullptr))
        ending->endHold();
}
