#pragma once
#include "finder/FinderStationList.h"

#include <QStringList>

class StationTableReader;
class TypedRowCursor;

// The columns of the stations table the finder reads: every one but the pictures, in
// the table's order, and where the key and the four shown columns are among them.
struct FinderColumns {
    QStringList names;
    int id = -1, codigo = -1, nombre = -1, cuenca = -1, tipo = -1;
};

// The stations table's columns as the schema names them (each checked as a plain
// name); none when there is no such table.
FinderColumns SearchedFinderColumns(const StationTableReader& table);

// Every row the cursor gives (the columns in that order) packed into a list.
// `expected`: about how many rows it gives (0: not known), to make room ahead.
FinderStationList PackFinderStations(TypedRowCursor& rows, const FinderColumns& columns, qsizetype expected);
