#pragma once
#include "store/Station.h"
#include "store/StationFields.h"
#include "store/TypedRecords.h"

#include <functional>

// The stations of Tbl_Estaciones as Station records, in the order of their
// identifiers, with the one a form shows and edits (see TypedRecords).
class StationRecords : public TypedRecords<Station> {
public:
    explicit StationRecords(const Database& db, QObject* parent = nullptr);

    int currentId() const { return int(currentKey()); }
    bool moveToId(int id) { return moveToKey(id); }

    using EditNamer = std::function<QString(const StationRecords&, RecordEdit)>;
    void setEditHistory(EditHistory* history, EditNamer namer);

    const std::vector<Field>& fields() const override { return StationRecordFields(); }

protected:
    QVector<Station> readRecords(const std::vector<qint64>& keys) const override;
    void readPictures(Station& station) const override;
    bool hasKey(const Station& station) const override { return station.id != 0; }
    qint64 insertRow(const ColumnValues& values) override;
    void updateRow(qint64 key, const ColumnValues& values) override;
    void deleteRow(qint64 key) override;
    qint64 keyAfterWrite(const Station& written, qint64 key) const override;
};
