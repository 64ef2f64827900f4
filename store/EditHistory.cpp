/*
 * Keeps recorded edits on two stacks, done and undone, each entry holding a change set with the
 * edit's label and the rows it touched. The outermost EditScope opens the history, which starts
 * one transaction and, on a file database, a row-change recorder; nested scopes only raise depth.
 * The matching close commits and pushes the recorded change set onto done, dropping everything
 * undone. undo and redo apply the top entry's change set, inverted or as recorded, and move the
 * entry to the other stack; a change of the connection's opening number empties both stacks.
 */
#include "store/EditHistory.h"
#include "store/Database.h"

#include <exception>

namespace {

// The row that stood in the way, as the user knows it.
QString RowName(const QString& table, qint64 key)
{
    // Table names match in any letter case; a row of any other table is named by its table alone,
    // without the key.
    if (table.compare(QLatin1String("Tbl_Estaciones"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("la estación %1").arg(key);
    if (table.compare(QLatin1String("Tbl_Muestra"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("el muestreo %1").arg(key);
    if (table.compare(QLatin1String("Tbl_MuestraDat"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("una línea (%1) de un muestreo").arg(key);
    return QStringLiteral("una fila de %1").arg(table);
}

} // namespace

EditHistory::EditHistory(const Database& database, QObject* parent) : QObject(parent), db(database) {}

EditHistory::~EditHistory() = default;

QString EditHistory::undoLabel() const
{
    return done.empty() ? QString() : done.back().label;
}

QString EditHistory::redoLabel() const
{
    return undone.empty() ? QString() : undone.back().label;
}

void EditHistory::clear()
{
    if (done.empty() && undone.empty())
        return;
    done.clear();
    undone.clear();
    emit changed();
}

bool EditHistory::sameDatabase()
{
    if (db.openingNumber() == opening)
        return true;
    // Another database (or the same file opened anew): the edits recorded were made on
    // rows that may no longer be the ones there.
    opening = db.openingNumber();
    columnNames = {};
    clear();
    return false;
}

EditHistory::Step EditHistory::undo()
{
    return apply(done, undone, true);
}

EditHistory::Step EditHistory::redo()
{
    return apply(undone, done, false);
}

EditHistory::Step EditHistory::apply(std::deque<Entry>& from, std::deque<Entry>& to, bool undoing)
{
    Step step;
    // While an edit is open (depth above zero), nothing is applied and both stacks stay as they
    // are.
    if (depth > 0) {
        step.refusal = QStringLiteral("Hay una edición en curso: termínela antes de deshacer o rehacer.");
        return step;
    }
    if (!sameDatabase() || from.empty())
        return step;
    Entry& entry = from.back();
    step.label = entry.label;
    const QByteArray changes = undoing ? InvertedChanges(entry.changes) : entry.changes;
    const ApplyOutcome outcome = ApplyChanges(db.handle(), changes);
    // On failure the entry stays on its stack, so the same step can be tried again; a conflicting
    // row is named through RowName, and any other failure is given as the engine's message.
    if (!outcome.applied) {
        const QString action = undoing ? QStringLiteral("deshacer") : QStringLiteral("rehacer");
        if (!outcome.conflictTable.isEmpty())
            step.refusal = QStringLiteral("No se puede %1 «%2»: %3 ha cambiado desde entonces (por otro programa o "
                                          "por una edición que no está en este historial). No se ha cambiado nada.")
                               .arg(action, entry.label, RowName(outcome.conflictTable, outcome.conflictKey));
        else
            step.refusal = QStringLiteral("No se puede %1 «%2»: %3").arg(action, entry.label, outcome.error);
        return step;
    }
    step.done = true;
    step.rows = entry.rows;
    // entry refers to from.back(), so it is moved onto the other stack before it is popped.
    to.push_back(std::move(entry));
    from.pop_back();
    emit changed();
    emit stepped(step.rows);
    return step;
}

void EditHistory::open(const QString& name)
{
    if (depth++ > 0)
        return;
    sameDatabase();
    label = name;
    try {
        // On a server the edit is one transaction there; the rows it changed are
        // recorded by the file's engine only.
        if (!db.isServer())
            recorder = std::make_unique<RowChangeRecorder>(db.handle());
        transaction = std::make_unique<Transaction>(db);
    } catch (...) {
        // If either the recorder or the transaction cannot start, depth is put back, so the
        // history is not left recording.
        recorder.reset();
        --depth;
        throw;
    }
}

void EditHistory::name(const QString& name)
{
    label = name;
}

void EditHistory::close(bool normally)
{
    if (--depth > 0)
        return;
    // Both are moved out first, so even when commit throws they are destroyed and the history is
    // left ready for the next edit.
    std::unique_ptr<Transaction> ending = std::move(transaction);
    std::unique_ptr<RowChangeRecorder> recording = std::move(recorder);
    if (normally) {
        // A failed commit is the edit's failure: the transaction rolls back as it goes.
        ending->commit();
    } else {
        // An edit ended by an exception still commits what it wrote, but a failing commit is not
        // allowed to throw from here.
        try {
            ending->commit();
        } catch (...) {
        }
    }
    ending.reset();
    if (!recording)
        return;
    const QByteArray changes = recording->changes();
    recording.reset();
    if (changes.isEmpty())
        return;
    Entry entry{label, changes, RowsOf(changes, db.handle(), &columnNames)};
    const ChangedRows rows = entry.rows;
    done.push_back(std::move(entry));
    undone.clear();
    keepWithinLimit();
    emit changed();
    emit recorded(rows);
}

void EditHistory::keepWithinLimit()
{
    qsizetype total = 0;
    for (const Entry& e : done)
        total += e.changes.size();
    // The oldest entries go first, but the newest is kept while others remain: entries of 300 MiB
    // and 300 MiB total 600 MiB, over the 512 MiB limit, so the older one is dropped and 300 MiB
    // remain.
    while (total > MemoryLimit && done.size() > 1) {
        total -= done.front().changes.size();
        done.pop_front();
    }
    if (total > MemoryLimit)
        done.clear(); // one edit alone too large to keep
}

EditScope::EditScope(EditHistory* h, const QString& label) : history(h)
{
    if (!history)
        return;
    outermost = !history->isRecording();
    history->open(label);
}

EditScope::~EditScope()
{
    if (!history || finished)
        return;
    try {
        history->close(false);
    } catch (...) {
    }
}

void EditScope::setLabel(const QString& label)
{
    if (history && outermost)
        history->name(label);
}

void EditScope::finish()
{
    if (!history || finished)
        return;
    // It is marked finished before close, so a commit that throws is not closed a second time by
    // the destructor.
    finished = true;
    history->close(true);
}
