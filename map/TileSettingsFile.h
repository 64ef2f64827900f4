#pragma once
#include <QMap>
#include <QString>

// The tile-server overrides a settings file gives in its [Map] section (a lab's own
// server for a cartography, a service's key): every key TileServers knows that holds
// a value, and nothing else.
QMap<QString, QString> ReadTileSettings(const QString& settingsFile);
