#pragma once
#include "store/RowChanges.h"

#include <QObject>
#include <QString>

#include <deque>
#include <memory>

class Database;
class RowChangeRecorder;
class Transaction;

// The edits made in one run of the program on its database, in order, so that the
// last one can be undone and an undone one redone. An edit is what runs inside an
// outermost EditScope: every row it wrote, in every table, is kept as it was before and
// after (the engine's change sets: pictures and results byte for byte). Undoing writes
// the rows back as they were before; it is refused, with nothing written, when any of
// them no longer stands as the edit left it (another program, or a change the history
// did not see, wrote it since). Nothing of the history is stored in the database: it
// ends with the run, or when the connection opens another database.
class EditHistory : public QObject {
    Q_OBJECT
public:
    explicit EditHistory(const Database& db, QObject* parent = nullptr);
    ~EditHistory() override;

    bool canUndo() const { return !done.empty(); }
    bool canRedo() const { return !undone.empty(); }
    // What the next undo or redo would act on, as the user named the edit ("pegar 43
    // muestreos"); empty when there is none.
    QString undoLabel() const;
    QString redoLabel() const;
    int undoCount() const { return int(done.size()); }
    int redoCount() const { return int(undone.size()); }

    struct Step {
        bool done = false;
        QString label;   // the edit undone or redone
        QString refusal; // why nothing was written, for the user
        ChangedRows rows;
    };
    Step undo();
    Step redo();
    void clear();

    // True while an edit is being recorded.
    bool isRecording() const { return depth > 0; }

    // The most an undo history keeps, in bytes of change sets: past it the oldest
    // edits are forgotten (a picture-heavy edit of every station can be large).
    static constexpr qsizetype MemoryLimit = qsizetype(512) * 1024 * 1024;

signals:
    // The edits to undo or redo, or their names, changed.
    void changed();
    // An edit ended having changed these rows.
    void recorded(const ChangedRows& rows);
    // An undo or redo wrote these rows back.
    void stepped(const ChangedRows& rows);

private:
    friend class EditScope;
    void open(const QString& label);
    void name(const QString& label);
    void close(bool normally);

    struct Entry {
        QString label;
        QByteArray changes;
        ChangedRows rows;
    };
    Step apply(std::deque<Entry>& from, std::deque<Entry>& to, bool undoing);
    void keepWithinLimit();
    bool sameDatabase();

    const Database& db;
    std::deque<Entry> done;
    std::deque<Entry> undone;
    quint64 opening = 0;
    ColumnNamesCache columnNames;

    int depth = 0;
    QString label;
    std::unique_ptr<RowChangeRecorder> recorder;
    std::unique_ptr<Transaction> transaction;
};

// One edit of the user's, from its start to its end: every row written meanwhile on
// the history's connection (by this code or by whatever it sets off) belongs to it, in
// one transaction. Scopes nest: an edit started inside another is part of the outer
// one, which alone names it. Without a history (the command line) a scope does
// nothing. finish() ends the edit and reports a failure of its commit; a scope left by
// an exception commits what was written, as a statement outside any edit would have.
class EditScope {
public:
    EditScope(EditHistory* history, const QString& label);
    ~EditScope();
    EditScope(const EditScope&) = delete;
    EditScope& operator=(const EditScope&) = delete;

    // Names the edit when the name depends on what it did ("pegar 43 muestreos"); only
    // the outermost scope's name is kept.
    void setLabel(const QString& label);
    void finish();

private:
    EditHistory* history;
    bool outermost = false;
    bool finished = false;
};
