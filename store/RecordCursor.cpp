/*
 * Keeps a table's IDs in order with a current position, and drives the browse, edit and insert
 * states over them; a subclass supplies row data through the protected virtuals. loadKeys reads
 * either every key, or only the first FirstKeys keys, leaving a deferred full read (completeKeys)
 * and a count (keyCount). positionOfKey builds a key-to-position hash lazily, and post and remove
 * patch it or drop it. Moves call checkBrowseMode so that a pending edit is posted, cancelled or
 * kept before the position changes. Views follow signals, most of them held back while controlsOff
 * is above zero.
 */
#include "store/RecordCursor.h"

#include "store/Database.h"
#include "store/DatabaseError.h"
#include "store/EditHistory.h"
#include "store/QueryHelpers.h"

#include <QSqlQuery>

#include <algorithm>

#include <sqlite3.h>

// The name is checked once here, so later statements splice sourceName straight into SQL.
RecordCursor::RecordCursor(const Database& database, const QString& table, QObject* parent)
    : QObject(parent), db(database), sourceName(CheckedIdentifier(table))
{
}

RecordCursor::~RecordCursor() = default;

void RecordCursor::setReadOnly(bool on) { readOnly = on; }
void RecordCursor::setKeysReadOnDemand(bool on) { keysOnDemand = on; }
void RecordCursor::setAutoEdit(bool on) { autoEditOn = on; }

void RecordCursor::setEditHistory(EditHistory* h, Namer n)
{
    history = h;
    namer = std::move(n);
}

QString RecordCursor::editName(RecordEdit edit) const
{
    // The namer is called only when both a history and a namer are set; otherwise the name is
    // empty.
    return history && namer ? namer(edit) : QString();
}

// ---- keys ---------------------------------------------------------------------

void RecordCursor::forgetKeys()
{
    keys.clear();
    keysPending = false;
    pendingSql.clear();
    pendingValues.clear();
    // The index maps positions of the old keys, so it goes with them.
    keyPositions.reset();
    dropRows();
}

void RecordCursor::loadKeys()
{
    // The table's name was checked as an identifier when the cursor was made.
    const QVariantList values;
    // values stays empty; it is stored with the SQL so the deferred read and the count bind the
    // same values.
    const QString sql = QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(sourceName);
    forgetKeys();
    if (keysOnDemand) {
        // The rows are counted only when their number is first wanted: a record shown
        // among the first ones needs neither the count nor the other keys.
        readKeys(sql + QStringLiteral(" LIMIT %1").arg(FirstKeys), values);
        // Exactly FirstKeys keys back means more may exist; fewer means the table was read whole
        // and nothing stays pending. E.g. 300 rows: 256 are read now, 44 later by completeKeys.
        if (qint64(keys.size()) == FirstKeys) {
            keysPending = true;
            keysTotal = -1;
            countSql = QStringLiteral("SELECT count(*) FROM %1").arg(sourceName);
            pendingSql = sql;
            pendingValues = values;
            // True when the keys read strictly increase; greater_equal finds the first pair that
            // does not, e.g. 3,5,5. positionOfKey binary-searches only when this holds.
            firstKeysSorted = std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<qint64>()) == keys.end();
        }
        return;
    }
    readKeys(sql, values);
}

void RecordCursor::readKeys(const QString& sql, const QVariantList& values) const
{
    // Falls back to QtSql when the native reader declines the values or there is no engine handle.
    if (!readKeysNatively(sql, values)) {
        QSqlQuery q = db.exec(sql, values);
        while (q.next())
            keys.push_back(q.value(0).toLongLong());
    }
}

