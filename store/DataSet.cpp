#include "store/DataSet.h"

#include "store/Database.h"
#include "store/EditHistory.h"
#include "store/FilterText.h"
#include "store/QueryHelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

#include <sqlite3.h>

namespace {

// Embedded double quotes are doubled so any table or column name stays a single quoted identifier.
QString quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace

// The row cache calls readRows for each range of positions it needs; the lambda captures this, so
// the cache must not outlive this object.
DataSet::DataSet(const Database& database, const QString& source, QObject* parent)
    : RecordCursor(database, source, parent),
      rowCache([this](int begin, int end) { return readRows(begin, end); })
{
}

DataSet::~DataSet() = default;

void DataSet::setFieldNames(const QStringList& names) { declaredNames = names; }
void DataSet::setKeyField(const QString& name) { keyName = name; }
void DataSet::setRowsReadAloneFirst(bool on) { rowCache.setFirstRowAlone(on); }
void DataSet::setFilter(const QString& filter)
{
    filterText = filter;
    // Changing the text re-queries only when the set is open and filtering is on; otherwise the
    // text waits until filtering is switched on.
    if (isActive() && filtered)
        refresh();
}

void DataSet::setFiltered(bool on)
{
    // Setting the same state again does nothing; a real switch reloads from the first record,
    // since the set of keys changes.
    if (filtered == on)
        return;
    filtered = on;
    reloadFromFirst();
}

void DataSet::setEditHistory(EditHistory* history, EditNamer namer)
{
    // Wraps the caller's namer so it receives this DataSet; an empty namer is passed on empty.
    RecordCursor::setEditHistory(history, namer ? Namer([this, namer](RecordEdit edit) { return namer(*this, edit); })
                                                : Namer());
}

// ---- structure -------------------------------------------------------------

void DataSet::prepareOpen()
{
    // The columns are re-read on every open, and lookup maps built from earlier contents are
    // dropped.
    readFieldList();
    lookupIndex.clear();
}

void DataSet::readFieldList()
{
    fieldList.clear();
    fieldByName.clear();
    storedFields.clear();
    QSqlQuery info = database().exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(source())));
    QList<FieldInfo> all;
    while (info.next()) {
        FieldInfo f;
        f.name = info.value(1).toString();
        f.type = FieldTypeFromDeclaration(info.value(2).toString(), f.size);
        // Every field takes the set's read-only state, and setValue refuses writes to such fields.
        f.readOnly = isReadOnly();
        all << f;
    }
    if (all.isEmpty())
        throw DatabaseError(QStringLiteral("No existe la tabla o consulta \"%1\".").arg(source()));
    // declaredNames limits and orders the fields. Names match without regard to case, and an
    // unknown name throws.
    if (declaredNames.isEmpty()) {
        fieldList = all;
    } else {
        for (const QString& n : std::as_const(declaredNames)) {
            auto it = std::find_if(all.begin(), all.end(),
                                   [&](const FieldInfo& f) { return f.name.compare(n, Qt::CaseInsensitive) == 0; });
            if (it == all.end())
                throwNoSuchField(n);
            fieldList << *it;
        }
    }
    // fieldByName keys are lowercase, so fieldIndex ignores case. storedFields lists the
    // non-picture indexes in field order; these are exactly the columns readRows selects.
    for (int i = 0; i < fieldList.size(); ++i) {
        fieldByName.insert(fieldList[i].name.toLower(), i);
        if (fieldList[i].type != FieldType::Blob)
            storedFields << i;
    }

    // With no explicit key, a column named ID in any case is searched among all the table's
    // columns, even one that declaredNames leaves out. With neither, rows are addressed by
    // SQLite's rowid.
    QString key = keyName;
    if (key.isEmpty()) {
        auto it = std::find_if(all.begin(), all.end(),
                               [](const FieldInfo& f) { return f.name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0; });
        key = it != all.end() ? it->name : QString();
    }
    keyIsRowId = key.isEmpty();
    keyName = key;
}

QString DataSet::keyExpression() const
{
    return keyIsRowId ? QStringLiteral("rowid") : quoted(keyName);
}

