/*
 * Checks how taxon rows become an order-by-order tree and how its filter keeps taxa. LoadTaxaTree
 * groups rows by order, labels each taxon "name #id", and keeps only taxa whose search key has a
 * word after the order word that starts with the filter. TaxaTreeSource reads the rows from the
 * database, either the whole reference list or only the taxa in sample lines, and keeps them until
 * reload(). TaxonIdFromNodeText reads the id back from a label.
 */
#include "import/TaxaTree.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

const QLocale spanish(QLocale::Spanish, QLocale::Spain);

// The last field is the search key: order and name joined by a space and upper-cased in the
// Spanish locale, so a filter of "hepá" can meet "HEPÁTICA".
TaxaTreeRow row(int id, const QString& nombre, const QString& orden)
{
    return {id, nombre, orden, spanish.toUpper(orden + QLatin1Char(' ') + nombre)};
}

// The tree as "Order: taxon, taxon" lines.
QStringList shape(const TaxaTree& tree)
{
    QStringList out;
    for (const TaxaTreeOrder& o : tree) {
        QStringList taxa;
        for (const TaxaTreeTaxon& t : o.taxa)
            taxa.append(t.text);
        out.append(o.text + QStringLiteral(": ") + taxa.join(QStringLiteral(", ")));
    }
    return out;
}

// Rows as the query gives them: by IDOrden, then Nombre.
const QList<TaxaTreeRow> rows = {
    row(1101, QStringLiteral("Baetidae"), QStringLiteral("Ephemeroptera")),
    row(1151, QStringLiteral("Caenidae"), QStringLiteral("Ephemeroptera")),
    row(1200, QStringLiteral("Ephemeroptera"), QStringLiteral("Ephemeroptera")),
    row(1501, QStringLiteral("Baetidae falsa"), QStringLiteral("Heteroptera")),
    row(331, QStringLiteral("Hepática"), QStringLiteral("Otros")),
    row(9999, QStringLiteral("Otros"), QStringLiteral("Otros")),
};

TEST(LoadTaxaTree, FilterMatchesTheStartOfAWordAfterTheOrder)
{
    struct Case {
        QString filter;
        QStringList tree;
    } cases[] = {
        {QString(),
         {QStringLiteral("Ephemeroptera: Ephemeroptera #1200, Baetidae #1101, Caenidae #1151"),
          QStringLiteral("Heteroptera: Baetidae falsa #1501"), QStringLiteral("Otros: Otros #9999, Hepática #331")}},
        {QStringLiteral("  bae"),
         {QStringLiteral("Ephemeroptera: Baetidae #1101"), QStringLiteral("Heteroptera: Baetidae falsa #1501")}},
        {QStringLiteral("BAE"),
         {QStringLiteral("Ephemeroptera: Baetidae #1101"), QStringLiteral("Heteroptera: Baetidae falsa #1501")}},
        {QStringLiteral("\"fal\""), {QStringLiteral("Heteroptera: Baetidae falsa #1501")}},
        // The start of an order name keeps nothing, unless a later word matches.
        {QStringLiteral("hetero"), {}},
        {QStringLiteral("ephem"), {QStringLiteral("Ephemeroptera: Ephemeroptera #1200")}},
        {QStringLiteral("aetidae"), {}},
        // Accented letters are upper-cased as well.
        {QStringLiteral("hepá"), {QStringLiteral("Otros: Hepática #331")}},
        {QStringLiteral("\""), {QStringLiteral("Ephemeroptera: Ephemeroptera #1200, Baetidae #1101, Caenidae #1151"),
                                QStringLiteral("Heteroptera: Baetidae falsa #1501"),
                                QStringLiteral("Otros: Otros #9999, Hepática #331")}},
    };
    // The filter is trimmed, upper-cased and stripped of quotes, so a lone quote keeps everything.
    // Within an order, the taxon named like its order comes first and the rest follow in row
    // order. Orders left with no taxa are dropped. "ephem" keeps Ephemeroptera #1200 only because
    // that taxon's own name word starts so, not its order word.
    for (const Case& c : cases)
        EXPECT_EQ(shape(LoadTaxaTree(rows, c.filter, spanish)), c.tree) << c.filter.toStdString();
}

