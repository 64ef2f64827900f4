#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class Database;

// The reference taxa (Tbl_Taxones) are read, never written, by the program; yet a
// damaged or hand-edited database can hold a score that counts wrong without a word:
// a NULL read as 0, an infinite or huge one that makes the index meaningless. They
// are checked when the database opens and before any computation: a taxon found
// faulty is named, and a sample holding it is not computed at all.
//
// What is sound:
// - each of the ten flags (EsColector ... EsEPT) is 0 or 1;
// - the ABI score (IMEERA_ABI) is a number from 1 to 10, or no score (NULL, or 0 as
//   the catch-alls "Otros", "Hepática" and "Musgo" hold it) where the taxon has none
//   by design: the reference list the program comes with leaves it empty or 0 for
//   that taxon, or the taxon is not in that list and carries neither tolerance flag
//   (tolerance follows from the score, so a taxon marked tolerant or intolerant has
//   one).

struct FaultyTaxon {
    qint64 id = 0;
    QString name;   // NomTot, as stored
    QString reason; // what is wrong, in words
};

struct ReferenceTaxaCheck {
    std::vector<FaultyTaxon> faults; // in identifier order
    QSet<qint64> ids;                // the same taxa, for looking up
    bool ok() const { return faults.empty(); }
    // One line per faulty taxon: "1101 «Ephemeroptera: Baetidae»: sin puntuación ABI ..."
    // (names cut to a readable length).
    QStringList lines() const;
};

// Reads the reference taxa alone (a hundred rows, whatever the number of samples).
// Raises DatabaseError when the table cannot be read.
ReferenceTaxaCheck CheckReferenceTaxa(const Database& db);

// The samples with at least one line of the given taxa, in identifier order.
std::vector<qint64> SamplesUsingTaxa(const Database& db, const QSet<qint64>& taxa);

// The start-up warning: the faulty taxa (the first few, with what is wrong) and the
// samples that will not be computed.
QString FaultyTaxaWarning(const ReferenceTaxaCheck& check, const std::vector<qint64>& samples);

// Sample identifiers as one short text: "3, 8, 12" or, past `shown` of them, the
// first ones and "… (N en total)".
QString SampleIdList(const std::vector<qint64>& ids, int shown = 20);
