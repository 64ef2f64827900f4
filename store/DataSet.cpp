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

QString quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace

DataSet::DataSet(const Database& database, const QString& source, QObject* parent)
    : QObject(parent), db(database), sourceName(CheckedIdentifier(source)),
      rowCache([this](int begin, int end) { return readRows(begin, end); })
{
}

DataSet::~DataSet()
{
    if (masterSet)
        masterSet->details.removeAll(this);
    for (DataSet* d : std::as_const(details))
        d->masterSet = nullptr;
}

void DataSet::setFieldNames(const QStringList& names) { declaredNames = names; }
void DataSet::setKeyField(const QString& name) { keyName = name; }
void DataSet::setReadOnly(bool on) { readOnly = on; }
void DataSet::setRowsReadAloneFirst(bool on) { rowCache.setFirstRowAlone(on); }
void DataSet::setKeysReadOnDemand(bool on) { keysOnDemand = on; }

void DataSet::setMaster(DataSet* master, const QString& mField, const QString& dField)
{
    if (masterSet)
        masterSet->details.removeAll(this);
    masterSet = master;
    masterField = mField;
    detailField = dField;
    if (masterSet)
        masterSet->details << this;
}

void DataSet::addLookupField(const QString& name, const QString& keyField, DataSet* lookup,
                             const QString& lookupKey, const QString& resultField)
{
    pendingLookups.append({name, Lookup{keyField, lookup, lookupKey, resultField}});
}

void DataSet::setFilter(const QString& filter)
{
    filterText = filter;
    if (isActive() && filtered)
        refresh();
}

void DataSet::setFiltered(bool on)
{
    if (filtered == on)
        return;
    filtered = on;
    if (isActive()) {
        checkBrowseMode();
        refresh();
        scrollTo(keyCount() == 0 ? -1 : 0, true);
    }
}

void DataSet::setAutoEdit(bool on) { autoEditOn = on; }

// ---- structure -------------------------------------------------------------

void DataSet::readFieldList()
{
    fieldList.clear();
    fieldByName.clear();
    storedFields.clear();
    lookups.clear();
    QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(sourceName)));
    QList<FieldInfo> all;
    while (info.next()) {
        FieldInfo f;
        f.name = info.value(1).toString();
        f.type = FieldTypeFromDeclaration(info.value(2).toString(), f.size);
        f.readOnly = readOnly;
        all << f;
    }
    if (all.isEmpty())
        throw DatabaseError(QStringLiteral("No existe la tabla o consulta \"%1\".").arg(sourceName));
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
    for (const auto& [name, lookup] : std::as_const(pendingLookups)) {
        FieldInfo f;
        f.name = name;
        f.type = FieldType::Text;
        f.readOnly = true;
        f.lookup = true;
        lookups.insert(int(fieldList.size()), lookup);
        fieldList << f;
    }
    for (int i = 0; i < fieldList.size(); ++i) {
        fieldByName.insert(fieldList[i].name.toLower(), i);
        if (!fieldList[i].lookup && fieldList[i].type != FieldType::Blob)
            storedFields << i;
    }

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

QVariant DataSet::masterValue() const
{
    if (!masterSet || !masterSet->isActive() || masterSet->isEmpty())
        return {};
    return masterSet->value(masterField);
}

