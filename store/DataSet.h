#pragma once
#include "store/FieldValues.h"
#include "store/RowCache.h"

#include <QBitArray>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class Database;
class EditHistory;

// What a post or delete does to a record, for naming it as an edit.
enum class RecordEdit { Insert, Update, Delete };

enum class DataSetState { Inactive, Browse, Edit, Insert };


enum LocateOption { LocateCaseInsensitive = 1, LocatePartialKey = 2 };

// A table or saved query of the store seen as a scrollable set of records with a
// current record, the way the record rules expect: browse, edit and insert states,
// before/after events, master-detail, lookup fields, a filter, locate and bookmarks.
//
// Rows come in key order (the table's ID, or the first column of a saved query
// set with setKeyField). Only the keys are read on open; the rows themselves are
// fetched in chunks when first needed, and pictures (binary columns) only when a
// picture of the current record is asked for, so large tables open at once.
// Database failures raise DatabaseError. The set runs no rules of its own: whoever
// edits through it (the record rules' commands) checks and completes what it writes;
// views follow its signals.
class DataSet : public QObject {
    Q_OBJECT
public:

    DataSet(const Database& db, const QString& source, QObject* parent = nullptr);
    ~DataSet() override;

    QString source() const { return sourceName; }
    const Database& database() const { return db; }

    // Set before open().
    void setFieldNames(const QStringList& names); // only these columns, in this order
    void setKeyField(const QString& name);        // default: ID when present, else the row id
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly; }
    // For a large set without a master: open and refresh read the number of rows and
    // only the first FirstKeys keys; the others are read when a position past them, a
    // key that is not among them, or a change of the rows is first wanted. Opening a
    // table of 100 000 rows then costs what opening one of a few hundred does.
    void setKeysReadOnDemand(bool on);
    // The first row wanted after opening or a refresh is read alone, its 64-row chunk
    // only when another row near it is wanted: a set shown one record at a time (its
    // grid hidden) reads only what it shows.
    void setRowsReadAloneFirst(bool on);
    static constexpr int FirstKeys = 256;
    // Keeps this set on the rows whose detailField equals masterField of the master's
    // current record; new records get that value. The detail follows every move.
    void setMaster(DataSet* master, const QString& masterField, const QString& detailField);
    DataSet* master() const { return masterSet; }
    // A read-only field showing resultField of the row of `lookup` whose lookupKey
    // equals this set's keyField.
    void addLookupField(const QString& name, const QString& keyField, DataSet* lookup,
                        const QString& lookupKey, const QString& resultField);

    // Filter text: terms "Field=value" joined by " OR " (values may be quoted).
    void setFilter(const QString& filter);
    QString filter() const { return filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return filtered; }

    // The automatic edit switch of the data source on this set: a bound control
    // starts editing when the user types only while it is on.
    // Every post and delete of this set is one edit of the history, together with
    // whatever its rules write meanwhile; the namer gives its name from the record as
    // it is about to be written or deleted. Rules open edits of their own on the same
    // history (editHistory(): null when there is none, as in the command line).
    using EditNamer = std::function<QString(const DataSet&, RecordEdit)>;
    void setEditHistory(EditHistory* history, EditNamer namer);
    EditHistory* editHistory() const { return history; }

    void setAutoEdit(bool on);
    bool autoEdit() const { return autoEditOn; }

    void open();
    void close();
    bool isActive() const { return currentState != DataSetState::Inactive; }
    // Reads the keys again (rows written elsewhere appear), staying on the same record
    // when it still exists. Raises no scroll events.
    void refresh();

    // Navigation. Moving away from a record being edited or inserted posts it first.
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int position);
    bool isEof() const { return eof; }
    bool isBof() const { return bof; }
    bool isEmpty() const;
    int recordCount() const;
    // Whether a record follows the one at this position (without counting the rows of
    // a table whose keys are not all read, while the position lies among those read).
    bool hasRecordAfter(int position) const;
    int position() const { return current; } // 0-based, -1 when empty

    DataSetState state() const { return currentState; }
    bool isEditing() const { return currentState == DataSetState::Edit || currentState == DataSetState::Insert; }
    // Each returns false when a rule aborted it (or when there was nothing to do).
    // The initialiser fills the new record (identifiers, defaults) before anyone is
    // told it is current.
    bool insert(const std::function<void(DataSet&)>& initialise = {});
    bool edit();
    bool post();
    bool cancel();
    bool remove();
    // Ends a pending edit or insert, as any move does (through the edit ending when
    // there is one): posted when a value was written, cancelled otherwise. Returns
    // whether the record is no longer being edited.
    bool checkBrowseMode();
    bool isRecordModified() const { return isEditing() && modified.count(true) > 0; }
    // Whether posting the record would change what is stored: a new record with any
    // value set, or a field set to other than the stored row holds (a value written
    // both into the record and straight into the row, as a sample's results are, is
    // no change).
    bool recordDiffersFromStored() const;

    const QList<FieldInfo>& fields() const { return fieldList; }
    int fieldIndex(const QString& name) const; // -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    const FieldInfo& field(const QString& name) const;

    QVariant value(const QString& name) const;
    QVariant value(int fieldIndex) const;
    bool isNull(const QString& name) const { return value(name).isNull(); }
    QString asString(const QString& name) const;
    int asInt(const QString& name) const;       // NULL gives 0
    double asDouble(const QString& name) const; // NULL gives 0
    QDate asDate(const QString& name) const;
    bool isModified(const QString& name) const;
    // Only while editing or inserting.
    void setValue(const QString& name, const QVariant& value);
    void clearValue(const QString& name) { setValue(name, QVariant()); }

    // A value of any row, for views over the set; does not move the current record.
    QVariant rowValue(int position, int fieldIndex) const;

    bool locate(const QStringList& fieldNames, const QVariantList& values, int options = 0);
    bool locate(const QString& fieldName, const QVariant& value, int options = 0);

    QVariant bookmark() const;
    bool bookmarkValid(const QVariant& bookmark) const;
    bool gotoBookmark(const QVariant& bookmark);

    // The lookup source side: resultField of the row whose keyField equals key.
    QVariant lookupValue(const QString& keyField, const QVariant& key, const QString& resultField) const;

    // While disabled, views are not told of each change; enabling resets them.
    void disableControls();
    void enableControls();

    // How an edit under way ends when the record is left (a move, a new record, a
    // filter): the owner's save or cancel command. It returns whether the record is
    // no longer being edited; when it is still (its save was refused), the record is
    // not left. Without one, a record with changes is posted and one without cancelled.
    using EditEnding = std::function<bool(DataSet&)>;
    void setEditEnding(EditEnding ending) { editEnding = std::move(ending); }