void RecordCursor::completeKeys() const
{
    if (!keysPending)
        return;
    // The count is taken before anything is cleared: it is the size the views were given, checked
    // after the read.
    const int expected = keysTotal; // -1: not counted, nobody was told a number
    // Cleared first, so any later call returns at once.
    keysPending = false;
    keys.clear();
    keyPositions.reset();
    readKeys(pendingSql, pendingValues);
    pendingSql.clear();
    pendingValues.clear();
    // Compared only when a count was given; e.g. a count of 500 with 498 keys read now queues the
    // reset.
    if (expected >= 0 && int(keys.size()) != expected) {
        // Rows were added or removed by other statements since the keys were counted:
        // the views learn of it as after a refresh, once the current call is over.
        auto* self = const_cast<RecordCursor*>(this);
        // completeKeys is const because the const readers call it; the reset needs the non-const
        // object.
        self->dropRows();
        // Queued, so the views are reset after the current call returns, not in the middle of the
        // caller's use of positions.
        QMetaObject::invokeMethod(
            self,
            [self] {
                // The cursor may have been closed before the queued call runs.
                if (!self->isActive())
                    return;
                // E.g. 498 keys and current 499: current becomes 497, the last row.
                if (self->current >= int(self->keys.size()))
                    self->current = int(self->keys.size()) - 1;
                // A chunk read meanwhile may have stopped at the old number of rows.
                self->dropRows();
                self->emitReset();
                emit self->currentChanged(self->current);
            },
            Qt::QueuedConnection);
    }
}

int RecordCursor::keyCount() const
{
    // Counted at most once per load: keysTotal stays -1 until then.
    if (keysPending && keysTotal < 0) {
        QSqlQuery q = db.exec(countSql, pendingValues);
        const qint64 total = q.next() ? q.value(0).toLongLong() : 0;
        // Releases the count statement before completeKeys may run the key query.
        q.finish();
        keysTotal = int(total);
        // Rows removed by other statements since the first keys were read: the keys
        // are read whole, and the views hear of it.
        if (keysTotal < int(keys.size())) {
            // The size never drops below the keys already read. E.g. a count of 200 with 256 read
            // gives 256, and completeKeys, reading 200, queues the reset.
            keysTotal = int(keys.size());
            completeKeys();
        }
    }
    // While keys are pending the count stands for rows not yet read; afterwards it is the list's
    // size.
    return keysPending ? keysTotal : int(keys.size());
}

bool RecordCursor::noKeys() const
{
    // While pending, FirstKeys keys were read, so emptiness needs no count.
    return keysPending ? keys.empty() : keyCount() == 0;
}

bool RecordCursor::isKeyPosition(int position) const
{
    // Positions among the keys read are answered without counting; only positions beyond them need
    // keyCount.
    return position >= 0 && (position < int(keys.size()) || position < keyCount());
}

bool RecordCursor::amongFirstKeys(int position) const
{
    // False once a count was taken, even for the same positions.
    return keysPending && keysTotal < 0 && position >= 0 && position < int(keys.size());
}

int RecordCursor::clampedPosition(int position) const
{
    if (noKeys())
        return -1;
    if (position >= 0 && position < int(keys.size()))
        return position;
    // E.g. 280 keys: 300 gives 279 and -5 gives 0.
    return std::clamp(position, 0, keyCount() - 1);
}

qint64 RecordCursor::keyAt(int position) const
{
    // size_t turns a negative position into a huge one, so it also triggers the full read and then
    // yields 0.
    if (size_t(position) >= keys.size())
        completeKeys();
    // Past the end only when rows were removed elsewhere since the keys were counted.
    return size_t(position) < keys.size() ? keys[size_t(position)] : 0;
}