QString DataSet::whereClause(QVariantList& values) const
{
    QStringList conditions;
    if (masterSet) {
        const QVariant mv = masterValue();
        if (mv.isNull()) {
            conditions << QStringLiteral("0");
        } else {
            conditions << quoted(CheckedIdentifier(detailField)) + QStringLiteral(" = ?");
            values << mv;
        }
    }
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

void DataSet::loadKeys()
{
    QVariantList values;
    const QString where = whereClause(values);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(keyExpression(), quoted(sourceName));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + keyExpression();
    keys.clear();
    keysPending = false;
    pendingSql.clear();
    pendingValues.clear();
    keyPositions.reset();
    invalidateCache();
    if (keysOnDemand && !masterSet) {
        // The rows are counted only when their number is first wanted: a record shown
        // among the first ones needs neither the count nor the other keys.
        readKeys(sql + QStringLiteral(" LIMIT %1").arg(FirstKeys), values);
        if (qint64(keys.size()) == FirstKeys) {
            keysPending = true;
            keysTotal = -1;
            countSql = QStringLiteral("SELECT count(*) FROM %1").arg(quoted(sourceName));
            if (!where.isEmpty())
                countSql += QStringLiteral(" WHERE ") + where;
            pendingSql = sql;
            pendingValues = values;
            firstKeysSorted = std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<qint64>()) == keys.end();
        }
        return;
    }
    readKeys(sql, values);
}

void DataSet::readKeys(const QString& sql, const QVariantList& values) const
{
    if (!readKeysNatively(sql, values)) {
        QSqlQuery q = db.exec(sql, values);
        while (q.next())
            keys.push_back(q.value(0).toLongLong());
    }
}

void DataSet::completeKeys() const
{
    if (!keysPending)
        return;
    const int expected = keysTotal; // -1: not counted, nobody was told a number
    keysPending = false;
    keys.clear();
    keyPositions.reset();
    readKeys(pendingSql, pendingValues);
    pendingSql.clear();
    pendingValues.clear();
    if (expected >= 0 && int(keys.size()) != expected) {
        // Rows were added or removed by other statements since the keys were counted:
        // the views learn of it as after a refresh, once the current call is over.
        rowCache.clear();
        QMetaObject::invokeMethod(
            const_cast<DataSet*>(this),
            [this] {
                auto* self = const_cast<DataSet*>(this);
                if (!isActive())
                    return;
                if (self->current >= int(keys.size()))
                    self->current = int(keys.size()) - 1;
                // A chunk read meanwhile may have stopped at the old number of rows.
                self->invalidateCache();
                self->emitReset();
                emit self->currentChanged(self->current);
            },
            Qt::QueuedConnection);
    }
}

int DataSet::keyCount() const
{
    if (keysPending && keysTotal < 0) {
        QSqlQuery q = db.exec(countSql, pendingValues);
        const qint64 total = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        keysTotal = int(total);
        // Rows removed by other statements since the first keys were read: the keys
        // are read whole, and the views hear of it.
        if (keysTotal < int(keys.size())) {
            keysTotal = int(keys.size());
            completeKeys();
        }
    }
    return keysPending ? keysTotal : int(keys.size());
}

bool DataSet::noKeys() const
{
    return keysPending ? keys.empty() : keyCount() == 0;
}

bool DataSet::isKeyPosition(int position) const
{
    return position >= 0 && (position < int(keys.size()) || position < keyCount());
}

int DataSet::clampedPosition(int position) const
{
    if (noKeys())
        return -1;
    if (position >= 0 && position < int(keys.size()))
        return position;
    return std::clamp(position, 0, keyCount() - 1);
}

qint64 DataSet::keyAt(int position) const
{
    if (size_t(position) >= keys.size())
        completeKeys();
    // Past the end only when rows were removed elsewhere since the keys were counted.
    return size_t(position) < keys.size() ? keys[size_t(position)] : 0;
}

