/*
 * Maps each MarkerPlaces value to the SQL its marker rows are read with, and to the stored columns
 * those rows are made from. Both switches must list the same places in the column order of
 * MarkerPlaceRows::Column. A value outside the enum falls past either switch and raises
 * DatabaseError.
 */
#include "store/MarkerPlaceRows.h"

#include "store/Database.h"
#include "store/SqliteStatement.h"

namespace {

// The four columns in the order of MarkerPlaceRows::Column.
QString statementOf(MarkerPlaces places)
{
    switch (places) {
    case MarkerPlaces::Stations:
        return QStringLiteral("SELECT ID,Nombre,CoordX,CoordY FROM Tbl_Estaciones");
    case MarkerPlaces::Samples:
        // The view gives each sample its station's coordinates.
        return QStringLiteral("SELECT keyIDMuestra,CodMuestra,CoordX,CoordY FROM Que_Muestra");
    }
    // An enum class can still hold other values through a cast, and those reach this line.
    throw DatabaseError(QStringLiteral("Capa de marcadores desconocida: %1.").arg(int(places)));
}

} // namespace

TypedRowCursor MarkerPlaceRows::read(const Database& db, MarkerPlaces places)
{
    // The cursor takes ownership of the prepared statement and reads the rows as the engine types
    // them.
    return TypedRowCursor(std::make_unique<SqliteStatement>(db, statementOf(places)));
}

// Samples list two tables because Que_Muestra draws its rows from both Tbl_Muestra and
// Tbl_Estaciones.
QList<MarkerPlaceRows::SourceColumns> MarkerPlaceRows::sourceColumns(MarkerPlaces places)
{
    switch (places) {
    case MarkerPlaces::Stations:
        return {{QStringLiteral("Tbl_Estaciones"),
                 {QStringLiteral("ID"), QStringLiteral("Nombre"), QStringLiteral("CoordX"), QStringLiteral("CoordY")}}};
    case MarkerPlaces::Samples:
        // The view's sample identifier, code and station, and that station's place.
        return {{QStringLiteral("Tbl_Muestra"), {QStringLiteral("ID"), QStringLiteral("CodMuestra"), QStringLiteral("IDEstacion")}},
                {QStringLiteral("Tbl_Estaciones"), {QStringLiteral("ID"), QStringLiteral("CoordX"), QStringLiteral("CoordY")}}};
    }
    throw DatabaseError(QStringLiteral("Capa de marcadores desconocida: %1.").arg(int(places)));
}
