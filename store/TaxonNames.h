#pragma once
#include <QHash>
#include <QString>

class Database;

// The taxa's full names (NomTot of Que_Taxones) by identifier, for the lines a window
// shows: read whole once, when the first name is wanted after opening, since a sample's
// lines name taxa from all over the list.
class TaxonNames {
public:
    explicit TaxonNames(const Database& db) : db(db) {}

    void open();
    void close();
    bool isOpen() const { return opened; }
    // Empty for an unknown taxon, or while closed.
    QString of(int taxonId) const;

private:
    const Database& db;
    bool opened = false;
    mutable bool read = false;
    mutable QHash<int, QString> names;
};