int RecordCursor::positionOfKey(qint64 key) const
{
    // A key below the last of the first keys, read in order, is among them if anywhere
    // (with every row that has the same key).
    if (keysPending && firstKeysSorted && !keys.empty() && key < keys.back()) {
        const auto it = std::lower_bound(keys.begin(), keys.end(), key);
        return it != keys.end() && *it == key ? int(it - keys.begin()) : -1;
    }
    completeKeys();
    // Built on first use after the keys change; with duplicate keys the later position overwrites
    // the earlier one.
    if (!keyPositions) {
        keyPositions = std::make_unique<QHash<qint64, int>>();
        keyPositions->reserve(qsizetype(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i)
            keyPositions->insert(keys[i], int(i));
    }
    return keyPositions->value(key, -1);
}

bool RecordCursor::readKeysNatively(const QString& sql, const QVariantList& values) const
{
    // Every key of a large table (100 000 samples) is read at opening and on every
    // refresh: straight from the engine, without a QVariant per row. Values of
    // other types than these are bound by QtSql, as before.
    for (const QVariant& v : values) {
        // Any other type, e.g. a date, returns false before anything is prepared, leaving the
        // binding to QtSql.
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
    // The length counts the terminating zero that QByteArray keeps after its data.
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()) + 1, &statement, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        // sqlite3_finalize on a null statement is harmless, so it runs whether prepare left one or
        // not.
        sqlite3_finalize(statement);
        throw DatabaseError(message);
    }
    // SQLite parameters are numbered from 1, hence i + 1.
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
        // Integers are taken as they are; NULL becomes 0, as QVariant::toLongLong gives for a null
        // value.
        if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER) {
            keys.push_back(sqlite3_column_int64(statement, 0));
        } else if (sqlite3_column_type(statement, 0) == SQLITE_NULL) {
            keys.push_back(0);
        } else {
            // As QtSql reads it, then toLongLong().
            const QString t(static_cast<const QChar*>(sqlite3_column_text16(statement, 0)),
                            sqlite3_column_bytes16(statement, 0) / 2);
            // Floats and text go through QVariant so the result matches the QtSql path; e.g. text
            // that is no number becomes 0.
            keys.push_back(sqlite3_column_type(statement, 0) == SQLITE_FLOAT
                               ? QVariant(sqlite3_column_double(statement, 0)).toLongLong()
                               : QVariant(t).toLongLong());
        }
    }
    // The message is read before finalize, while the handle still holds the step's error.
    const QString message = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        throw DatabaseError(message);
    return true;
}

// ---- open / close ------------------------------------------------------------

void RecordCursor::open()
{
    // Opening an open cursor does nothing; refresh reloads it.
    if (isActive())
        return;
    prepareOpen();
    loadKeys();
    // A non-empty set starts at 0 with bof set and eof clear; an empty one at -1 with both set.
    current = noKeys() ? -1 : 0;
    eof = bof = noKeys();
    if (!noKeys())
        bof = true;
    setState(RecordState::Browse);
    emitReset();
    emit recordMoved();
    emit currentChanged(current);
}

void RecordCursor::close()
{
    if (!isActive())
        return;
    forgetKeys();
    dropBuffer();
    current = -1;
    eof = bof = true;
    insertedAt = -1;
    setState(RecordState::Inactive);
    emitReset();
}

void RecordCursor::refresh()
{
    if (!isActive())
        return;
    // A record being inserted has no key yet, so it is not looked for after the reload.
    const bool hadRecord = isKeyPosition(current) && currentState != RecordState::Insert;
    // Taken before loadKeys replaces the list the position refers to.
    const qint64 currentKey = hadRecord ? keyAt(current) : 0;
    loadKeys();
    if (hadRecord) {
        const int p = positionOfKey(currentKey);
        // When the record was deleted elsewhere, the old position is kept, clamped into the new
        // range.
        current = p >= 0 ? p : clampedPosition(current);
    } else {
        current = clampedPosition(current);
    }
    eof = bof = noKeys();
    emitReset();
    emit currentChanged(current);
}

// ---- state ---------------------------------------------------------

void RecordCursor::setState(RecordState s)
{
    if (currentState == s)
        return;
    currentState = s;
    emit stateChanged(s);
}

void RecordCursor::emitReset()
{
    if (!controlsOff)
        emit dataReset();
}

void RecordCursor::disableControls() { ++controlsOff; }

void RecordCursor::enableControls()
{
    // Calls nest: only the enable that balances the first disable resets the views, and an enable
    // at zero does nothing.
    if (controlsOff > 0 && --controlsOff == 0) {
        emit dataReset();
        emit currentChanged(current);
    }
}

// ---- navigation ---------------------------------------------------------------

int RecordCursor::recordCount() const
{
    // The unstored record counts as one more row while inserting.
    return keyCount() + (currentState == RecordState::Insert ? 1 : 0);
}

bool RecordCursor::isEmpty() const
{
    return currentState != RecordState::Insert && noKeys();
}

bool RecordCursor::hasRecordAfter(int position) const
{
    // Answered from the keys read when possible, avoiding a count; while inserting, the extra row
    // at the end makes the count decide.
    if (currentState != RecordState::Insert && position >= -1 && position + 1 < int(keys.size()))
        return true;
    return position < recordCount() - 1;
}