// The filter terms are OR-ed, and each value is converted as it would be stored. Two terms on A
// and B give ("A" = ? OR "B" = ?) and append two values to values, so the caller must append its
// own values after them.
QString DataSet::whereClause(QVariantList& values) const
{
    QStringList conditions;
    if (filtered && !filterText.trimmed().isEmpty()) {
        QStringList terms;
        for (const QString& text : SplitFilterTerms(filterText)) {
            const FilterTerm term = ParseFilterTerm(text);
            const FieldInfo& f = fieldList[existingFieldIndex(term.field)];
            terms << quoted(f.name) + QStringLiteral(" = ?");
            values << ValueToStore(f, ValueForField(f, term.value));
        }
        conditions << QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    return conditions.isEmpty() ? QString() : conditions.join(QStringLiteral(" AND "));
}

// Cached rows, pictures and lookup maps are all forgotten, so the next read goes back to the
// database.
void DataSet::dropRows()
{
    rowCache.clear();
    blobCache.clear();
    lookupIndex.clear();
}

// ---- editing ------------------------------------------------------------------

void DataSet::startBuffer(int position, bool inserting)
{
    // The buffer starts as a copy of the cached non-picture values. Pictures stay null here;
    // value() fetches them until they are set.
    buffer = Row(fieldList.size());
    if (!inserting) {
        const Row* row = cachedRow(position);
        for (int fi : std::as_const(storedFields))
            buffer[fi] = row ? row->at(fi) : QVariant();
    }
    // No field counts as modified at the start, so storeBuffer writes nothing until setValue marks
    // a field.
    modified = QBitArray(int(fieldList.size()));
}

void DataSet::dropBuffer()
{
    buffer.clear();
    modified.clear();
}

bool DataSet::insert(const std::function<void(DataSet&)>& initialise)
{
    return insertRecord(initialise ? std::function<void()>([this, &initialise] { initialise(*this); })
                                   : std::function<void()>());
}

namespace {

// Compares a value read back from the store with the buffer's converted value. Two nulls match;
// numbers and bools compare as doubles, so int 3 equals 3.0. Byte arrays compare bytewise, and
// anything else compares as text.
bool SameStoredValue(const QVariant& stored, const QVariant& mine)
{
    if (stored.isNull() || mine.isNull())
        return stored.isNull() == mine.isNull();
    const auto numeric = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt
            || t == QMetaType::ULongLong || t == QMetaType::Bool;
    };
    if (numeric(stored) && numeric(mine))
        return stored.toDouble() == mine.toDouble();
    if (stored.typeId() == QMetaType::QByteArray || mine.typeId() == QMetaType::QByteArray)
        return stored.toByteArray() == mine.toByteArray();
    return stored.toString() == mine.toString();
}

} // namespace

bool DataSet::recordDiffersFromStored() const
{
    if (!isEditing())
        return false;
    // A new record, or a position without a key, has nothing stored to compare with, so any
    // modification counts as a difference.
    if (state() == DataSetState::Insert || !isKeyPosition(current))
        return isRecordModified();
    QStringList columns;
    QList<int> indexes;
    for (int i = 0; i < fieldList.size(); ++i) {
        if (!modified.testBit(i))
            continue;
        columns << quoted(fieldList[i].name);
        indexes << i;
    }
    if (columns.isEmpty())
        return false;
    // Only the modified columns are read back, for the current key.
    QSqlQuery q = database().exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                      .arg(columns.join(QLatin1Char(',')), quoted(source()), keyExpression()),
                                  {keyAt(current)});
    // A row that has vanished from the store counts as different.
    if (!q.next())
        return true;
    for (int k = 0; k < indexes.size(); ++k) {
        const FieldInfo& field = fieldList[indexes[k]];
        if (!SameStoredValue(q.value(k), ValueToStore(field, buffer[indexes[k]])))
            return true;
    }
    return false;
}

