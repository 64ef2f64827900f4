#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class Database;
class EditHistory;

// What a post or delete does to a record, for naming it as an edit.
enum class RecordEdit { Insert, Update, Delete };

enum class RecordState { Inactive, Browse, Edit, Insert };

// The records of one table in the order of their identifiers (ID) with a current
// record, the way forms and grids show them: browse, edit and insert states, a new
// record before it is stored, every post and delete one edit of the history. What a
// record holds, how it is read and written, is its subclass's (TypedRecords).
//
// Only the keys are read on open; a subclass reads its rows in chunks when they are
// first wanted. A large table can read only its first FirstKeys keys and count the
// rest when first needed, so that it opens at once. Database failures raise
// DatabaseError. The cursor runs no rules of its own: whoever edits through it (the
// record rules' commands) checks and completes what it writes; views follow its
// signals.
class RecordCursor : public QObject {
    Q_OBJECT
public:
    RecordCursor(const Database& db, const QString& table, QObject* parent = nullptr);
    ~RecordCursor() override;

    QString source() const { return sourceName; }
    const Database& database() const { return db; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly; }
    // For a large set: open and refresh read the number of rows and only the first
    // FirstKeys keys; the others are read when a position past them, a key that is
    // not among them, or a change of the rows is first wanted. Opening a table of
    // 100 000 rows then costs what opening one of a few hundred does.
    void setKeysReadOnDemand(bool on);
    static constexpr int FirstKeys = 256;

    // Every post and delete is one edit of the history, together with whatever its
    // rules write meanwhile; the namer names it from the record as it is about to be
    // written or deleted. Rules open edits of their own on the same history
    // (editHistory(): null when there is none, as in the command line).
    using Namer = std::function<QString(RecordEdit)>;
    void setEditHistory(EditHistory* history, Namer namer);
    EditHistory* editHistory() const { return history; }

    // The automatic edit switch of the data source on this set: a bound control
    // starts editing when the user types only while it is on.
    void setAutoEdit(bool on);
    bool autoEdit() const { return autoEditOn; }

    void open();
    void close();
    bool isActive() const { return currentState != RecordState::Inactive; }
    // Reads the keys again (rows written elsewhere appear), staying on the same record
    // when it still exists. Raises no scroll events.
    void refresh();

    // Navigation. Moving away from a record being edited ends its edit first.
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int position);
    // Moves to the record with this key; false when there is none.
    bool moveToKey(qint64 key);
    bool isEof() const { return eof; }
    bool isBof() const { return bof; }
    bool isEmpty() const;
    int recordCount() const;
    // Whether a record follows the one at this position (without counting the rows of
    // a table whose keys are not all read, while the position lies among those read).
    bool hasRecordAfter(int position) const;
    int position() const { return current; } // 0-based, -1 when empty
    // The current record's key; 0 when there is none or it is not stored yet.
    qint64 currentKey() const;
    // The key of the record at a position, for views over the set.
    qint64 keyAtPosition(int position) const { return isKeyPosition(position) ? keyAt(position) : 0; }

    // Starts a new record (not stored until posted) at the end; the initialiser
    // fills it before anyone is told it is current. False when the record being
    // edited could not be left.
    bool insertRecord(const std::function<void()>& initialise = {});

    RecordState state() const { return currentState; }
    bool isEditing() const { return currentState == RecordState::Edit || currentState == RecordState::Insert; }
    // Each returns false when there was nothing to do.
    bool edit();
    bool post();
    bool cancel();
    bool remove();
    // Ends a pending edit or insert, as any move does (through the edit ending when
    // there is one): posted when a value was written, cancelled otherwise. Returns
    // whether the record is no longer being edited.
    bool checkBrowseMode();
    bool isRecordModified() const { return isEditing() && bufferChanged(); }
    // Whether posting the record would change what is stored: a new record with any
    // value set, or a field set to other than the stored row holds (a value written
    // both into the record and straight into the row, as a sample's results are, is
    // no change).
    virtual bool recordDiffersFromStored() const = 0;

    QVariant bookmark() const;
    bool bookmarkValid(const QVariant& bookmark) const;
    bool gotoBookmark(const QVariant& bookmark);

    // While disabled, views are not told of each change; enabling resets them.
    void disableControls();
    void enableControls();

    // How an edit under way ends when the record is left (a move, a new record): the
    // owner's save or cancel command. It returns whether the record is
    // no longer being edited; when it is still (its save was refused), the record is
    // not left. Without one, a record with changes is posted and one without cancelled.
    using EditEnding = std::function<bool()>;
    void setEditEnding(EditEnding ending) { editEnding = std::move(ending); }

    // The field access bound controls use: by the column's name, as the value the
    // record holds (QVariant() for none).
    virtual QVariant fieldValue(const QString& name) const = 0;
    // Only while editing or inserting; raises DatabaseError for a field that cannot be
    // written.
    virtual void setFieldValue(const QString& name, const QVariant& value) = 0;
    virtual bool isFieldModified(const QString& name) const = 0;
    enum class FieldKind { Text, Number, WholeNumber, Date, Picture };
    virtual FieldKind fieldKind(const QString& name) const = 0;

signals:
    void dataReset();
    void rowInserted(int position);
    void rowRemoved(int position);
    void rowChanged(int position);
    void currentChanged(int position);
    void stateChanged(RecordState state);
    void valueChanged(const QString& fieldName);
    // Another record became current (a move, an insert, a delete, the set opened), not
    // sent by a refresh that stays on the same record.
    void recordMoved();

protected:

    // ---- what a subclass provides ----
    // Called by open() before the keys are read (the table's structure).
    virtual void prepareOpen() {}
    // Drops every row read: keys changed, or rows were written elsewhere.
    virtual void dropRows() = 0;
    // The current record changed: what is read only for the current one goes.
    virtual void currentLeft() {}
    // The edit buffer: a copy of the stored record at a position, or an empty record.
    virtual void startBuffer(int position, bool inserting) = 0;
    virtual void dropBuffer() = 0;
    virtual bool bufferChanged() const = 0;
    // Stores the buffer (a new row when inserting, else the row with this key) and
    // returns the row's key as it now stands.
    virtual qint64 storeBuffer(bool inserting, qint64 key) = 0;
    // The row at this position was stored from the buffer (still held): read it again.
    virtual void rowStored(int position, int rowCount) = 0;
    virtual void deleteStored(qint64 key) = 0;

    // For subclasses: the keys and the current position.
    int keyCount() const;
    bool noKeys() const;
    bool isKeyPosition(int position) const;
    qint64 keyAt(int position) const;
    int positionOfKey(qint64 key) const;
    // Whether a position lies among the keys read without their count being needed.
    bool amongFirstKeys(int position) const;
    // Reads the keys not read yet (nothing when every key was read).
    void completeKeys() const;
    int current = -1;
    bool eof = true, bof = true;
    bool controlsDisabled() const { return controlsOff > 0; }
    void emitReset();
    void scrollTo(int position, bool always);

private:
    int clampedPosition(int position) const;
    void forgetKeys();
    void loadKeys();
    void readKeys(const QString& sql, const QVariantList& values) const;
    bool readKeysNatively(const QString& sql, const QVariantList& values) const;
    void setState(RecordState s);
    QString editName(RecordEdit edit) const;

    const Database& db;
    QString sourceName;
    bool readOnly = false;
    bool autoEditOn = true;
    EditHistory* history = nullptr;
    Namer namer;
    EditEnding editEnding;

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

    RecordState currentState = RecordState::Inactive;
    int controlsOff = 0;
    int insertedAt = -1;
};
