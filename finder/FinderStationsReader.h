#pragma once
#include "finder/FinderStationList.h"

class Database;

// LoadFinderStations at the speed of the engine: the same stations, columns, texts
// and search texts, read with one native statement, each station's text built in one
// buffer, numbers written digit by digit where the locale's text for them is plain,
// and texts made of the first 256 characters upper-cased through a table taken from
// the locale (any other text through the locale itself). Opening the finder over
// 100 000 stations then costs tens of milliseconds rather than a quarter of a second.
FinderStationList ReadFinderStations(const Database& db);

// The same stations read beside the program's connection, on connections of their own
// to the file (for a reading ahead in another thread): what is committed there.
// Failures raise DatabaseError.
FinderStationList ReadFinderStationsFromFile(const QString& file);
