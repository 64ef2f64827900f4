#pragma once
#include "store/Taxon.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Database;

// The taxa reference list and its name conversions, read only.
class TaxonStore {
public:
    explicit TaxonStore(const Database& db) : db(db) {}

    // The taxa whose full name holds `text` as written (letter case and accents
    // aside; "%", "_" and "!" are plain characters), in the list's order.
    QList<Taxon> withFullNameContaining(const QString& text) const;
    // Every taxon, by full name.
    QList<Taxon> byFullName() const;
    // One taxon by identifier; nothing when the list has none.
    std::optional<Taxon> byId(int id) const;
    // Every taxon, or the most used ones, by order and then by name.
    enum class Set { All, MostUsed };
    QList<Taxon> byOrder(Set set) const;

    // The conversions in the table's order; rows without a name are left out.
    QList<TaxonNameConversion> nameConversions() const;

    // Every taxon of Tbl_Taxones with its traits, in the table's order; a few hundred
    // rows in one statement, whatever the number of samples.
    void forEachTraits(const std::function<void(qint64 taxonId, const TaxonTraits& traits)>& taxon) const;
    // Every taxon of Tbl_Taxones with its flags and score as stored, by identifier, in
    // one statement (the row given is reused from one taxon to the next). `fullName`
    // reads the taxon's NomTot while its row is current, for the few taxa that need
    // it: every computation checks the list first.
    using StoredTraitsRow = std::function<void(const TaxonStoredTraits& taxon, const std::function<QString()>& fullName)>;
    void forEachStoredTraits(const StoredTraitsRow& taxon) const;

private:
    QList<Taxon> read(const QString& sql, const QVariantList& values = {}) const;
    const Database& db;
};
