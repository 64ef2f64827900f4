#pragma once
// Stations named on the command line by their code (Codigo), as the listing commands
// take them.
#include "cli/CliCommands.h"

#include <QList>

class Database;

// The codes after --station at args[i] (i is left on the last one); a usage error
// when none follows.
QStringList TakeStationCodes(const QStringList& args, int& i);

// The stations holding `code`, compared without regard to letter case as the program
// does everywhere, in the order of their identifiers. The code is a bound parameter.
QList<int> StationIdsWithCode(const Database& db, const QString& code);
