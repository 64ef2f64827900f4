#pragma once
#include "store/Database.h"

#include <QHash>
#include <QList>
#include <optional>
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
// One station by its identifier; nothing when there is none.
std::optional<StationChoice> StationChoiceOf(const Database& db, int id);

// The code of every station, by its identifier: the samples list shows a sample's
// station by its code.
QHash<qint64, QString> StationCodes(const Database& db);

// The authors of the samples, each once, in the order of the author column's collation
// (authors written alike but for letter case or accents are one, shown as the first of
// them), found by one seek per author on the author index: refilling the pick list
// after every post costs the same however many samples there are.
QStringList AuthorNames(const Database& db);