qint64 RecordCursor::currentKey() const
{
    return currentState != RecordState::Insert && isKeyPosition(current) ? keyAt(current) : 0;
}

bool RecordCursor::checkBrowseMode()
{
    if (!isEditing())
        return true;
    // The owner's ending counts as success only when the record really left the editing states.
    if (editEnding)
        return editEnding() && !isEditing();
    // A record with changes is posted; one left as it was is only cancelled.
    if (bufferChanged())
        post();
    else
        cancel();
    return !isEditing();
}

void RecordCursor::scrollTo(int position, bool always)
{
    if (!isActive())
        return;
    // A record whose save was refused is not left: its typed values stay to be put
    // right, and they never reach the record moved to.
    if (!checkBrowseMode())
        return;
    // always forces the signals for the same position, as first, last and moveToKey need.
    if (!always && position == current)
        return;
    current = position;
    // The subclass drops what it holds for the old record before the move is announced.
    currentLeft();
    emit recordMoved();
    if (!controlsOff)
        emit currentChanged(current);
}

void RecordCursor::first()
{
    if (!checkBrowseMode())
        return;
    // The edge flags are set after scrollTo, which leaves them alone; on an empty set both end up
    // set.
    scrollTo(noKeys() ? -1 : 0, true);
    bof = true;
    eof = noKeys();
}

void RecordCursor::last()
{
    if (!checkBrowseMode())
        return;
    // On an empty set this moves to -1.
    scrollTo(keyCount() - 1, true);
    eof = true;
    bof = keyCount() == 0;
}

void RecordCursor::next()
{
    if (!checkBrowseMode())
        return;
    bof = false;
    // Past the last record only eof is raised, and the position stays.
    if (!isKeyPosition(current + 1)) {
        eof = true;
        return;
    }
    scrollTo(current + 1, false);
    eof = false;
}

void RecordCursor::prior()
{
    if (!checkBrowseMode())
        return;
    eof = false;
    // On the first record only bof is raised, and the position stays.
    if (current <= 0) {
        bof = true;
        return;
    }
    scrollTo(current - 1, false);
    bof = false;
}

bool RecordCursor::moveTo(int position)
{
    // Checked before the edit is ended, so a bad position leaves an edit under way untouched.
    if (!isKeyPosition(position))
        return false;
    if (!checkBrowseMode())
        return false;
    scrollTo(position, false);
    eof = bof = false;
    // False when scrollTo did not move, e.g. the edit could not be ended.
    return current == position;
}

bool RecordCursor::moveToKey(qint64 key)
{
    if (!isActive() || !checkBrowseMode())
        return false;
    const int p = positionOfKey(key);
    if (p < 0)
        return false;
    scrollTo(p, true);
    eof = bof = false;
    return true;
}

// ---- editing ------------------------------------------------------------------

bool RecordCursor::insertRecord(const std::function<void()>& initialise)
{
    if (!isActive())
        throw DatabaseError(QStringLiteral("El conjunto de datos \"%1\" no está abierto.").arg(sourceName));
    if (readOnly)
        throw DatabaseError(QStringLiteral("\"%1\" es de sólo lectura.").arg(sourceName));
    if (!checkBrowseMode())
        return false;
    // Every key is read first so that the new record's position, one past the last, is known.
    completeKeys();
    startBuffer(-1, true);
    // E.g. 40 stored keys: the new record sits at position 40.
    insertedAt = int(keys.size());
    current = insertedAt;
    currentLeft();
    setState(RecordState::Insert);
    if (!controlsOff)
        emit rowInserted(insertedAt);
    // Runs after rowInserted but before recordMoved and currentChanged, so their listeners see the
    // filled record.
    if (initialise)
        initialise();
    emit recordMoved();
    if (!controlsOff)
        emit currentChanged(current);
    return true;
}

bool RecordCursor::edit()
{
    if (!isActive())
        throw DatabaseError(QStringLiteral("El conjunto de datos \"%1\" no está abierto.").arg(sourceName));
    if (isEditing())
        return true;
    if (readOnly)
        throw DatabaseError(QStringLiteral("\"%1\" es de sólo lectura.").arg(sourceName));
    // Nothing to edit on an empty set or with no current record.
    if (noKeys() || current < 0)
        return false;
    startBuffer(current, false);
    setState(RecordState::Edit);
    return true;
}

