#include "store/Database.h"
#include "store/DistinctValues.h"
#include "store/PgConnection.h"
#include "store/QueryHelpers.h"
#include "store/ServerDatabase.h"
#include "store/ServerQueries.h"
#include "store/StationStore.h"
#include "store/TaxonStore.h"
#include "store/TextSearch.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <algorithm>

namespace {

// The same rows on both engines: station codes and names with accents, case variants,
// ñ, digits and LIKE's own characters, and samples by authors written in several ways.
struct StationRow {
    int id;
    const char* code; // nullptr: no code
    const char* name;
};
const StationRow Stations[] = {
    {1, "CHACO-14", "Río Güiza"},   {2, "chaco-14", "rio guiza"},     {3, "Chaco-2", "RÍO GÜIZA alto"},
    {4, "río-1", "Ñandú"},          {5, "Rio-1", "nandu"},            {6, "RÍO-2", "Arroyo Ñuble"},
    {7, "Ñandú-3", "Laguna 100%"},  {8, "nandu-3", "Laguna 100"},     {9, "área-5", "Puna_Alta"},
    {10, "Área-5", "Puna alta"},    {11, "AREA-5", "Estación ΟΔΟΣ"},  {12, "zarza", "estación οδοσ"},
    {13, "Zeta", "Éter!"},          {14, "b-1", "eter"},              {15, "B-1", "µm 500"},
    {16, "10", "μM 500"},           {17, "2", ""},                    {18, "-x", nullptr},
    {19, "_y", "Ölvega"},           {20, "a_b", "oca"},               {21, "a%b", "OCA"},
    {22, "a!b", "ñu"},              {23, "", "Ñu"},                   {24, nullptr, "Nu"},
    {25, "ölvega", "İznik"},        {26, "Oca", "iznik"},             {27, "Ölvega", "Straße"},
};
const char* Authors[] = {"Pérez", "perez", "PÉREZ", "Peña", "PENA", "Ávila", "avila", "Zúñiga", "zuniga",
                         "Álvarez", "Ålvarez", "Ramírez", "RAMÍREZ", nullptr, "de la Cruz", "De La Cruz", "DE LA CRUZ"};

QVariant text(const char* value)
{
    return value ? QVariant(QString::fromUtf8(value)) : QVariant(QMetaType(QMetaType::QString));
}

class CrossEngineText : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<TestServerDatabase>();
        ServerDatabase::Initialize(pg());
        Transaction transaction(file.db());
        PgTransaction serverTransaction(pg());
        for (const StationRow& s : Stations) {
            file.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre) VALUES (?, ?, ?)"),
                           {s.id, text(s.code), text(s.name)});
            pg().exec(QStringLiteral("INSERT INTO tbl_estaciones (id, codigo, nombre) VALUES ($1, $2, $3)"),
                      {s.id, text(s.code), text(s.name)});
        }
        int id = 0;
        for (const char* author : Authors) {
            ++id;
            file.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, Autor) VALUES (?, ?)"), {id, text(author)});
            pg().exec(QStringLiteral("INSERT INTO tbl_muestra (id, autor) VALUES ($1, $2)"), {id, text(author)});
        }
        transaction.commit();
        serverTransaction.commit();
    }

    PgConnection& pg() { return server->connection(); }

    QStringList serverColumn(const QString& sql, const QVariantList& values = {})
    {
        const PgResult r = pg().exec(sql, values);
        QStringList out;
        for (int row = 0; row < r.rowCount(); ++row)
            out << r.value(row, 0).toString();
        return out;
    }

    QStringList fileColumn(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = file.db().exec(sql, values);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    TestDatabase file;
    std::unique_ptr<TestServerDatabase> server;
};

QStringList ids(const QList<int>& list)
{
    QStringList out;
    for (int id : list)
        out << QString::number(id);
    return out;
}

} // namespace

TEST_F(CrossEngineText, StationsByCodeComeInTheSameOrder)
{
    QStringList fileOrder;
    for (const Station& s : StationStore(file.db()).all(StationStore::Order::ByCode))
        fileOrder << QString::number(s.id);
    EXPECT_EQ(fileOrder, serverColumn(ServerQueries::stationIdsByCode()));
    // And names, which no index orders.
    EXPECT_EQ(fileColumn(QStringLiteral("SELECT ID FROM Tbl_Estaciones ORDER BY Nombre, ID")),
              serverColumn(QStringLiteral("SELECT id FROM tbl_estaciones ORDER BY nombre NULLS FIRST, id")));
}

TEST_F(CrossEngineText, CodesAreLookedUpAlike)
{
    const char* probes[] = {"chaco-14", "CHACO-14", "Chaco-14", "rio-1", "río-1", "RÍO-1", "ñandú-3", "NANDU-3",
                            "area-5", "ÁREA-5", "ZARZA", "zeta", "10", "010", "", "a_b", "a%b", "axb", "ÖLVEGA"};
    for (const char* probe : probes) {
        const QString code = QString::fromUtf8(probe);
        EXPECT_EQ(ids(StationStore(file.db()).idsWithCode(code)), serverColumn(ServerQueries::stationIdsWithCode(), {code}))
            << probe;
    }
    EXPECT_EQ(ids(StationStore(file.db()).idsWithCode(QStringLiteral("chaco-14"))), (QStringList{"1", "2"}));
    EXPECT_EQ(ids(StationStore(file.db()).idsWithCode(QStringLiteral("rio-1"))), QStringList{"5"}) << "accents are kept";
}