bool DataSet::readKeysNatively(const QString& sql, const QVariantList& values) const
{
    // Every key of a large table (100 000 samples) is read at opening and on every
    // refresh: straight from the engine, without a QVariant per row. Values of
    // other types than these are bound by QtSql, as before.
    for (const QVariant& v : values) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::QString:
            break;
        default:
            return false;
        }
    }
    sqlite3* handle = db.handle();
    if (!handle)
        return false;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()) + 1, &statement, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(statement);
        throw DatabaseError(message);
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (v.isNull())
            sqlite3_bind_null(statement, i + 1);
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(statement, i + 1, v.toDouble());
        else if (v.typeId() == QMetaType::QString)
            sqlite3_bind_text16(statement, i + 1, v.toString().utf16(), int(v.toString().size() * 2), SQLITE_TRANSIENT);
        else
            sqlite3_bind_int64(statement, i + 1, v.toLongLong());
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER) {
            keys.push_back(sqlite3_column_int64(statement, 0));
        } else if (sqlite3_column_type(statement, 0) == SQLITE_NULL) {
            keys.push_back(0);
        } else {
            // As QtSql reads it, then toLongLong().
            const QString t(static_cast<const QChar*>(sqlite3_column_text16(statement, 0)),
                            sqlite3_column_bytes16(statement, 0) / 2);
            keys.push_back(sqlite3_column_type(statement, 0) == SQLITE_FLOAT
                               ? QVariant(sqlite3_column_double(statement, 0)).toLongLong()
                               : QVariant(t).toLongLong());
        }
    }
    const QString message = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw DatabaseError(message);
    return true;
}

void DataSet::invalidateCache()
{
    rowCache.clear();
    blobCache.clear();
}

// ---- open / close ------------------------------------------------------------

void DataSet::open()
{
    if (isActive())
        return;
    readFieldList();
    loadKeys();
    current = noKeys() ? -1 : 0;
    eof = bof = noKeys();
    if (!noKeys())
        bof = true;
    lookupIndex.clear();
    setState(DataSetState::Browse);
    emitReset();
    for (DataSet* d : std::as_const(details))
        d->followMaster();
    emit recordMoved();
    emit currentChanged(current);
}

void DataSet::close()
{
    if (!isActive())
        return;
    keys.clear();
    keysPending = false;
    pendingSql.clear();
    pendingValues.clear();
    keyPositions.reset();
    invalidateCache();
    lookupIndex.clear();
    buffer.clear();
    current = -1;
    eof = bof = true;
    insertedAt = -1;
    setState(DataSetState::Inactive);
    emitReset();
}

void DataSet::refresh()
{
    if (!isActive())
        return;
    const bool hadRecord = isKeyPosition(current) && currentState != DataSetState::Insert;
    const qint64 currentKey = hadRecord ? keyAt(current) : 0;
    loadKeys();
    lookupIndex.clear();
    if (hadRecord) {
        const int p = positionOfKey(currentKey);
        current = p >= 0 ? p : clampedPosition(current);
    } else {
        current = clampedPosition(current);
    }
    eof = bof = noKeys();
    emitReset();
    emit currentChanged(current);
}

void DataSet::followMaster()
{
    if (!isActive())
        return;
    if (isEditing())
        checkBrowseMode();
    loadKeys();
    current = noKeys() ? -1 : 0;
    eof = bof = noKeys();
    if (!noKeys())
        bof = true;
    emitReset();
    for (DataSet* d : std::as_const(details))
        d->followMaster();
    emit recordMoved();
    emit currentChanged(current);
}

// ---- state ---------------------------------------------------------

void DataSet::setState(DataSetState s)
{
    if (currentState == s)
        return;
    currentState = s;
    emit stateChanged(s);
}

void DataSet::emitReset()
{
    if (!controlsDisabled)
        emit dataReset();
}

void DataSet::disableControls() { ++controlsDisabled; }

void DataSet::enableControls()
{
    if (controlsDisabled > 0 && --controlsDisabled == 0) {
        emit dataReset();
        emit currentChanged(current);
    }
}

// ---- navigation ---------------------------------------------------------------

int DataSet::recordCount() const
{
    return keyCount() + (currentState == DataSetState::Insert ? 1 : 0);
}

bool DataSet::isEmpty() const
{
    return currentState != DataSetState::Insert && noKeys();
}

bool DataSet::hasRecordAfter(int position) const
{
    if (currentState != DataSetState::Insert && position >= -1 && position + 1 < int(keys.size()))
        return true;
    return position < recordCount() - 1;
}

