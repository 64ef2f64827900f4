/*
 * Reads taxa and their conversions without writing anything. Taxon lists go through read(), which
 * maps the first five columns of each row by position into a Taxon, so each query passed to it
 * must select ID, Nombre, NombreOrden, IDOrden and NomTot in that order. The two trait passes step
 * through a SqliteStatement and hand each row to a callback instead of building a list.
 */
#include "store/TaxonStore.h"

#include "store/Database.h"
#include "store/ServerQueries.h"
#include "store/SqlDialect.h"
#include "store/SqliteStatement.h"
#include "store/StoredValues.h"
#include "store/TaxonTraitColumns.h"
#include "store/TextSearch.h"

#include <QSqlQuery>

QList<Taxon> TaxonStore::read(const QString& sql, const QVariantList& values) const
{
    QList<Taxon> taxa;
    QSqlQuery q = db.exec(sql, values);
    while (q.next()) {
        Taxon t;
        t.id = q.value(0).toInt();
        t.name = TextOrNull(q.value(1));
        t.orderName = TextOrNull(q.value(2));
        // A NULL IDOrden reads as 0 here, since QVariant::toInt gives 0 for null.
        t.orderId = q.value(3).toInt();
        t.fullName = TextOrNull(q.value(4));
        taxa.append(t);
    }
    return taxa;
}

QList<Taxon> TaxonStore::withFullNameContaining(const QString& text) const
{
    // The server's case folding collation takes no LIKE: it folds both sides itself.
    if (db.isServer())
        return read(ServerQueries::taxaWithFullNameContaining(), {ContainingLikePattern(text)});
    // ESCAPE '!' matches what ContainingLikePattern writes: for "50%" it gives "%50!%%", so the
    // percent sign is taken literally.
    return read(QStringLiteral("SELECT ID, Nombre, NombreOrden, IDOrden, NomTot FROM Que_Taxones"
                               " WHERE NomTot LIKE ? ESCAPE '!'"),
                {ContainingLikePattern(text)});
}

QList<Taxon> TaxonStore::byFullName() const
{
    // NULLS FIRST puts taxa without a full name before all named ones.
    return read(QStringLiteral("SELECT ID, Nombre, NombreOrden, IDOrden, NomTot FROM Que_Taxones ORDER BY NomTot ASC NULLS FIRST"));
}

std::optional<Taxon> TaxonStore::byId(int id) const
{
    const QList<Taxon> found =
        read(QStringLiteral("SELECT ID, Nombre, NombreOrden, IDOrden, NomTot FROM Que_Taxones WHERE ID = ?"), {id});
    // No matching row gives nullopt; if several rows share the ID, the first one read is returned.
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<Taxon> TaxonStore::byOrder(Set set) const
{
    // The table name comes only from the enum, so no caller text enters the SQL through arg().
    return read(QStringLiteral("SELECT ID, Nombre, NombreOrden, IDOrden, NomTot FROM %1 ORDER BY IDOrden ASC NULLS FIRST, Nombre ASC NULLS FIRST")
                    .arg(set == Set::MostUsed ? QStringLiteral("Que_TaxonesMaxUsed") : QStringLiteral("Que_Taxones")));
}

QList<TaxonNameConversion> TaxonStore::nameConversions() const
{
    QList<TaxonNameConversion> conversions;
    QSqlQuery q = db.exec(QStringLiteral("SELECT Nombre, NombreTransformado FROM Tbl_ConvNombres ORDER BY ") + SqlDialect::InsertionOrder(db));
    while (q.next()) {
        // Rows with a NULL Nombre are skipped; a NULL NombreTransformado becomes an empty QString.
        if (!q.value(0).isNull())
            conversions.append({q.value(0).toString(), q.value(1).toString()});
    }
    return conversions;
}

void TaxonStore::forEachTraits(const std::function<void(qint64, const TaxonTraits&)>& taxon) const
{
    // ID is column 0 and the traits start at column 1, in the order TaxonTraitsOfRow expects.
    SqliteStatement q(db, QStringLiteral("SELECT ID, ") + TaxonTraitColumns() + QStringLiteral(" FROM Tbl_Taxones"));
    while (q.next())
        taxon(q.int64(0), TaxonTraitsOfRow(q, 1));
}

namespace {

void ReadStoredTraitValue(const SqliteStatement& q, int column, StoredTraitValue& value)
{
    // Every part is reset first because the caller reuses one value from row to row. A row holding
    // text and then one holding the integer 3 leaves text empty, integer 3 and number 3.0.
    value.integer = 0;
    value.number = 0;
    value.text.resize(0);
    switch (q.type(column)) {
    case SqliteStatement::Kind::Integer:
        value.kind = StoredTraitValue::Kind::Integer;
        value.integer = q.int64(column);
        value.number = double(value.integer);
        break;
    case SqliteStatement::Kind::Real:
        value.kind = StoredTraitValue::Kind::Real;
        value.number = q.toDouble(column);
        break;
    case SqliteStatement::Kind::Text:
        value.kind = StoredTraitValue::Kind::Text;
        value.text = q.toString(column);
        break;
    case SqliteStatement::Kind::Blob:
        value.kind = StoredTraitValue::Kind::Blob;
        // Blobs are read through toString, like texts.
        value.text = q.toString(column);
        break;
    case SqliteStatement::Kind::Null:
        value.kind = StoredTraitValue::Kind::Null;
        break;
    }
}

} // namespace

void TaxonStore::forEachStoredTraits(const StoredTraitsRow& taxon) const
{
    // Columns are 0 ID, 1 NomTot, 2 to 11 the ten flags and 12 the score, matching the eleven
    // names from TaxonTraitColumns.
    SqliteStatement q(db, QStringLiteral("SELECT ID, NomTot, ") + TaxonTraitColumns()
                              + QStringLiteral(" FROM Tbl_Taxones ORDER BY ID"));
    // Reads NomTot only when the callback calls it, and only for the row current at that moment.
    const std::function<QString()> fullName = [&q] { return q.toString(1); };
    // A single row is overwritten on each step, so a callback that keeps it must copy it.
    TaxonStoredTraits row;
    while (q.next()) {
        // An ID that is not stored as an integer gives nullopt.
        row.id = q.isInteger(0) ? std::optional<qint64>(q.int64(0)) : std::nullopt;
        for (int f = 0; f < 10; ++f)
            ReadStoredTraitValue(q, 2 + f, row.flags[size_t(f)]);
        ReadStoredTraitValue(q, 12, row.score);
        taxon(row, fullName);
    }
}
