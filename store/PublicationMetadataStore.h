#pragma once
#include <QMap>
#include <QString>

class Database;

// The items a published dataset says about itself (title, abstract, people, licence...),
// kept in Tbl_MetadatosPublicacion between exports: item name -> value.

// Every stored item; none when the database has no such table (an earlier version's
// file opened read-only).
QMap<QString, QString> ReadPublicationMetadata(const Database& db);

// Stores the given items in one transaction, replacing their earlier values; an empty
// value removes its item. Items not given keep theirs.
void WritePublicationMetadata(const Database& db, const QMap<QString, QString>& items);