qint64 DataSet::storeBuffer(bool inserting, qint64 key)
{
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < fieldList.size(); ++i) {
        if (!modified.testBit(i))
            continue;
        columns << quoted(fieldList[i].name);
        values << ValueToStore(fieldList[i], buffer[i]);
    }
    // ki is -1 when rows are keyed by rowid, or when declaredNames leaves out the key column.
    const int ki = keyIsRowId ? -1 : fieldIndex(keyName);
    if (inserting) {
        QString sql;
        // An insert with no modified field still creates a row, filled with the table's defaults.
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(source()));
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(source()), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        QSqlQuery q = database().exec(sql, values);
        // A key value set in the buffer takes precedence over lastInsertId, which reports the
        // rowid SQLite assigned.
        if (ki >= 0 && !buffer[ki].isNull())
            return buffer[ki].toLongLong();
        return q.lastInsertId().toLongLong();
    }
    // An update with nothing modified touches no row and keeps the key.
    if (columns.isEmpty())
        return key;
    QStringList sets;
    for (const QString& c : std::as_const(columns))
        sets << c + QStringLiteral(" = ?");
    // The key is appended last to match the final ? of the WHERE clause.
    values << key;
    database().exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                        .arg(quoted(source()), sets.join(QLatin1Char(',')), keyExpression()),
                    values);
    // If the update changed the key column itself, the new key is returned in place of the old
    // one.
    if (ki >= 0 && modified.testBit(ki) && !buffer[ki].isNull())
        return buffer[ki].toLongLong();
    return key;
}

void DataSet::rowStored(int position, int rowCount)
{
    // The cache re-reads the stored position. Pictures just written are kept in blobCache, so they
    // are not fetched back.
    rowCache.reread(position, rowCount);
    for (int i = 0; i < fieldList.size(); ++i) {
        if (fieldList[i].type == FieldType::Blob && modified.testBit(i))
            blobCache.insert(i, buffer[i]);
    }
}

void DataSet::deleteStored(qint64 key)
{
    database().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(source()), keyExpression()), {key});
}

// ---- values -------------------------------------------------------------------

int DataSet::fieldIndex(const QString& name) const
{
    // Returns -1 for an unknown name.
    return fieldByName.value(name.toLower(), -1);
}

int DataSet::existingFieldIndex(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throwNoSuchField(name);
    return i;
}

void DataSet::throwNoSuchField(const QString& name) const
{
    throw DatabaseError(QStringLiteral("No existe el campo \"%1\" en \"%2\".").arg(name, source()));
}

const FieldInfo& DataSet::field(const QString& name) const
{
    return fieldList[existingFieldIndex(name)];
}

QVariant DataSet::value(const QString& name) const
{
    return value(existingFieldIndex(name));
}

QVariant DataSet::value(int i) const
{
    // Gives null when there is no current record or the index is out of range.
    if (i < 0 || i >= fieldList.size() || current < 0)
        return {};
    // While editing, the buffer answers for every non-picture field. It answers for a picture only
    // once the picture is set or while inserting; an untouched picture of an edited record is
    // still read from the store.
    if (isEditing() && (modified.testBit(i) || state() == DataSetState::Insert || fieldList[i].type != FieldType::Blob))
        return buffer.value(i);
    if (fieldList[i].type == FieldType::Blob)
        return fetchBlob(i);
    return rowValue(current, i);
}