bool DataSet::checkBrowseMode()
{
    if (!isEditing())
        return true;
    if (editEnding)
        return editEnding(*this) && !isEditing();
    // A record with changes is posted; one left as it was is only cancelled.
    if (modified.count(true) > 0)
        post();
    else
        cancel();
    return !isEditing();
}

void DataSet::scrollTo(int position, bool always)
{
    if (!isActive())
        return;
    // A record whose save was refused is not left: its typed values stay to be put
    // right, and they never reach the record moved to.
    if (!checkBrowseMode())
        return;
    if (!always && position == current)
        return;
    current = position;
    blobCache.clear();
    for (DataSet* d : std::as_const(details))
        d->followMaster();
    emit recordMoved();
    if (!controlsDisabled)
        emit currentChanged(current);
}

void DataSet::first()
{
    if (!checkBrowseMode())
        return;
    scrollTo(noKeys() ? -1 : 0, true);
    bof = true;
    eof = noKeys();
}

void DataSet::last()
{
    if (!checkBrowseMode())
        return;
    scrollTo(keyCount() - 1, true);
    eof = true;
    bof = keyCount() == 0;
}

void DataSet::next()
{
    if (!checkBrowseMode())
        return;
    bof = false;
    if (!isKeyPosition(current + 1)) {
        eof = true;
        return;
    }
    scrollTo(current + 1, false);
    eof = false;
}

void DataSet::prior()
{
    if (!checkBrowseMode())
        return;
    eof = false;
    if (current <= 0) {
        bof = true;
        return;
    }
    scrollTo(current - 1, false);
    bof = false;
}

bool DataSet::moveTo(int position)
{
    if (!isKeyPosition(position))
        return false;
    if (!checkBrowseMode())
        return false;
    scrollTo(position, false);
    eof = bof = false;
    return current == position;
}

int DataSet::positionOfKey(qint64 key) const
{
    // A key below the last of the first keys, read in order, is among them if anywhere
    // (with every row that has the same key).
    if (keysPending && firstKeysSorted && !keys.empty() && key < keys.back()) {
        const auto it = std::lower_bound(keys.begin(), keys.end(), key);
        return it != keys.end() && *it == key ? int(it - keys.begin()) : -1;
    }
    completeKeys();
    if (!keyPositions) {
        keyPositions = std::make_unique<QHash<qint64, int>>();
        keyPositions->reserve(qsizetype(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i)
            keyPositions->insert(keys[i], int(i));
    }
    return keyPositions->value(key, -1);
}

// ---- editing ------------------------------------------------------------------

bool DataSet::insert(const std::function<void(DataSet&)>& initialise)
{
    if (!isActive())
        throw DatabaseError(QStringLiteral("El conjunto de datos \"%1\" no está abierto.").arg(sourceName));
    if (readOnly)
        throw DatabaseError(QStringLiteral("\"%1\" es de sólo lectura.").arg(sourceName));
    if (!checkBrowseMode())
        return false;
    completeKeys();
    buffer = Row(fieldList.size());
    modified = QBitArray(int(fieldList.size()));
    insertedAt = int(keys.size());
    current = insertedAt;
    blobCache.clear();
    setState(DataSetState::Insert);
    if (!controlsDisabled)
        emit rowInserted(insertedAt);
    if (masterSet) {
        const int fi = fieldIndex(detailField);
        if (fi >= 0) {
            buffer[fi] = ValueForField(fieldList[fi], masterValue());
            modified.setBit(fi);
        }
    }
    for (DataSet* d : std::as_const(details))
        d->followMaster();
    if (initialise)
        initialise(*this);
    emit recordMoved();
    if (!controlsDisabled)
        emit currentChanged(current);
    return true;
}

bool DataSet::edit()
{
    if (!isActive())
        throw DatabaseError(QStringLiteral("El conjunto de datos \"%1\" no está abierto.").arg(sourceName));
    if (isEditing())
        return true;
    if (readOnly)
        throw DatabaseError(QStringLiteral("\"%1\" es de sólo lectura.").arg(sourceName));
    if (noKeys() || current < 0)
        return false;
    const Row* row = cachedRow(current);
    buffer = Row(fieldList.size());
    for (int fi : std::as_const(storedFields))
        buffer[fi] = row ? row->at(fi) : QVariant();
    modified = QBitArray(int(fieldList.size()));
    setState(DataSetState::Edit);
    return true;
}

void DataSet::setEditHistory(EditHistory* h, EditNamer namer)
{
    history = h;
    editNamer = std::move(namer);
}

namespace {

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
    if (currentState == DataSetState::Insert || !isKeyPosition(current))
        return isRecordModified();
    QStringList columns;
    QList<int> indexes;
    for (int i = 0; i < fieldList.size(); ++i) {
        if (fieldList[i].lookup || !modified.testBit(i))
            continue;
        columns << quoted(fieldList[i].name);
        indexes << i;
    }
    if (columns.isEmpty())
        return false;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(columns.join(QLatin1Char(',')), quoted(sourceName), keyExpression()),
                          {keyAt(current)});
    if (!q.next())
        return true;
    for (int k = 0; k < indexes.size(); ++k) {
        const FieldInfo& field = fieldList[indexes[k]];
        if (!SameStoredValue(q.value(k), ValueToStore(field, buffer[indexes[k]])))
            return true;
    }
    return false;
}

