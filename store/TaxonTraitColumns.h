#pragma once
#include "store/Taxon.h"

#include <QString>

class SqliteStatement;

// The columns of a taxon's traits, as Que_MuestraDAT and Tbl_Taxones both name them,
// in the order TaxonTraitsOfRow reads them: the ten flags, then the score.
QString TaxonTraitColumns();
constexpr int TaxonTraitColumnCount = 11;

// The traits on a row holding TaxonTraitColumns() from `first` on.
TaxonTraits TaxonTraitsOfRow(const SqliteStatement& row, int first);