QString DataSet::asString(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return {};
    // Dates are returned in ISO form, yyyy-MM-dd, rather than the locale's form.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

int DataSet::asInt(const QString& name) const
{
    const QVariant v = value(name);
    // Identifiers and counts the rules keep in an int: one that does not fit is refused
    // rather than cut down to another record's.
    if (v.typeId() == QMetaType::LongLong)
        throw DatabaseError(QStringLiteral("El valor %1 del campo %2 es demasiado grande.").arg(v.toString(), name));
    return v.toInt();
}
double DataSet::asDouble(const QString& name) const { return value(name).toDouble(); }
QDate DataSet::asDate(const QString& name) const { return value(name).toDate(); }

bool DataSet::isModified(const QString& name) const
{
    const int i = fieldIndex(name);
    return isEditing() && i >= 0 && modified.testBit(i);
}

void DataSet::setValue(const QString& name, const QVariant& v)
{
    const int i = existingFieldIndex(name);
    // A value can only be set in edit or insert mode, and it is converted with ValueForField
    // before it enters the buffer.
    if (!isEditing())
        throw DatabaseError(QStringLiteral("\"%1\" no está en modo de edición o inserción.").arg(source()));
    if (fieldList[i].readOnly)
        throw DatabaseError(QStringLiteral("El campo \"%1\" es de sólo lectura.").arg(name));
    buffer[i] = ValueForField(fieldList[i], v);
    modified.setBit(i);
    // A new picture replaces any cached copy, so later reads do not return the stale one.
    if (fieldList[i].type == FieldType::Blob)
        blobCache.remove(i);
    // With controls disabled no signal is emitted, but the change still lands in the buffer.
    if (!controlsDisabled()) {
        emit valueChanged(fieldList[i].name);
        emit rowChanged(current);
    }
}

const DataSet::Row* DataSet::cachedRow(int position) const
{
    // Among the keys read, the rows need not be counted: the chunks end at multiples
    // of their size, and the keys read are a whole number of chunks.
    if (amongFirstKeys(position))
        return rowCache.row(position, RecordCursor::FirstKeys);
    return rowCache.row(position, keyCount());
}

QVector<DataSet::Row> DataSet::readRows(int begin, int end) const
{
    // Every row starts with one null per field, so a key the query does not return leaves its row
    // all null.
    QVector<Row> rows(end - begin, Row(fieldList.size()));
    if (end <= begin)
        return rows;
    QStringList columns;
    for (int fi : std::as_const(storedFields))
        columns << quoted(fieldList[fi].name);
    QVariantList values;
    // The keys of a chunk are looked up one by one through the key index: a range
    // would also sweep over the rows of other masters lying between them.
    QStringList marks;
    for (int p = begin; p < end; ++p) {
        marks << QStringLiteral("?");
        values << keyAt(p);
    }
    // The key comes first, then the stored fields, so q.value(0) is the key and q.value(c + 1) the
    // c-th stored field. For two keys: SELECT k,"A","B" FROM "T" WHERE k IN (?,?).
    const QString sql = QStringLiteral("SELECT %1%2 FROM %3 WHERE %1 IN (%4)")
                            .arg(keyExpression(),
                                 columns.isEmpty() ? QString() : QLatin1Char(',') + columns.join(QLatin1Char(',')),
                                 quoted(source()), marks.join(QLatin1Char(',')));
    // wanted maps each key to its row's offset in the chunk, because IN returns rows in no set
    // order.
    QHash<qint64, int> wanted;
    wanted.reserve(end - begin);
    for (int p = begin; p < end; ++p)
        wanted.insert(keyAt(p), p - begin);
    QSqlQuery q = database().exec(sql, values);
    while (q.next()) {
        const auto it = wanted.constFind(q.value(0).toLongLong());
        if (it == wanted.constEnd())
            continue;
        Row& row = rows[*it];
        for (int c = 0; c < storedFields.size(); ++c) {
            const int fi = storedFields[c];
            row[fi] = ValueFromStore(fieldList[fi], q.value(c + 1));
        }
    }
    return rows;
}

QVariant DataSet::rowValue(int position, int fi) const
{
    if (fi < 0 || fi >= fieldList.size())
        return {};
    // The current record being edited is read from the buffer, going through value() for pictures.
    if (position == current && isEditing())
        return fieldList[fi].type == FieldType::Blob ? value(fi) : buffer.value(fi);
    // Pictures are fetched only for the current record; other positions give null instead of
    // running one query per row.
    if (fieldList[fi].type == FieldType::Blob)
        return position == current ? fetchBlob(fi) : QVariant();
    const Row* row = cachedRow(position);
    return row ? row->at(fi) : QVariant();
}

QVariant DataSet::fetchBlob(int fi) const
{
    // Without a key at the current position there is no row to fetch the picture from.
    if (!isKeyPosition(current))
        return {};
    if (auto it = blobCache.constFind(fi); it != blobCache.constEnd())
        return *it;
    QSqlQuery q = database().exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(quoted(fieldList[fi].name), quoted(source()), keyExpression()),
                          {keyAt(current)});
    QVariant v;
    if (q.next() && !q.value(0).isNull())
        v = q.value(0).toByteArray();
    // A null result is cached too, so a missing picture is queried once until the caches are
    // dropped.
    blobCache.insert(fi, v);
    return v;
}

