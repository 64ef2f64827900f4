#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

class Database;

// The station finder's data, apart from its window: every station with the five values
// the list shows and the text the filter searches, which is every column of the station
// converted to text and upper-cased with the user's locale. The three map pictures are
// left out: their bytes are not text and a filter could only match them by accident.
struct FinderStation {
    int id = 0;
    QString codigo;
    QString nombre;
    QString cuenca;
    QString tipo; // TipoFormVegetal as stored
    QString searchText; // the upper-cased column texts, each followed by a NUL
};

// A column value as the filter reads it: NULL is empty, whole numbers in decimal,
// other numbers with up to 15 significant digits and the locale's decimal separator
// (no group separators), text unchanged.
QString FinderValueText(const QVariant& value);

// The filter as it is compared: the text upper-cased with the user's locale rules.
QString FinderFilterKey(const QString& filterText);

// True when the filter key is empty or one column's text contains it.
bool StationPassesFilter(const FinderStation& station, const QString& filterKey);

// Every station of Tbl_Estaciones, every column except the pictures, in the order the
// database returns them. Database errors propagate (DatabaseError).
QVector<FinderStation> LoadFinderStations(const Database& db);

// The stations that pass the filter text, in their order.
QVector<FinderStation> FilterStations(const QVector<FinderStation>& stations, const QString& filterText);

// What the finder lists for a filter text: the table read afresh, then filtered.
QVector<FinderStation> FindStations(const Database& db, const QString& filterText);