QString DataSet::editName(RecordEdit edit) const
{
    return history && editNamer ? editNamer(*this, edit) : QString();
}

bool DataSet::post()
{
    if (!isEditing())
        return false;
    EditScope edit(history, editName(currentState == DataSetState::Insert ? RecordEdit::Insert : RecordEdit::Update));
    const bool inserting = currentState == DataSetState::Insert;
    completeKeys();
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < fieldList.size(); ++i) {
        if (fieldList[i].lookup || !modified.testBit(i))
            continue;
        columns << quoted(fieldList[i].name);
        values << ValueToStore(fieldList[i], buffer[i]);
    }
    const int linkIndex = fieldIndex(masterField);
    qint64 key = 0;
    if (inserting) {
        QString sql;
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(sourceName));
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(sourceName), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        QSqlQuery q = db.exec(sql, values);
        const int ki = keyIsRowId ? -1 : fieldIndex(keyName);
        if (ki >= 0 && !buffer[ki].isNull())
            key = buffer[ki].toLongLong();
        else
            key = q.lastInsertId().toLongLong();
        keys.insert(keys.begin() + insertedAt, key);
        current = insertedAt;
        // A row added at the end moves no other row: its position is added to the
        // index of keys instead of rebuilding it (a pass over every key per post).
        if (keyPositions && insertedAt == int(keys.size()) - 1)
            keyPositions->insert(key, insertedAt);
        else
            keyPositions.reset();
        insertedAt = -1;
    } else {
        key = keys[size_t(current)];
        if (!columns.isEmpty()) {
            QStringList sets;
            for (const QString& c : std::as_const(columns))
                sets << c + QStringLiteral(" = ?");
            values << key;
            db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                        .arg(quoted(sourceName), sets.join(QLatin1Char(',')), keyExpression()),
                    values);
            const int ki = keyIsRowId ? -1 : fieldIndex(keyName);
            if (ki >= 0 && modified.testBit(ki) && !buffer[ki].isNull()) {
                keys[size_t(current)] = buffer[ki].toLongLong();
                keyPositions.reset();
            }
        }
    }
    const bool linkChanged = linkIndex >= 0 && (inserting || modified.testBit(linkIndex));
    // The stored row is read back so that what the views show is what the store holds.
    rowCache.reread(current, int(keys.size()));
    for (int i = 0; i < fieldList.size(); ++i) {
        if (fieldList[i].type == FieldType::Blob && modified.testBit(i))
            blobCache.insert(i, buffer[i]);
    }
    buffer.clear();
    modified.clear();
    setState(DataSetState::Browse);
    if (!controlsDisabled)
        emit rowChanged(current);
    if (linkChanged)
        for (DataSet* d : std::as_const(details))
            d->followMaster();
    edit.finish();
    return true;
}

