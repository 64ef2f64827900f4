/*
 * These tests cover how the store reads connection strings and opens database files. Opening must
 * refuse a missing, foreign or non-file path, throw DatabaseError, leave nothing open and create
 * nothing. CreateStarterDatabase must refuse any name already in use, a link included.
 * TestDatabase supplies a fresh starter database for the checks on reference data and views, which
 * pin the row counts and view columns the program relies on.
 */
#include "store/ConnectionString.h"
#include "store/Database.h"
#include "store/StarterDatabase.h"
#include "tests/support/PathOccupants.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

// Keys are compared without regard to case. The value runs to the next ';' with its spaces kept,
// an absent key gives an empty string, and forFile ends with a semicolon.
TEST(ConnectionString, KeysAreFoundWithoutRegardToCase)
{
    const QString cs = QStringLiteral("Provider=SQLite;data source=/tmp/a b/HIDROVAL.sqlite;Persist Security Info=False;");
    EXPECT_EQ(ConnectionString::value(cs, "Data Source"), QStringLiteral("/tmp/a b/HIDROVAL.sqlite"));
    EXPECT_EQ(ConnectionString::value(cs, "PROVIDER"), QStringLiteral("SQLite"));
    EXPECT_EQ(ConnectionString::value(cs, "User ID"), QString());
    EXPECT_EQ(ConnectionString::forFile("/x/y.sqlite"), QStringLiteral("Provider=SQLite;Data Source=/x/y.sqlite;"));
}

// The five cases are a missing file, a file that is not a database, another provider, no Data
// Source and an empty string. Each must throw and leave db closed.
TEST(DatabaseOpen, FailuresLeaveNothingBehind)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.sqlite");
    const QString garbage = dir.filePath("garbage.sqlite");
    {
        QFile f(garbage);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, 'x'));
    }
    const QString cases[] = {
        ConnectionString::forFile(missing),
        ConnectionString::forFile(garbage),
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + garbage + ";",
        QStringLiteral("Provider=SQLite;"),
        QString(),
    };
    for (const QString& cs : cases) {
        Database db(QStringLiteral("failing"));
        EXPECT_THROW(db.open(cs), DatabaseError) << cs.toStdString();
        EXPECT_FALSE(db.isOpen());
    }
    // After all five, the missing name must still be absent and the foreign file's 4096 bytes
    // unchanged.
    EXPECT_FALSE(QFile::exists(missing)) << "a missing database must never be created";
    QFile f(garbage);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'x')) << "a foreign file must be left untouched";
}

// The text of the error must carry the engine's own reason, not one replaced by the store.
TEST(DatabaseOpen, FailureMessageIsTheEnginesOwn)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath("garbage.sqlite");
    QFile f(garbage);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(4096, 'x'));
    f.close();
    Database db;
    try {
        db.openFile(garbage);
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("not a database")) << e.message().toStdString();
    }
}

// TestDatabase has already created its file. Creating there again must throw, and the 'KEEP' row
// must still be readable afterwards.
TEST(StarterDatabase, NeverOverwritesAnExistingFile)
{
    TestDatabase t;
    t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (1, 'KEEP')");
    EXPECT_THROW(CreateStarterDatabase(t.path()), DatabaseError);
    EXPECT_EQ(t.db().exec("SELECT Codigo FROM Tbl_Estaciones").next(), true);
}

// A link at the name counts as an existing file even when it is dangling. The refusal says "ya
// existe", the link stays a link, and nothing appears in the folder it leads into.
TEST(StarterDatabase, NeverLandsWhereALinkAtItsNameLeads)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkdir("other"));
    for (const Occupant occupant : {Occupant::DanglingLink, Occupant::LinkIntoOtherFolder}) {
        SCOPED_TRACE(int(occupant));
        QDir(root.filePath("other")).removeRecursively();
        ASSERT_TRUE(root.mkdir("other"));
        const QString path = root.filePath(QStringLiteral("nueva%1.sqlite").arg(int(occupant)));
        ASSERT_TRUE(PlaceOccupant(occupant, path, root.filePath("other")));
        const QStringList otherBefore = FolderSnapshot(root.filePath("other"));
        try {
            CreateStarterDatabase(path);
            ADD_FAILURE() << "created";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().contains("ya existe")) << e.message().toStdString();
        }
        EXPECT_EQ(KindAt(path), 'l');
        EXPECT_EQ(FolderSnapshot(root.filePath("other")), otherBefore);
    }
}

// The starter database must bring fixed counts of reference rows and the three catch-all taxa
// under these ids and names.
TEST(StarterDatabase, HoldsTheReferenceData)
{
    TestDatabase t;
    auto count = [&](const char* sql) {
        QSqlQuery q = t.db().exec(sql);
        q.next();
        return q.value(0).toInt();
    };
    EXPECT_EQ(count("SELECT count(*) FROM Que_Taxones"), 89);
    EXPECT_EQ(count("SELECT count(*) FROM Dic_Paises"), 52);
    EXPECT_GT(count("SELECT count(*) FROM Tbl_ConvNombres"), 300);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Docs WHERE SectionName='DOC'"), 4);
    struct CatchAll {
        int id;
        const char* name;
    } catchAlls[] = {{9999, "Otros"}, {331, "Hepática"}, {370, "Musgo"}};
    for (const CatchAll& c : catchAlls) {
        QSqlQuery q = t.db().exec("SELECT Nombre FROM Que_Taxones WHERE ID = ?", {c.id});
        ASSERT_TRUE(q.next()) << c.id;
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.name));
    }
    // Unscored taxa keep an empty score; flags are stored as numbers.
    QSqlQuery q = t.db().exec("SELECT EsEPT, IMEERA_ABI FROM Tbl_Taxones WHERE ID = 1101");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toDouble(), 4.0);
}

