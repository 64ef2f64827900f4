#pragma once
#include "store/SampleRecord.h"
#include "store/TypedRecords.h"

#include <functional>

// The samples of Tbl_Muestra as SampleRecord values, in the order of their
// identifiers, with the one a form shows and edits (see TypedRecords). The fields are
// the table's columns as it stands when opened (a database made before the campaigns
// has no Campana).
class SampleRecords : public TypedRecords<SampleRecord> {
public:
    explicit SampleRecords(const Database& db, QObject* parent = nullptr);

    bool moveToId(qint64 id) { return moveToKey(id); }
    // The columns whose name begins with "R_", as the table defines them.
    const QStringList& resultColumns() const { return rColumns; }
    bool hasField(const QString& column) const { return findField(column) != nullptr; }

    using EditNamer = std::function<QString(const SampleRecords&, RecordEdit)>;
    void setEditHistory(EditHistory* history, EditNamer namer);

    const std::vector<Field>& fields() const override { return fieldList; }

protected:
    void prepareOpen() override;
    QVector<SampleRecord> readRecords(const std::vector<qint64>& keys) const override;
    void readPictures(SampleRecord& sample) const override;
    bool hasKey(const SampleRecord& sample) const override { return sample.id != 0; }
    qint64 insertRow(const ColumnValues& values) override;
    void updateRow(qint64 key, const ColumnValues& values) override;
    void deleteRow(qint64 key) override;
    qint64 keyAfterWrite(const SampleRecord& written, qint64 key) const override;

private:
    std::vector<Field> fieldList;
    QStringList rColumns;
    QStringList listedColumns; // read with the rows: every column but the pictures
};
