#pragma once
#include <QString>

// The map's disk cache lives in a folder of the shared temporary folder, where any user
// can plant a link or a folder of their own under the same name before the program
// starts. The cache is therefore kept in a real folder owned by the user and open to no
// one else (mode 0700), and emptying it never follows a link.

// Creates the folder (and its parents) for the user alone, or checks the one there.
// Returns why it cannot be used (a link, not a folder, another user's), or an empty
// string when it can.
QString PrepareCacheFolder(const QString& folder);

// Empties the folder without following any link inside it, and leaves an empty folder
// of the user's own: a link or a file standing at the folder's place is removed (never
// what a link points to); another user's folder is left alone and refused.
bool ClearCacheFolder(const QString& folder, QString* error = nullptr);
