#pragma once
#include <QString>
#include <QStringList>

// File operations of the updater that never follow a symbolic link: whatever lies in the
// program's folder (a link left by someone else, a file where a folder should be) is
// dealt with as itself, never as what it points to.

// Removes path: a link or a file is unlinked, a folder is removed with its contents
// (links inside are removed, not followed). True when nothing is left under that name.
bool RemoveWithoutFollowing(const QString& path);

// Creates path as a new empty folder, private to the user (0700), after removing
// whatever had that name. False (and failure set) when it cannot be made.
bool MakeFreshFolder(const QString& path, QString& failure);

// Whether every folder on the way from root to root/relative (relative's own last piece
// excluded) either does not exist yet or is a real folder, not a link nor a file.
// On false, blocking is the first piece that is in the way.
bool FoldersOnTheWayAreReal(const QString& root, const QString& relative, QString& blocking);

// What a name is, without following a link.
enum class EntryKind { Missing, RegularFile, Folder, Link, Other };
EntryKind KindOf(const QString& path);

// The number of names a regular file has (hard links), 0 when unknown.
unsigned long LinkCountOf(const QString& path);

// Every entry under root that is not a folder (files, links, anything else), relative to
// root with "/" between folders, sorted; folders reached through links are not entered.
QStringList EntriesUnder(const QString& root);
