// The tables behind the published rows: every country of the pick list has its ISO
// code, and every reference taxon but the catch-all a place in the classification.
#include "export/CountryCodes.h"
#include "export/TaxonClassification.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

// Every name in Dic_Paises must give a two-letter code. The count guards against an empty table
// passing without checking anything.
TEST(CountryCodes, EveryCountryOfThePickListHasItsCode)
{
    TestDatabase t;
    QSqlQuery q = t.db().exec(QStringLiteral("SELECT Nombre FROM Dic_Paises"));
    int countries = 0;
    while (q.next()) {
        ++countries;
        EXPECT_EQ(CountryCodeOf(q.value(0).toString()).size(), 2) << q.value(0).toString().toStdString();
    }
    EXPECT_GT(countries, 50);
}

// Accents, case, surrounding blanks and repeated blanks are ignored. An English name or a
// two-letter code in either case is also accepted. An unknown name, an empty string and the
// unassigned "XX" all give an empty code.
TEST(CountryCodes, NamesAreMatchedWithoutCaseAccentsOrBlanks)
{
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"Perú", "PE"}, {"peru", "PE"}, {"  PERÚ ", "PE"}, {"Países Bajos", "NL"}, {"paises  bajos", "NL"},
        {"Estados Unidos de América", "US"}, {"Brazil", "BR"}, {"EC", "EC"}, {"ar", "AR"},
        {"Narnia", ""}, {"", ""}, {"XX", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountryCodeOf(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
}

// Only id 9999 may have no classification. Every other taxon needs a kingdom, phylum and rank, and
// a taxon of rank family must carry its own name as its family.
TEST(TaxonClassification, EveryReferenceTaxonButTheCatchAllIsPlaced)
{
    TestDatabase t;
    QSqlQuery q = t.db().exec(QStringLiteral("SELECT ID, Nombre, NombreOrden FROM Tbl_Taxones"));
    int taxa = 0;
    while (q.next()) {
        ++taxa;
        const auto c = ClassifyTaxon(q.value(1).toString(), q.value(2).toString());
        if (q.value(0).toInt() == 9999) {
            EXPECT_FALSE(c) << "\"Otros\" names no taxon";
            continue;
        }
        ASSERT_TRUE(c) << q.value(1).toString().toStdString();
        EXPECT_FALSE(c->kingdom.isEmpty());
        EXPECT_FALSE(c->phylum.isEmpty());
        EXPECT_FALSE(c->taxonRank.isEmpty());
        if (c->taxonRank == QLatin1String("family")) {
            EXPECT_EQ(c->family, q.value(1).toString());
        }
    }
    EXPECT_GT(taxa, 80);

    // A family filed under the suborder Heteroptera gets the order Hemiptera. A genus such as
    // Baetis gets no classification at all.
    const auto heteroptera = ClassifyTaxon(QStringLiteral("Naucoridae"), QStringLiteral("Heteroptera"));
    ASSERT_TRUE(heteroptera);
    EXPECT_EQ(heteroptera->order, QStringLiteral("Hemiptera")) << "the order GBIF knows, above the suborder";
    EXPECT_FALSE(ClassifyTaxon(QStringLiteral("Baetis"), QStringLiteral("Ephemeroptera"))) << "no rank for a genus here";
}
