#pragma once
#include <QString>

#include <optional>

// Where a reference taxon stands in the classification GBIF matches names against:
// the ranks above it and the name and rank under which it is published. A reference
// taxon is a family (Baetidae in Ephemeroptera) or a group scored as a whole
// (Oligochaeta, Hydracarina); the ranks above come from its group (Tbl_Taxones'
// NombreOrden) through data/reference/taxon_classification.csv.
struct TaxonClassification {
    QString scientificName;
    QString taxonRank; // "family", "order", "class", "subclass", "phylum"...
    QString kingdom, phylum, className, order, family;
};

// The classification of a taxon from its name and its group; none when its group is
// not in the table (the catch-all "Otros", or a taxon outside the reference list).
std::optional<TaxonClassification> ClassifyTaxon(const QString& name, const QString& group);
