/*
 * Reads a sample's station and its lines through two statements, each created on its first call
 * and kept while the object lives. Every call binds its ID, steps through the rows and then resets
 * the statement, so the next call can bind again.
 */
#include "store/SampleInputRows.h"

#include "store/SqliteStatement.h"
#include "store/TaxonTraitColumns.h"

SampleInputRows::SampleInputRows(const Database& db) : db(db) {}

SampleInputRows::~SampleInputRows() = default;

std::optional<StationTraits> SampleInputRows::station(qint64 stationId)
{
    if (!stationQuery)
        stationQuery = std::make_unique<SqliteStatement>(
            db, QStringLiteral("SELECT TipoFormVegetal, Codigo FROM Tbl_Estaciones WHERE ID=?"));
    SqliteStatement& q = *stationQuery;
    q.bindInt64(0, stationId);
    std::optional<StationTraits> found;
    if (q.next())
        found = StationTraits{q.toString(0), q.toString(1)};
    q.reset();
    return found;
}

void SampleInputRows::forEachLine(qint64 sampleId, const std::function<void(const LineWithTaxon&)>& line)
{
    // IDTaxon follows Cantidad and the TaxonTraitColumnCount trait columns.
    constexpr int idColumn = 1 + TaxonTraitColumnCount;
    if (!linesQuery)
        linesQuery = std::make_unique<SqliteStatement>(
            db, QStringLiteral("SELECT Cantidad, ") + TaxonTraitColumns()
                    + QStringLiteral(", IDTaxon FROM Que_MuestraDAT WHERE IDMuestra=? ORDER BY ID"));
    SqliteStatement& q = *linesQuery;
    q.bindInt64(0, sampleId);
    LineWithTaxon row;
    try {
        while (q.next()) {
            row.quantity = q.toDouble(0);
            row.taxon = TaxonTraitsOfRow(q, 1);
            // A NULL or text IDTaxon gives no taxon ID.
            row.taxonId = q.isInteger(idColumn) ? std::optional<qint64>(q.int64(idColumn)) : std::nullopt;
            line(row);
        }
    } catch (...) {
        // Resetting before rethrowing leaves the statement ready for the next sample when a
        // callback throws.
        q.reset();
        throw;
    }
    q.reset();
}
