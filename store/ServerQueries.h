#pragma once
#include <QString>

// Questions to a server database that answer as the embedded store's own do on the
// same rows: the same order (NULL first, as the embedded store sorts it), the same
// equality and the same searches. Parameters are $1, $2...
namespace ServerQueries {

// The stations' identifiers by code, then identifier (StationStore's ByCode order).
QString stationIdsByCode();
// The identifiers of the stations holding the code $1, in order (StationStore::idsWithCode).
QString stationIdsWithCode();
// The distinct values of a column, NULL left out, in the column's order, each shown by
// its first row in that order, then by identifier (DistinctValuesBySeeking).
QString distinctValues(const QString& table, const QString& column);
// The taxa whose full name holds $1, a ContainingLikePattern (TaxonStore::withFullNameContaining).
QString taxaWithFullNameContaining();

} // namespace ServerQueries
