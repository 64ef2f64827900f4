#pragma once
#include "rules/StationFilter.h"

class Database;

// LoadFinderStations at the speed of the engine: the same stations, columns, texts
// and search texts, read with one native statement, each value appended straight
// from the engine's text to the station's search text, and the search texts of all
// stations upper-cased together (one pass of the locale's case mapping instead of one
// per station). Opening the finder over 100 000 stations then costs tens of
// milliseconds rather than half a second.
QVector<FinderStation> ReadFinderStations(const Database& db);
