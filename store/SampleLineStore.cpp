/*
 * Reads and writes the lines of samples in Tbl_MuestraDat. Single lines and one sample's lines go
 * through QSqlQuery into SampleLine, while whole-table passes step a SqliteStatement.
 * TextoOriginal is read and written only where TableHasColumn finds it, and this is checked on
 * each call. A new line's identifier is taken from MAX(ID)+1, read in a statement separate from
 * the insert.
 */
#include "store/SampleLineStore.h"

#include "store/Database.h"
#include "store/SchemaUpgrade.h"
#include "store/SqliteStatement.h"
#include "store/StoredValues.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// The line on the query's row of ID, IDMuestra, IDTaxon, Cantidad, Observaciones and,
// when asked for, TextoOriginal.
SampleLine LineOf(const QSqlQuery& q)
{
    SampleLine line;
    // A NULL read through toInt gives 0, so a line with no IDTaxon reads as taxonId 0.
    line.id = q.value(0).toInt();
    line.sampleId = q.value(1).toInt();
    line.taxonId = q.value(2).toInt();
    line.quantity = OptionalNumber(q.value(3));
    line.notes = TextOrNull(q.value(4));
    // The row has a sixth column only when LineColumns added TextoOriginal.
    if (q.record().count() > 5)
        line.pastedText = q.value(5).toString();
    return line;
}

// The columns of a line LineOf reads, the name as pasted only where the table has it (a
// database of an earlier version opened read-only has not).
QString LineColumns(const Database& db)
{
    const bool pasted = TableHasColumn(db, QStringLiteral("Tbl_MuestraDat"), QStringLiteral("TextoOriginal"));
    // With the column, the list reads "ID, IDMuestra, IDTaxon, Cantidad, Observaciones,
    // TextoOriginal"; without it, the first five.
    return QStringLiteral("ID, IDMuestra, IDTaxon, Cantidad, Observaciones")
        + (pasted ? QStringLiteral(", TextoOriginal") : QString());
}

} // namespace

QList<SampleLine> SampleLineStore::ofSample(int sampleId) const
{
    QList<SampleLine> lines;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT %1 FROM Tbl_MuestraDat WHERE IDMuestra = ? ORDER BY ID").arg(LineColumns(db)), {sampleId});
    while (q.next())
        lines.append(LineOf(q));
    return lines;
}

void SampleLineStore::removeOfSample(int sampleId) const
{
    db.exec(QStringLiteral("DELETE FROM Tbl_MuestraDat WHERE IDMuestra = ?"), {sampleId});
}

std::optional<SampleLine> SampleLineStore::byId(int lineId) const
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM Tbl_MuestraDat WHERE ID = ?").arg(LineColumns(db)), {lineId});
    if (!q.next())
        return std::nullopt;
    return LineOf(q);
}

int SampleLineStore::lineOfTaxon(int sampleId, int taxonId) const
{
    // When a sample has several lines of the same taxon, the one with the lowest ID is returned.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID FROM Tbl_MuestraDat WHERE IDMuestra = ? AND IDTaxon = ? ORDER BY ID LIMIT 1"),
                          {sampleId, taxonId});
    return q.next() ? q.value(0).toInt() : 0;
}

int SampleLineStore::nextFreeId() const
{
    QSqlQuery last = db.exec(QStringLiteral("SELECT MAX(ID) FROM Tbl_MuestraDat"));
    return (last.next() ? last.value(0).toInt() : 0) + 1;
}

int SampleLineStore::add(const SampleLine& line) const
{
    const int id = nextFreeId();
    // The remark column holds 255 characters; names joined from several rows may be longer.
    const QVariant notes = line.notes.isEmpty() ? QVariant() : QVariant(line.notes.left(255));
    // An unset quantity is bound as NULL.
    const QVariant quantity = line.quantity ? QVariant(*line.quantity) : QVariant();
    // The six-column insert is used only when there is pasted text and the column exists;
    // otherwise TextoOriginal is not named and takes whatever the table gives it.
    if (!line.pastedText.isEmpty() && TableHasColumn(db, QStringLiteral("Tbl_MuestraDat"), QStringLiteral("TextoOriginal")))
        db.exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad, Observaciones, TextoOriginal)"
                               " VALUES (?, ?, ?, ?, ?, ?)"),
                {id, line.sampleId, line.taxonId, quantity, notes, line.pastedText});
    else
        db.exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad, Observaciones)"
                               " VALUES (?, ?, ?, ?, ?)"),
                {id, line.sampleId, line.taxonId, quantity, notes});
    return id;
}

void SampleLineStore::setQuantity(int lineId, std::optional<double> quantity) const
{
    db.exec(QStringLiteral("UPDATE Tbl_MuestraDat SET Cantidad = ? WHERE ID = ?"),
            {quantity ? QVariant(*quantity) : QVariant(), lineId});
}

void SampleLineStore::remove(int lineId) const
{
    db.exec(QStringLiteral("DELETE FROM Tbl_MuestraDat WHERE ID = ?"), {lineId});
}

void SampleLineStore::forEachQuantityInEntryOrder(const std::function<void(const LineQuantity&)>& line) const
{
    SqliteStatement q(db, QStringLiteral("SELECT IDMuestra, IDTaxon, Cantidad FROM Tbl_MuestraDat ORDER BY ID"));
    LineQuantity row;
    while (q.next()) {
        // A NULL or non-integer IDMuestra or IDTaxon gives no identifier, so the callback can skip
        // such lines.
        row.sampleId = q.isInteger(0) ? std::optional<qint64>(q.int64(0)) : std::nullopt;
        row.taxonId = q.isInteger(1) ? std::optional<qint64>(q.int64(1)) : std::nullopt;
        row.quantity = q.toDouble(2);
        line(row);
    }
}

std::vector<qint64> SampleLineStore::samplesWithTaxa(const QSet<qint64>& taxa) const
{
    std::vector<qint64> samples;
    // An empty set returns before any statement is prepared.
    if (taxa.isEmpty())
        return samples;
    // One look-up per taxon through the index on IDTaxon; the taxa are few.
    SqliteStatement q(db, QStringLiteral("SELECT DISTINCT IDMuestra FROM Tbl_MuestraDat WHERE IDTaxon = ?"
                                         " AND IDMuestra IN (SELECT ID FROM Tbl_Muestra)"));
    // DISTINCT removes repeats within one taxon; seen removes a sample reached through two taxa.
    QSet<qint64> seen;
    for (qint64 taxon : taxa) {
        q.bindInt64(0, taxon);
        while (q.next()) {
            if (q.isInteger(0) && !seen.contains(q.int64(0))) {
                seen.insert(q.int64(0));
                samples.push_back(q.int64(0));
            }
        }
        q.reset();
    }
    // Results arrive taxon by taxon in no set order, so sorting gives identifier order.
    std::sort(samples.begin(), samples.end());
    return samples;
}