TEST_F(CrossEngineText, AuthorsGroupAlike)
{
    const QStringList fileAuthors = DistinctValuesBySeeking(file.db(), QStringLiteral("Tbl_Muestra"), QStringLiteral("Autor"));
    EXPECT_EQ(fileAuthors, serverColumn(ServerQueries::distinctValues(QStringLiteral("tbl_muestra"), QStringLiteral("autor"))));
    EXPECT_EQ(fileAuthors.join(QLatin1Char('|')),
              QString::fromUtf8("Álvarez|Ålvarez|avila|Ávila|de la Cruz|PENA|Peña|perez|Pérez|Ramírez|zuniga|Zúñiga"));
    EXPECT_EQ(fileColumn(QStringLiteral("SELECT count(*) FROM Tbl_Muestra WHERE Autor IS NOT NULL GROUP BY Autor ORDER BY Autor")),
              serverColumn(QStringLiteral("SELECT count(*) FROM tbl_muestra WHERE autor IS NOT NULL GROUP BY autor ORDER BY autor")));
}

TEST_F(CrossEngineText, ContainmentSearchesFindTheSameRows)
{
    const char* searches[] = {"güi", "GÜI", "gui", "ñ", "Ñ", "n", "100%", "100", "_", "!", "%", "a_a", "éter", "ETER",
                              "οσ", "ΟΣ", "ς", "µm", "μm", "MM", "ß", "ss", "i", "İ", "", " ", "río g"};
    for (const char* search : searches) {
        const QString pattern = ContainingLikePattern(QString::fromUtf8(search));
        EXPECT_EQ(fileColumn(QStringLiteral("SELECT ID FROM Tbl_Estaciones WHERE Nombre LIKE ? ESCAPE '!' ORDER BY ID"), {pattern}),
                  serverColumn(QStringLiteral("SELECT id FROM tbl_estaciones WHERE %1 ORDER BY id")
                                   .arg(ServerLikeCondition(QStringLiteral("nombre"), 1)),
                               {pattern}))
            << search;
    }
}

TEST_F(CrossEngineText, TheTaxonFinderFindsTheSameTaxa)
{
    for (const char* search : {"idae", "BAETI", "Hydro", "ü", "sp.", "(", "%", "_"}) {
        QStringList fileIds;
        for (const Taxon& taxon : TaxonStore(file.db()).withFullNameContaining(QString::fromUtf8(search)))
            fileIds << QString::number(taxon.id);
        std::sort(fileIds.begin(), fileIds.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        EXPECT_EQ(fileIds, serverColumn(ServerQueries::taxaWithFullNameContaining(),
                                        {ContainingLikePattern(QString::fromUtf8(search))}))
            << search;
    }
}

TEST_F(CrossEngineText, TheServersFoldingIsTheFilesFolding)
{
    // Every character but the surrogates and the two that lower-casing turns into a
    // different number of characters (İ, and the noncharacter U+FFFE), one per line.
    QString all;
    QStringList expected;
    for (char32_t c = 1; c < 0x30000; ++c) {
        if ((c >= 0xD800 && c < 0xE000) || c == 0x130 || c == 0xFFFE || c == '\n')
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        all += one + QLatin1Char('\n');
        expected << one.toCaseFolded();
    }
    QStringList folded = pg().scalar(QStringLiteral("SELECT hidroval_fold($1)"), {all}).toString().split(QLatin1Char('\n'));
    folded.removeLast();
    ASSERT_EQ(folded.size(), expected.size());
    QStringList differences;
    for (qsizetype i = 0; i < expected.size(); ++i)
        if (folded.at(i) != expected.at(i))
            differences << QStringLiteral("U+%1").arg(expected.at(i).toUcs4().value(0), 4, 16, QLatin1Char('0'));
    EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 20).join(QLatin1Char(' ')).toStdString();
}

TEST_F(CrossEngineText, SortedWordsComeInTheSameOrder)
{
    // Words of Spanish letters with and without accents, capitals, digits and
    // punctuation, sorted by each engine.
    const QStringList pieces = QString::fromUtf8("a á A Á b B n ñ Ñ o ó O z Z e é E É u ü Ü 0 1 9 - _ . , ' ( ! ç Ç ll ch")
                                   .split(QLatin1Char(' '));
    // A missing text (NULL) among them, which the file sorts first and the server is
    // asked to.
    QStringList words{QString()};
    for (const QString& a : pieces)
        for (const QString& b : pieces)
            words << a + b;
    file.db().exec(QStringLiteral("CREATE TEMP TABLE Palabras (ID INTEGER PRIMARY KEY, Texto TEXT COLLATE NOCASE)"));
    pg().exec(QStringLiteral("CREATE TEMP TABLE palabras (id integer PRIMARY KEY, texto text COLLATE hidroval_nocase)"));
    for (int i = 0; i < words.size(); ++i) {
        file.db().exec(QStringLiteral("INSERT INTO Palabras VALUES (?, ?)"), {i, words.at(i)});
        pg().exec(QStringLiteral("INSERT INTO palabras VALUES ($1, $2)"), {i, words.at(i)});
    }
    EXPECT_EQ(fileColumn(QStringLiteral("SELECT ID FROM Palabras ORDER BY Texto, ID")),
              serverColumn(QStringLiteral("SELECT id FROM palabras ORDER BY texto NULLS FIRST, id")));
}
