#pragma once
#include "import/TableFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

class Database;

// Stations from a table (a station list kept in a spreadsheet or a CSV file): each
// row a station, found by its code. Rows whose code no station has become new
// stations; rows of an existing station (same code, any letter case) change it, but
// only after the plan has shown each change as old → new and the user agreed. A value
// that cannot be read (a coordinate, an altitude, a vegetation type, an unknown
// country, a text too long) is listed with its row and column, never guessed, and
// nothing is written while any remains.

enum class StationField { Code, Name, Latitude, Longitude, Altitude, Country, Province, Locality, Basin, River, Vegetation };
inline constexpr int StationFieldCount = 11;

struct StationFieldInfo {
    StationField field;
    QString key;          // in --map (code, name, lat, lon, alt, country...)
    QString caption;      // as the stations tab labels it
    QString dbColumn;     // in Tbl_Estaciones
    QStringList titles;   // column titles guessed as this field (any case, any accents)
    int maxLength = 0;    // texts: the column's size
};
const std::array<StationFieldInfo, StationFieldCount>& StationFields();
const StationFieldInfo& StationFieldOf(StationField field);

// The table's column of each field, -1 for none.
using StationColumns = std::array<int, StationFieldCount>;
inline int& ColumnOf(StationColumns& c, StationField f) { return c[size_t(f)]; }
inline int ColumnOf(const StationColumns& c, StationField f) { return c[size_t(f)]; }

// The columns whose title names a field (Código, Nombre, Latitud, Longitud, Altitud,
// País, Provincia, Localidad, Cuenca, Río, Tipo or Vegetación...).
StationColumns GuessStationColumns(const TableFile& table);
// Overrides from "code=COL,lat=COL,...": COL a column title, or its letters (C, AA)
// when no title is that; an empty COL ("alt=") leaves the field out. False with
// `error` set for an unknown field or column.
bool ApplyStationColumnOverrides(const TableFile& table, const QString& mapping, StationColumns& columns, QString* error);
// "código = columna A «Código», latitud = columna C «Lat», ..." for the mapped fields.
QString DescribeStationColumns(const TableFile& table, const StationColumns& columns);

// Values by field; a null QVariant is a field the table does not give (no column, or
// an empty cell: an empty cell never erases a stored value). Coordinates and altitude
// are doubles, the others texts.
using StationValues = std::array<QVariant, StationFieldCount>;

struct StationChange {
    StationField field;
    QVariant before; // null when the station had no value
    QVariant after;
};

struct StationPlanEntry {
    enum class Action { Create, Update, Unchanged };
    Action action = Action::Create;
    int fileRow = 0;
    QString code;         // as the table writes it (an update keeps the stored one)
    int stationId = 0;    // the existing station (updates and unchanged rows)
    StationValues values;
    QList<StationChange> changes; // updates: each field that changes
};

struct StationImportPlan {
    QList<StationPlanEntry> entries; // in the table's order
    QStringList problems;            // "fila 4, columna C «Latitud»: ..." — nothing may be written while any
    int count(StationPlanEntry::Action action) const;
    bool hasWork() const { return count(StationPlanEntry::Action::Create) + count(StationPlanEntry::Action::Update) > 0; }
};

// Reads the rows and compares them with the stored stations. A row repeating an
// earlier row's code with the same values is the same station (a table of samples).
// Problems: no code column; a row without a code, or with the code of an earlier row
// and other values; a code that more
// than one stored station holds; a coordinate or an altitude that is no number of its
// range; a vegetation type other than B or P (Bosque, Páramo); a country not in
// Dic_Paises (the dictionary's spelling is taken when only case or accents differ);
// a text longer than its column.
StationImportPlan PlanStationImport(const Database& db, const TableFile& table, const StationColumns& columns);

struct StationImportResult {
    int created = 0;
    int updated = 0;
    QList<int> stationIds; // created and updated, in the table's order
};
// Writes a plan without problems in one transaction: new stations get the next free
// identifiers (coordinates and altitude not given are 0, as on a station created in
// the window), changed fields are updated, nothing else. Raises DatabaseError, the
// database then left as it was.
StationImportResult ApplyStationImport(const Database& db, const StationImportPlan& plan);

// A value as the plan shows it: texts as they are, numbers with up to 6 decimals,
// "(vacío)" for none.
QString StationValueText(const QVariant& value);
// The plan as lines: "Nueva (fila 3): E-10 «Río Azul»", "Cambia (fila 4): E-01 —
// Nombre: «Uno» → «Uno bis»; Latitud: -22.1 → -22.15", then the rows unchanged.
QStringList DescribeStationPlan(const StationImportPlan& plan);
