/*
 * Checks filter text parsing. SplitFilterTerms cuts a filter into terms at the OR keyword, and
 * ParseFilterTerm splits one term into a field and an unquoted value, or throws a DatabaseError.
 */
#include "store/DatabaseError.h"
#include "store/FilterText.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

// OR splits in any case only as a whole word between spaces, never inside quotes or inside words
// such as ORDEN or ORB. Blank filters give no terms.
TEST(SplitFilterTerms, AtTheOrKeywordsOutsideQuotesOnly)
{
    const struct {
        const char* filter;
        QStringList terms;
    } cases[] = {
        {"Codigo=E1", {"Codigo=E1"}},
        {"Codigo=E1 OR Codigo=E2", {"Codigo=E1", "Codigo=E2"}},
        {"Codigo=E1 or Codigo=E2  Or  ID=3", {"Codigo=E1", "Codigo=E2", "ID=3"}},
        {"Nombre='río or lago' OR ID=3", {"Nombre='río or lago'", "ID=3"}},
        {"ORDEN=1 OR COLOR=2", {"ORDEN=1", "COLOR=2"}},
        {"Nombre=ORB", {"Nombre=ORB"}},
        {"Nombre=x ORB=2", {"Nombre=x ORB=2"}},
        {"  ", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitFilterTerms(QString::fromUtf8(c.filter)), c.terms) << c.filter;
}

// Brackets and spaces around the field go; a doubled quote inside quotes becomes one quote, and a
// lone quote is kept as the value. Only the first '=' splits, so "Nota=a=b" gives the value "a=b".
TEST(ParseFilterTerm, FieldAndUnquotedValue)
{
    const struct {
        const char* term;
        const char* field;
        const char* value;
    } cases[] = {
        {"Codigo=E1", "Codigo", "E1"},
        {" [Nombre] = 'Ñandú' ", "Nombre", "Ñandú"},
        {"Nombre='O''Brien'", "Nombre", "O'Brien"},
        {"Nombre=''", "Nombre", ""},
        {"Nombre='", "Nombre", "'"},
        {"Nota=a=b", "Nota", "a=b"},
        {"ID=", "ID", ""},
    };
    for (const auto& c : cases) {
        const FilterTerm t = ParseFilterTerm(QString::fromUtf8(c.term));
        EXPECT_EQ(t.field, QString::fromUtf8(c.field)) << c.term;
        EXPECT_EQ(t.value, QString::fromUtf8(c.value)) << c.term;
    }
}

// The whole refusal message, which quotes the term, is compared.
TEST(ParseFilterTerm, ATermWithoutEqualsIsRefused)
{
    try {
        ParseFilterTerm(QStringLiteral("Codigo E1"));
        FAIL() << "accepted";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Filtro no válido: \"Codigo E1\"."));
    }
}