bool DataSet::cancel()
{
    if (!isEditing())
        return false;
    const bool inserting = currentState == DataSetState::Insert;
    buffer.clear();
    modified.clear();
    blobCache.clear();
    if (inserting) {
        const int removedAt = insertedAt;
        insertedAt = -1;
        setState(DataSetState::Browse);
        if (!controlsDisabled)
            emit rowRemoved(removedAt);
        current = keyCount() == 0 ? -1 : std::clamp(removedAt - 1, 0, keyCount() - 1);
        for (DataSet* d : std::as_const(details))
            d->followMaster();
        emit recordMoved();
        if (!controlsDisabled)
            emit currentChanged(current);
    } else {
        setState(DataSetState::Browse);
        if (!controlsDisabled)
            emit rowChanged(current);
    }
    return true;
}

bool DataSet::remove()
{
    if (!isActive())
        return false;
    if (currentState == DataSetState::Insert)
        return cancel();
    if (readOnly)
        throw DatabaseError(QStringLiteral("\"%1\" es de sólo lectura.").arg(sourceName));
    if (noKeys() || current < 0)
        return false;
    EditScope edit(history, editName(RecordEdit::Delete));
    completeKeys();
    const qint64 key = keys[size_t(current)];
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoted(sourceName), keyExpression()), {key});
    buffer.clear();
    modified.clear();
    setState(DataSetState::Browse);
    const int removedAt = current;
    keys.erase(keys.begin() + removedAt);
    if (keyPositions && removedAt == int(keys.size()))
        keyPositions->remove(key);
    else
        keyPositions.reset();
    invalidateCache();
    if (!controlsDisabled)
        emit rowRemoved(removedAt);
    current = keys.empty() ? -1 : std::min(removedAt, int(keys.size()) - 1);
    eof = current < 0;
    for (DataSet* d : std::as_const(details))
        d->followMaster();
    emit recordMoved();
    if (!controlsDisabled)
        emit currentChanged(current);
    edit.finish();
    return true;
}

// ---- values -------------------------------------------------------------------

int DataSet::fieldIndex(const QString& name) const
{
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
    throw DatabaseError(QStringLiteral("No existe el campo \"%1\" en \"%2\".").arg(name, sourceName));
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
    if (i < 0 || i >= fieldList.size() || current < 0)
        return {};
    if (lookups.contains(i)) {
        const Lookup& l = lookups[i];
        return computeLookup(i, value(l.keyField));
    }
    if (isEditing() && (modified.testBit(i) || currentState == DataSetState::Insert || fieldList[i].type != FieldType::Blob))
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
    if (!isEditing())
        throw DatabaseError(QStringLiteral("\"%1\" no está en modo de edición o inserción.").arg(sourceName));
    if (fieldList[i].readOnly)
        throw DatabaseError(QStringLiteral("El campo \"%1\" es de sólo lectura.").arg(name));
    buffer[i] = ValueForField(fieldList[i], v);
    modified.setBit(i);
    if (fieldList[i].type == FieldType::Blob)
        blobCache.remove(i);
    if (!controlsDisabled) {
        emit valueChanged(fieldList[i].name);
        emit rowChanged(current);
    }
}

const DataSet::Row* DataSet::cachedRow(int position) const
{
    // Among the keys read, the rows need not be counted: the chunks end at multiples
    // of their size, and the keys read are a whole number of chunks.
    if (keysPending && keysTotal < 0 && position >= 0 && position < int(keys.size()))
        return rowCache.row(position, int(keys.size()));
    return rowCache.row(position, keyCount());
}

