/*
 * Binds TypedRecords to Tbl_Estaciones by sending each read and write to a StationStore made for
 * the current database on each call; keys are narrowed to int for update and removal.
 */
#include "store/StationRecords.h"

#include "store/StationStore.h"

StationRecords::StationRecords(const Database& db, QObject* parent)
    : TypedRecords<Station>(db, QStringLiteral("Tbl_Estaciones"), parent)
{
}

void StationRecords::setEditHistory(EditHistory* history, EditNamer namer)
{
    // The namer is wrapped to receive this object; passing no namer passes an empty Namer on.
    RecordCursor::setEditHistory(history, namer ? Namer([this, namer](RecordEdit edit) { return namer(*this, edit); })
                                                : Namer());
}

QVector<Station> StationRecords::readRecords(const std::vector<qint64>& keys) const
{
    return StationStore(database()).withIds(keys);
}

void StationRecords::readPictures(Station& station) const
{
    StationStore(database()).readPictures(station);
}

qint64 StationRecords::insertRow(const ColumnValues& values)
{
    return StationStore(database()).insertRow(values);
}

void StationRecords::updateRow(qint64 key, const ColumnValues& values)
{
    StationStore(database()).update(int(key), values);
}

void StationRecords::deleteRow(qint64 key)
{
    StationStore(database()).remove(int(key));
}

qint64 StationRecords::keyAfterWrite(const Station& written, qint64 key) const
{
    // When the write changed ID to a non-zero id, the record is found again by that id; otherwise
    // it keeps the old key.
    return written.id != 0 && isModified(QStringLiteral("ID")) ? written.id : key;
}
