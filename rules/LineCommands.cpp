/*
 * Adds a sample's line for a taxon, changes a line's quantity, and removes the current line, each
 * as one undoable edit. Each command opens an EditScope named after the taxon and writes through
 * SampleLineStore inside a Transaction. It then stores the results of the changed lines, commits,
 * finishes the edit and moves the lines view.
 */
#include "rules/LineCommands.h"

#include "rules/EditNames.h"
#include "rules/SampleCommands.h"
#include "store/EditHistory.h"
#include "store/FieldValues.h"
#include "store/SampleLineStore.h"

namespace {

// How a typed quantity is read: as a number column of the store reads it.
const FieldInfo& QuantityField()
{
    // Built once, on first use: a Double field, so a typed quantity is read as a number column of
    // the store reads it.
    static const FieldInfo field = [] {
        FieldInfo f;
        f.name = QStringLiteral("Cantidad");
        f.type = FieldType::Double;
        return f;
    }();
    return field;
}

} // namespace

LineCommands::LineCommands(MainData& d, MainScreen& s) : data(d), screen(s) {}

QString LineCommands::taxonName(int taxonId) const
{
    return data.taxonNames.of(taxonId);
}

int LineCommands::writeLine(const Database& db, int sampleId, int taxonId, double quantity, const QString& remark,
                            const QString& pastedText)
{
    const SampleLineStore store(db);
    // A taxon has at most one line per sample. When it already has one, nothing is written and 0
    // is returned.
    if (store.lineOfTaxon(sampleId, taxonId) != 0)
        return 0;
    SampleLine line;
    line.sampleId = sampleId;
    line.taxonId = taxonId;
    line.quantity = quantity;
    line.notes = remark;
    line.pastedText = pastedText;
    return store.add(line);
}

bool LineCommands::add(int taxonId, double quantity, const QString& remark, const QString& pastedText)
{
    const SampleRecords& sample = data.samples;
    if (!sample.isActive() || sample.isEmpty())
        return false;
    const int sampleId = sample.record().checkedId();
    // Checked before the edit opens, so a repeated taxon only shows its existing line and records
    // no edit. writeLine checks again inside the transaction.
    const int existing = SampleLineStore(data.connection).lineOfTaxon(sampleId, taxonId);
    if (existing != 0) {
        data.lines.showLine(existing);
        return false;
    }
    EditScope edit(data.editHistory(), EditNames::line(taxonName(taxonId), RecordEdit::Insert));
    Transaction transaction(data.connection);
    const int lineId = writeLine(data.connection, sampleId, taxonId, quantity, remark, pastedText);
    StoreResultsOfChangedLines(data, screen);
    // The transaction is committed before the edit is finished, and the lines view is only moved
    // after both.
    transaction.commit();
    edit.finish();
    data.showLinesOfCurrentSample();
    data.lines.showLine(lineId);
    return true;
}

void LineCommands::changeQuantity(int lineId, const QVariant& typed)
{
    const QVariant value = ValueForField(QuantityField(), typed);
    // A null value becomes no quantity. Two missing quantities then compare equal below, so
    // clearing an already empty quantity is no change.
    const std::optional<double> quantity = value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
    const std::optional<SampleLine> stored = SampleLineStore(data.connection).byId(lineId);
    // The same quantity again is no change of the line, nor an edit to undo.
    if (!stored || stored->quantity == quantity)
        return;
    EditScope edit(data.editHistory(), EditNames::line(taxonName(stored->taxonId), RecordEdit::Update));
    Transaction transaction(data.connection);
    SampleLineStore(data.connection).setQuantity(lineId, quantity);
    StoreResultsOfChangedLines(data, screen);
    transaction.commit();
    edit.finish();
    data.lines.lineWritten(lineId);
}

void LineCommands::changeQuantity(const QVariant& typed)
{
    // Nothing happens when no line is current.
    if (const std::optional<SampleLine> line = data.lines.currentLine())
        changeQuantity(line->id, typed);
}

bool LineCommands::removeCurrent()
{
    const std::optional<SampleLine> line = data.lines.currentLine();
    if (!line)
        return false;
    EditScope edit(data.editHistory(), EditNames::line(taxonName(line->taxonId), RecordEdit::Delete));
    Transaction transaction(data.connection);
    SampleLineStore(data.connection).remove(line->id);
    StoreResultsOfChangedLines(data, screen);
    transaction.commit();
    edit.finish();
    // The lines come to rest on the one that took the deleted one's place.
    data.lines.reload();
    return true;
}
