#pragma once
// Stations named on the command line by their code (Codigo), as the listing commands
// take them.
#include "cli/CliCommands.h"

#include <QList>

class Database;

// The arguments of a listing command: DATABASE first, then any number of
// "--station CODE ..." and, when `campaign` is given, one "--campaign NAME" (put
// there); the codes given, in order. Usage errors for a missing database, an unknown
// argument, a --station without a code or a --campaign without its name or twice.
QStringList StationCodesOfListing(const QStringList& args, QString* campaign = nullptr);

// The stations holding `code`, as StationIdsWithCode gives them; an error naming the
// code and the database when there is none (most likely a mistyped code).
QList<int> ExistingStationIdsWithCode(const Database& db, const QString& databasePath, const QString& code);

// The stations holding `code`, compared without regard to letter case as the program
// does everywhere, in the order of their identifiers. The code is a bound parameter.
QList<int> StationIdsWithCode(const Database& db, const QString& code);