QVariant DataSet::lookupValue(const QString& keyField, const QVariant& key, const QString& resultField) const
{
    if (key.isNull() || !isActive())
        return {};
    // On first use of a key and result pair, a map is built from the text of the key field to the
    // result value over every position up to keyCount(). Keys compare as text, so 5 and "5" find
    // the same entry, and a repeated key keeps its last position's value.
    const QString indexName = keyField.toLower() + QLatin1Char('|') + resultField.toLower();
    auto it = lookupIndex.find(indexName);
    if (it == lookupIndex.end()) {
        QHash<QString, QVariant> index;
        const int ki = fieldIndex(keyField);
        const int ri = fieldIndex(resultField);
        if (ki < 0 || ri < 0)
            throw DatabaseError(QStringLiteral("Campos de búsqueda no válidos en \"%1\".").arg(source()));
        for (int p = 0; p < keyCount(); ++p)
            index.insert(rowValue(p, ki).toString(), rowValue(p, ri));
        it = lookupIndex.insert(indexName, index);
    }
    return it->value(key.toString());
}

// ---- locate and bookmarks -------------------------------------------------------

bool DataSet::locate(const QString& name, const QVariant& v, int options)
{
    return locate(QStringList{name}, QVariantList{v}, options);
}

bool DataSet::locate(const QStringList& names, const QVariantList& searchValues, int options)
{
    // The search fails if the set is closed, if the name and value counts differ, or if no name is
    // given.
    if (!isActive() || names.size() != searchValues.size() || names.isEmpty())
        return false;
    if (!checkBrowseMode())
        return false;
    QVariantList values;
    // The filter's condition and values come first, so their placeholders precede those of the
    // search fields.
    QString where = whereClause(values);
    QStringList conditions;
    if (!where.isEmpty())
        conditions << where;
    for (int i = 0; i < names.size(); ++i) {
        const FieldInfo& f = field(names[i]);
        const QString col = quoted(f.name);
        const QVariant sv = searchValues[i];
        if (sv.isNull()) {
            conditions << col + QStringLiteral(" IS NULL");
            continue;
        }
        // Text-like fields compare with NOCASE or BINARY collation according to
        // LocateCaseInsensitive; other types compare as stored values.
        const bool text = f.type == FieldType::Text || f.type == FieldType::Memo || f.type == FieldType::Unknown;
        const QString collation = text ? ((options & LocateCaseInsensitive) ? QStringLiteral(" COLLATE NOCASE")
                                                                              : QStringLiteral(" COLLATE BINARY"))
                                       : QString();
        // A partial key compares leading characters: searching "Ri" binds 2 and "Ri", which
        // matches "Rio" and "Rivera".
        if (text && (options & LocatePartialKey)) {
            const QString s = sv.toString();
            conditions << QStringLiteral("substr(%1, 1, ?) = ?%2").arg(col, collation);
            values << s.size() << s;
        } else {
            conditions << col + QStringLiteral(" = ?") + collation;
            values << ValueToStore(f, ValueForField(f, sv));
        }
    }
    QSqlQuery q = database().exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                              .arg(keyExpression(), quoted(source()), conditions.join(QStringLiteral(" AND "))),
                          values);
    // Matches come in key order. The first one that positionOfKey places at a position becomes
    // current; matches it finds no position for are skipped.
    while (q.next()) {
        const int p = positionOfKey(q.value(0).toLongLong());
        if (p >= 0) {
            scrollTo(p, true);
            eof = bof = false;
            return true;
        }
    }
    return false;
}

RecordCursor::FieldKind DataSet::fieldKind(const QString& name) const
{
    // Integer and SmallInt count as whole numbers; Text, Memo, Unknown and any other type fall
    // back to Text.
    switch (field(name).type) {
    case FieldType::Double:
        return FieldKind::Number;
    case FieldType::Integer:
    case FieldType::SmallInt:
        return FieldKind::WholeNumber;
    case FieldType::Date:
        return FieldKind::Date;
    case FieldType::Blob:
        return FieldKind::Picture;
    default:
        return FieldKind::Text;
    }
}