signals:
    void dataReset();
    void rowInserted(int position);
    void rowRemoved(int position);
    void rowChanged(int position);
    void currentChanged(int position);
    void stateChanged(DataSetState state);
    void valueChanged(const QString& fieldName);
    // Another record became current (a move, an insert, a delete, the set opened or
    // following its master), not sent by a refresh that stays on the same record.
    void recordMoved();

private:
    using Row = RowCache::Row;

    void readFieldList();
    // The index of a field that must exist; raises DatabaseError when it does not.
    int existingFieldIndex(const QString& name) const;
    [[noreturn]] void throwNoSuchField(const QString& name) const;
    QString keyExpression() const;
    QString whereClause(QVariantList& values) const;
    void loadKeys();
    void readKeys(const QString& sql, const QVariantList& values) const;
    bool readKeysNatively(const QString& sql, const QVariantList& values) const;
    // Reads the keys not read yet (nothing when every key was read).
    void completeKeys() const;
    int keyCount() const;
    // Without counting the rows while the position lies among the keys read: whether
    // there is no key, whether a position is one of a key, and the position moved back
    // onto the last key when it lies past it (-1 without keys).
    bool noKeys() const;
    bool isKeyPosition(int position) const;
    int clampedPosition(int position) const;
    qint64 keyAt(int position) const;
    const Row* cachedRow(int position) const;
    QVector<Row> readRows(int begin, int end) const;
    void invalidateCache();
    QVariant fetchBlob(int fieldIndex) const;
    QVariant computeLookup(int fieldIndex, const QVariant& key) const;
    int positionOfKey(qint64 key) const;
    void scrollTo(int position, bool always);
    void followMaster();
    void setState(DataSetState s);
    void emitReset();
    QVariant masterValue() const;
    QString editName(RecordEdit edit) const;

    const Database& db;
    QString sourceName;
    QStringList declaredNames;
    QString keyName;
    bool keyIsRowId = false;
    bool readOnly = false;
    DataSet* masterSet = nullptr;
    QString masterField, detailField;
    QList<DataSet*> details;

    struct Lookup {
        QString keyField;
        DataSet* source;
        QString sourceKey;
        QString result;
    };
    QHash<int, Lookup> lookups; // by field index
    QList<std::pair<QString, Lookup>> pendingLookups;

    QString filterText;
    bool filtered = false;
    bool autoEditOn = true;
    EditHistory* history = nullptr;
    EditNamer editNamer;
    EditEnding editEnding;

    QList<FieldInfo> fieldList;
    QHash<QString, int> fieldByName; // lower-case names
    QList<int> storedFields;         // non-lookup, non-blob fields fetched with rows

    // Every key in order; only the first ones while keysPending, with their total
    // number in keysTotal (-1 until it is first wanted, then counted by countSql) and
    // the statement that reads them all.
    mutable std::vector<qint64> keys;
    mutable bool keysPending = false;
    bool keysOnDemand = false;
    bool firstKeysSorted = false;
    mutable int keysTotal = 0;
    mutable QString countSql;
    mutable QString pendingSql;
    mutable QVariantList pendingValues;
    mutable std::unique_ptr<QHash<qint64, int>> keyPositions;
    mutable RowCache rowCache;
    mutable QHash<int, QVariant> blobCache; // current record's pictures
    mutable QHash<QString, QHash<QString, QVariant>> lookupIndex; // key field|result -> key text -> value

    int current = -1;
    bool eof = true, bof = true;
    DataSetState currentState = DataSetState::Inactive;
    Row buffer;
    QBitArray modified;
    int controlsDisabled = 0;
    int insertedAt = -1;
};
