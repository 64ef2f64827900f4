/*
 * Maps Tbl_Muestra onto SampleRecord. prepareOpen reads the table's columns and builds one field
 * for each, whose getter and setter move a value between the row and the record: known columns go
 * to named members, and every other column goes into results under its name. readRecords reads the
 * non-blob columns for a batch of keys in one statement, and readPictures reads the blob columns
 * of one record on its own. Writes go through RowWrites with the column values they are given.
 */
#include "store/SampleRecords.h"

#include "store/RowWrites.h"
#include "store/StoredValues.h"
#include "store/TableColumns.h"

namespace {

const QString Table = QStringLiteral("Tbl_Muestra");

using Field = RecordField<SampleRecord>;

Field TextField(const FieldInfo& info, QString SampleRecord::*member)
{
    // A null QString is stored as NULL; an empty but non-null string is stored as empty text.
    return {info, [member](const SampleRecord& s) { return (s.*member).isNull() ? QVariant() : QVariant(s.*member); },
            [member](SampleRecord& s, const QVariant& v) { s.*member = TextOrNull(v); }};
}

// The member a known column goes into; every other column is kept by name.
Field FieldOf(const FieldInfo& info)
{
    const QString& name = info.name;
    // Names are matched without regard to case, so "codmuestra" reaches code too.
    const auto is = [&](const char* column) { return name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0; };
    if (is("ID"))
        return {info, [](const SampleRecord& s) { return s.id ? IntegerVariant(s.id) : QVariant(); },
                [](SampleRecord& s, const QVariant& v) { s.id = v.toLongLong(); }};
    if (is("CodMuestra"))
        return TextField(info, &SampleRecord::code);
    if (is("Autor"))
        return TextField(info, &SampleRecord::author);
    if (is("Observaciones"))
        return TextField(info, &SampleRecord::remarks);
    if (is("Campana"))
        return TextField(info, &SampleRecord::campaign);
    if (is("Fecha"))
        return {info, [](const SampleRecord& s) { return s.date; },
                [](SampleRecord& s, const QVariant& v) { s.date = v; }};
    if (is("IDEstacion"))
        return {info, [](const SampleRecord& s) { return s.stationId ? IntegerVariant(*s.stationId) : QVariant(); },
                [](SampleRecord& s, const QVariant& v) {
                    s.stationId = v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
                }};
    if (is("TipoCuantificacion"))
        return {info, [](const SampleRecord& s) { return s.quantificationType ? QVariant(*s.quantificationType) : QVariant(); },
                [](SampleRecord& s, const QVariant& v) { s.quantificationType = OptionalInt(v); }};
    // The name is captured as the table spells it, so results are keyed by that spelling.
    return {info, [name](const SampleRecord& s) { return s.results.value(name); },
            [name](SampleRecord& s, const QVariant& v) {
                // NULL removes the entry, so result() then gives an invalid QVariant, the same as
                // a column never read.
                if (v.isNull())
                    s.results.remove(name);
                else
                    s.results.insert(name, v);
            }};
}

} // namespace

SampleRecords::SampleRecords(const Database& db, QObject* parent) : TypedRecords<SampleRecord>(db, Table, parent) {}

void SampleRecords::setEditHistory(EditHistory* history, EditNamer namer)
{
    // The caller's namer is wrapped so it receives this SampleRecords; a null namer passes an
    // empty Namer.
    RecordCursor::setEditHistory(history, namer ? Namer([this, namer](RecordEdit edit) { return namer(*this, edit); })
                                                : Namer());
}

void SampleRecords::prepareOpen()
{
    const QList<TableColumn> columns = TableColumns(database(), Table);
    if (columns.isEmpty())
        throw DatabaseError(QStringLiteral("No existe la tabla o consulta \"%1\".").arg(Table));
    // The lists are cleared so a second open rebuilds them rather than appending to the first.
    fieldList.clear();
    rColumns.clear();
    listedColumns.clear();
    for (const TableColumn& column : columns) {
        FieldInfo info;
        info.name = column.name;
        info.type = FieldTypeFromDeclaration(column.type, info.size);
        info.readOnly = isReadOnly();
        fieldList.push_back(FieldOf(info));
        if (column.name.startsWith(QLatin1String("R_")))
            rColumns << column.name;
        // Blob columns stay out of the batch read and are read only by readPictures.
        if (info.type != FieldType::Blob)
            listedColumns << column.name;
    }
}

QVector<SampleRecord> SampleRecords::readRecords(const std::vector<qint64>& keys) const
{
    // Results keep the order of keys, and wanted maps each key to its slot, because rows come back
    // in no order. Keys [7, 3] give {7:0, 3:1}, so the row with ID 3 fills samples[1]. A key with
    // no row leaves a default record (ID 0) in its slot, and for a repeated key only its last slot
    // is filled.
    QVector<SampleRecord> samples(qsizetype(keys.size()));
    QHash<qint64, qsizetype> wanted;
    wanted.reserve(qsizetype(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        wanted.insert(keys[i], qsizetype(i));
    std::vector<const Field*> listed;
    for (const QString& c : listedColumns)
        listed.push_back(findField(c));
    QStringList columns{QStringLiteral("ID")};
    columns << listedColumns;
    ReadRowsWithIds(database(), Table, columns, keys, [&](const QVariantList& row) {
        const auto it = wanted.constFind(row.at(0).toLongLong());
        if (it == wanted.constEnd())
            return;
        SampleRecord& s = samples[*it];
        for (size_t c = 0; c < listed.size(); ++c)
            listed[c]->set(s, ValueFromStore(listed[c]->info, row.at(qsizetype(c) + 1)));
    });
    return samples;
}

void SampleRecords::readPictures(SampleRecord& sample) const
{
    QStringList columns{QStringLiteral("ID")};
    std::vector<const Field*> pictures;
    for (const Field& f : fieldList) {
        if (f.isPicture()) {
            columns << f.info.name;
            pictures.push_back(&f);
        }
    }
    // A record with no picture columns, or one not yet stored (ID 0), reads nothing.
    if (pictures.empty() || sample.id == 0)
        return;
    ReadRowsWithIds(database(), Table, columns, {sample.id}, [&](const QVariantList& row) {
        for (size_t c = 0; c < pictures.size(); ++c) {
            const QVariant v = row.at(qsizetype(c) + 1);
            // Each blob becomes a QByteArray, and NULL stays a null QVariant.
            pictures[c]->set(sample, v.isNull() ? QVariant() : QVariant(v.toByteArray()));
        }
    });
}

qint64 SampleRecords::insertRow(const ColumnValues& values)
{
    return InsertRow(database(), Table, values);
}

void SampleRecords::updateRow(qint64 key, const ColumnValues& values)
{
    UpdateRow(database(), Table, key, values);
}

void SampleRecords::deleteRow(qint64 key)
{
    DeleteRow(database(), Table, key);
}

qint64 SampleRecords::keyAfterWrite(const SampleRecord& written, qint64 key) const
{
    // The record's own ID is used only when the ID column was edited and is nonzero; with key 5
    // and ID edited to 9 it returns 9, otherwise 5.
    return written.id != 0 && isModified(QStringLiteral("ID")) ? written.id : key;
}
