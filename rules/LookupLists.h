#pragma once
#include "store/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

// The lists the main window's drop-downs offer, read from the database.

// The country names of Dic_Paises, in the table's order.
QStringList CountryNames(const Database& db);

// A station as the samples' station drop-down lists it.
struct StationChoice {
    int id = 0;
    QString code;
    QString name;
};

// Every station, by name.
QList<StationChoice> StationChoices(const Database& db);