// LIMIT 1 on a view that may be empty still gives a record carrying the column names, which is all
// this test reads.
TEST(Views, YieldTheColumnsTheProgramReads)
{
    TestDatabase t;
    const std::pair<const char*, QStringList> views[] = {
        {"Que_Taxones", {"ID", "Nombre", "NombreOrden", "IDOrden", "NomTot"}},
        {"Que_TaxonesMaxUsed", {"ID", "Nombre", "NombreOrden", "IDOrden", "NomTot"}},
        {"Que_MuestraDAT",
         {"IDMuestra", "Cantidad", "EsColector", "EsDepredador", "EsFijador", "EsFiltrador", "EsRaspador",
          "EsEscalador", "EsTriturador", "EsTolerant", "EsIntolerant", "EsEPT", "IMEERA_ABI", "NomCompuesto"}},
        {"Que_Muestra",
         {"keyIDMuestra", "CodMuestra", "Fecha", "Autor", "Tbl_Muestra.Observaciones", "TipoCuantificacionDescripcion",
          "IDEstacion", "Codigo", "Nombre", "Pais", "Provincia", "Localidad", "Cuenca", "Rio", "CoordX", "CoordY",
          "Altitud", "ImgMapaSituacion", "ImgMapaEmplazamiento", "ImgOrtoEmplazamiento", "TipoFormVegetalDescripcion",
          "R_Abundancia", "R_IMEERA_B", "R_IMEERA_P", "R_GraphResult", "NombreIndice"}},
    };
    for (const auto& [view, columns] : views) {
        QSqlQuery q = t.db().exec(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(view));
        const QSqlRecord record = q.record();
        for (const QString& c : columns)
            EXPECT_GE(record.indexOf(c), 0) << view << " lacks " << c.toStdString();
    }
}

// Samples with station 1, with no station and with a station 99 that does not exist must all
// appear, as must lines with a known taxon, an unknown one and none. A sum of 1 for each flag
// shows that only one of the three lines carries a flag.
TEST(Views, EveryLineAndEverySampleYieldsOneRow)
{
    TestDatabase t;
    t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES (1, 'E1', 'B')");
    t.db().exec("INSERT INTO Tbl_Muestra (ID, IDEstacion) VALUES (1, 1), (2, NULL), (3, 99)");
    // A known taxon, an unknown one and a line with no taxon.
    t.db().exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1,1,1101,5),(2,1,424242,3),(3,1,NULL,1)");
    QSqlQuery lines = t.db().exec("SELECT count(*), sum(EsEPT), sum(EsColector) FROM Que_MuestraDAT WHERE IDMuestra = 1");
    ASSERT_TRUE(lines.next());
    EXPECT_EQ(lines.value(0).toInt(), 3);
    EXPECT_EQ(lines.value(1).toInt(), 1);
    EXPECT_EQ(lines.value(2).toInt(), 1);

    QSqlQuery samples = t.db().exec("SELECT keyIDMuestra, NombreIndice FROM Que_Muestra ORDER BY keyIDMuestra");
    QList<int> ids;
    while (samples.next())
        ids << samples.value(0).toInt();
    EXPECT_EQ(ids, (QList<int>{1, 2, 3}));
}

// Taxon 1101 is in 3 samples, 1912 in 2 and 2701 in 1. The rows are sorted by ID, so only which
// taxa are listed is checked, not their order.
TEST(Views, MostUsedTaxaAreThoseInMostSamples)
{
    TestDatabase t;
    t.db().exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES"
                " (1,1,1101,1),(2,2,1101,1),(3,3,1101,1),(4,1,1912,1),(5,2,1912,1),(6,1,2701,1)");
    QSqlQuery q = t.db().exec("SELECT ID FROM Que_TaxonesMaxUsed ORDER BY ID");
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    EXPECT_EQ(ids, (QList<int>{1101, 1912, 2701}));
}

// Each case gets its own name, db0 to db6. The message must name the kind and the path. A link is
// named for what it leads to, and a dangling link reads as a missing file.
TEST(DatabaseOpen, SomethingOtherThanAFileIsNamedForWhatItIs)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkdir("other"));
    const struct {
        Occupant occupant;
        const char* said;
    } cases[] = {
        {Occupant::Folder, "es una carpeta"},
        {Occupant::LinkToFolder, "es una carpeta"},
        {Occupant::Fifo, "es una tubería con nombre (FIFO)"},
        {Occupant::Device, "es un dispositivo"},
        {Occupant::LinkToDevice, "es un dispositivo"},
        {Occupant::Nothing, "No se encuentra el archivo de base de datos"},
        {Occupant::DanglingLink, "No se encuentra el archivo de base de datos"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = root.filePath(QStringLiteral("db%1.sqlite").arg(n++));
        SCOPED_TRACE(path.toStdString());
        if (!PlaceOccupant(c.occupant, path, root.filePath("other")))
            continue; // only root makes devices
        Database db(QStringLiteral("not-a-file"));
        try {
            db.openFile(path);
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.said))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
}