bool RecordCursor::post()
{
    if (!isEditing())
        return false;
    // Opened before storing so that writes made meanwhile join the same history edit; finish is
    // reached only when nothing threw.
    EditScope edit(history, editName(currentState == RecordState::Insert ? RecordEdit::Insert : RecordEdit::Update));
    const bool inserting = currentState == RecordState::Insert;
    completeKeys();
    if (inserting) {
        const qint64 key = storeBuffer(true, 0);
        // The stored key takes the place the new record held.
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
        const qint64 key = keys[size_t(current)];
        const qint64 stored = storeBuffer(false, key);
        // A store that returned another key makes the index stale.
        if (stored != key) {
            keys[size_t(current)] = stored;
            keyPositions.reset();
        }
    }
    // The stored row is read back so that what the views show is what the store holds.
    rowStored(current, int(keys.size()));
    dropBuffer();
    setState(RecordState::Browse);
    if (!controlsOff)
        emit rowChanged(current);
    edit.finish();
    return true;
}

bool RecordCursor::cancel()
{
    if (!isEditing())
        return false;
    const bool inserting = currentState == RecordState::Insert;
    dropBuffer();
    currentLeft();
    if (inserting) {
        const int removedAt = insertedAt;
        insertedAt = -1;
        setState(RecordState::Browse);
        if (!controlsOff)
            emit rowRemoved(removedAt);
        // E.g. an insert after 10 keys is cancelled at 10 and current goes to 9; with no keys it
        // is -1.
        current = keyCount() == 0 ? -1 : std::clamp(removedAt - 1, 0, keyCount() - 1);
        emit recordMoved();
        if (!controlsOff)
            emit currentChanged(current);
    } else {
        setState(RecordState::Browse);
        if (!controlsOff)
            emit rowChanged(current);
    }
    return true;
}

bool RecordCursor::remove()
{
    if (!isActive())
        return false;
    // Removing an unstored record only cancels it.
    if (currentState == RecordState::Insert)
        return cancel();
    if (readOnly)
        throw DatabaseError(QStringLiteral("\"%1\" es de sólo lectura.").arg(sourceName));
    if (noKeys() || current < 0)
        return false;
    EditScope edit(history, editName(RecordEdit::Delete));
    completeKeys();
    const qint64 key = keys[size_t(current)];
    // Deleted before the keys change, so a throw leaves keys, buffer and position as they were.
    deleteStored(key);
    dropBuffer();
    setState(RecordState::Browse);
    const int removedAt = current;
    keys.erase(keys.begin() + removedAt);
    // Only removing the last key leaves other positions as they were, so only then is the index
    // patched.
    if (keyPositions && removedAt == int(keys.size()))
        keyPositions->remove(key);
    else
        keyPositions.reset();
    dropRows();
    if (!controlsOff)
        emit rowRemoved(removedAt);
    // E.g. removing position 5 of 6 leaves current at 4; removing position 2 keeps 2, now the
    // following record.
    current = keys.empty() ? -1 : std::min(removedAt, int(keys.size()) - 1);
    eof = current < 0;
    currentLeft();
    emit recordMoved();
    if (!controlsOff)
        emit currentChanged(current);
    edit.finish();
    return true;
}

// ---- bookmarks ------------------------------------------------------------------

QVariant RecordCursor::bookmark() const
{
    if (!isKeyPosition(current))
        return {};
    // The bookmark is the key, not the position, so it survives reloads that shift positions.
    return QVariant::fromValue(keyAt(current));
}

bool RecordCursor::bookmarkValid(const QVariant& b) const
{
    // Checked against the current keys, which may read them all.
    return !b.isNull() && positionOfKey(b.toLongLong()) >= 0;
}

bool RecordCursor::gotoBookmark(const QVariant& b)
{
    if (!bookmarkValid(b))
        return false;
    if (!checkBrowseMode())
        return false;
    scrollTo(positionOfKey(b.toLongLong()), true);
    eof = bof = false;
    return true;
}