QVector<DataSet::Row> DataSet::readRows(int begin, int end) const
{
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
    const QString sql = QStringLiteral("SELECT %1%2 FROM %3 WHERE %1 IN (%4)")
                            .arg(keyExpression(),
                                 columns.isEmpty() ? QString() : QLatin1Char(',') + columns.join(QLatin1Char(',')),
                                 quoted(sourceName), marks.join(QLatin1Char(',')));
    QHash<qint64, int> wanted;
    wanted.reserve(end - begin);
    for (int p = begin; p < end; ++p)
        wanted.insert(keyAt(p), p - begin);
    QSqlQuery q = db.exec(sql, values);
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
    if (position == current && isEditing()) {
        if (lookups.contains(fi))
            return value(fi);
        return fieldList[fi].type == FieldType::Blob ? value(fi) : buffer.value(fi);
    }
    if (lookups.contains(fi)) {
        const Lookup& l = lookups[fi];
        return computeLookup(fi, rowValue(position, fieldIndex(l.keyField)));
    }
    if (fieldList[fi].type == FieldType::Blob)
        return position == current ? fetchBlob(fi) : QVariant();
    const Row* row = cachedRow(position);
    return row ? row->at(fi) : QVariant();
}

QVariant DataSet::fetchBlob(int fi) const
{
    if (!isKeyPosition(current))
        return {};
    if (auto it = blobCache.constFind(fi); it != blobCache.constEnd())
        return *it;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(quoted(fieldList[fi].name), quoted(sourceName), keyExpression()),
                          {keyAt(current)});
    QVariant v;
    if (q.next() && !q.value(0).isNull())
        v = q.value(0).toByteArray();
    blobCache.insert(fi, v);
    return v;
}

QVariant DataSet::computeLookup(int fi, const QVariant& key) const
{
    const Lookup& l = lookups[fi];
    return l.source ? l.source->lookupValue(l.sourceKey, key, l.result) : QVariant();
}

QVariant DataSet::lookupValue(const QString& keyField, const QVariant& key, const QString& resultField) const
{
    if (key.isNull() || !isActive())
        return {};
    const QString indexName = keyField.toLower() + QLatin1Char('|') + resultField.toLower();
    auto it = lookupIndex.find(indexName);
    if (it == lookupIndex.end()) {
        QHash<QString, QVariant> index;
        const int ki = fieldIndex(keyField);
        const int ri = fieldIndex(resultField);
        if (ki < 0 || ri < 0)
            throw DatabaseError(QStringLiteral("Campos de búsqueda no válidos en \"%1\".").arg(sourceName));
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
    if (!isActive() || names.size() != searchValues.size() || names.isEmpty())
        return false;
    if (!checkBrowseMode())
        return false;
    QVariantList values;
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
        const bool text = f.type == FieldType::Text || f.type == FieldType::Memo || f.type == FieldType::Unknown;
        const QString collation = text ? ((options & LocateCaseInsensitive) ? QStringLiteral(" COLLATE NOCASE")
                                                                              : QStringLiteral(" COLLATE BINARY"))
                                       : QString();
        if (text && (options & LocatePartialKey)) {
            const QString s = sv.toString();
            conditions << QStringLiteral("substr(%1, 1, ?) = ?%2").arg(col, collation);
            values << s.size() << s;
        } else {
            conditions << col + QStringLiteral(" = ?") + collation;
            values << ValueToStore(f, ValueForField(f, sv));
        }
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                              .arg(keyExpression(), quoted(sourceName), conditions.join(QStringLiteral(" AND "))),
                          values);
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

QVariant DataSet::bookmark() const
{
    if (!isKeyPosition(current))
        return {};
    return QVariant::fromValue(keyAt(current));
}

bool DataSet::bookmarkValid(const QVariant& b) const
{
    return !b.isNull() && positionOfKey(b.toLongLong()) >= 0;
}

bool DataSet::gotoBookmark(const QVariant& b)
{
    if (!bookmarkValid(b))
        return false;
    if (!checkBrowseMode())
        return false;
    scrollTo(positionOfKey(b.toLongLong()), true);
    eof = bof = false;
    return true;
}
