#pragma once
#include <QString>
#include <QVector>

#include <optional>

class Database;

// A station as the sample's station drop-down lists it.
struct StationChoice {
    int id = 0;
    QString code; // Codigo, empty when NULL
    QString name; // Nombre, empty when NULL
};

// Every station, by name (the column's collation).
QVector<StationChoice> ReadStationChoices(const Database& db);
// One station by its identifier; nothing when there is none.
std::optional<StationChoice> ReadStationChoice(const Database& db, int id);