TEST(LoadTaxaTree, ReadsTheReferenceListAndTheMostUsedTaxa)
{
    TestDatabase t;
    TaxaTreeSource source(t.db(), spanish);
    // Without the used-only flag the tree is the whole reference list of the test database: 89
    // taxa, with Ephemeroptera first and Otros last.
    const TaxaTree all = source.tree(false, QString());
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.first().text, QStringLiteral("Ephemeroptera"));
    EXPECT_EQ(all.first().taxa.first().text, QStringLiteral("Baetidae #1101"));
    EXPECT_EQ(all.last().text, QStringLiteral("Otros"));
    EXPECT_EQ(all.last().taxa.first().text, QStringLiteral("Otros #9999")); // named like its order: first
    int taxa = 0;
    for (const TaxaTreeOrder& o : all)
        taxa += int(o.taxa.size());
    EXPECT_EQ(taxa, 89);

    EXPECT_TRUE(source.tree(true, QString()).isEmpty()); // no sample lines yet
    t.db().exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1, 1, 1706, 1), (2, 1, 1101, 1)"));
    // The source answers from rows it read earlier, so the two new sample lines show only after
    // reload(). Then only the taxa used in sample lines are listed, still grouped by order.
    EXPECT_TRUE(source.tree(true, QString()).isEmpty()); // rows kept until reloaded
    source.reload();
    EXPECT_EQ(shape(source.tree(true, QString())),
              (QStringList{QStringLiteral("Ephemeroptera: Baetidae #1101"), QStringLiteral("Coleoptera: Elmidae #1706")}));
    EXPECT_EQ(shape(source.tree(true, QStringLiteral("elm"))), QStringList{QStringLiteral("Coleoptera: Elmidae #1706")});
}

TEST(TaxonIdFromNodeText, IntegerAfterTheLastHash)
{
    // The number after the last '#' is the id, so the earlier "#3" is ignored. A label with no
    // '#', such as an order node, gives 0.
    EXPECT_EQ(TaxonIdFromNodeText(QStringLiteral("Baetidae #12")), 12);
    EXPECT_EQ(TaxonIdFromNodeText(QStringLiteral("Grupo #3 #1101")), 1101);
    EXPECT_EQ(TaxonIdFromNodeText(QStringLiteral("Ephemeroptera")), 0);
}

} // namespace

// The user manual's account of the family filter is what the filter does: its examples
// give the same answer on the reference list.
TEST(LoadTaxaTree, TheManualsFilterExamplesHold)
{
    // The manual is read with whitespace collapsed, so its sentences match across line breaks. It
    // must describe matching at the start of a word rather than text found anywhere, and give the
    // "baet"/"etidae" example, which the reference list then bears out.
    QFile manual(QDir(qEnvironmentVariable("HIDROVAL_SOURCE_DIR")).filePath(QStringLiteral("tools/docgen/content/manual.html")));
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly)) << manual.fileName().toStdString();
    const QString text = QString::fromUtf8(manual.readAll()).simplified();
    EXPECT_FALSE(text.contains(QStringLiteral("contienen el texto"))) << "the filter does not match inside words";
    EXPECT_TRUE(text.contains(QStringLiteral("una palabra del nombre que empieza por el texto escrito")));
    EXPECT_TRUE(text.contains(QStringLiteral("«baet» muestra Baetidae, pero «etidae» no muestra nada")));

    TestDatabase t;
    TaxaTreeSource source(t.db(), spanish);
    EXPECT_EQ(shape(source.tree(false, QStringLiteral("baet"))), QStringList{QStringLiteral("Ephemeroptera: Baetidae #1101")});
    EXPECT_TRUE(source.tree(false, QStringLiteral("etidae")).isEmpty());
}
