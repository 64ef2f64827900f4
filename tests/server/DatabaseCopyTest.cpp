// Moving a database between a file and a server: hidroval-cli copy-db, as a user runs it.
#include "store/Database.h"
#include "store/PgConnection.h"
#include "store/ServerDatabase.h"
#include "tests/server/FieldSamplesFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunCli.h"
#include "tests/support/TableDump.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

QByteArray noise(int size)
{
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

} // namespace

TEST(DatabaseCopyTest, AFileGoesToAServerAndBackWithEveryRowAsItWas)
{
    TestDatabase original;
    QTemporaryDir dir;
    ASSERT_TRUE(FillWithFieldSamples(original, dir));
    // Pictures with every byte value, a text with what a COPY line must escape, a
    // sample with a station that is gone, and publication metadata.
    original.db().exec(QStringLiteral("UPDATE Tbl_Estaciones SET ImgMapaSituacion = ?, Observaciones = ? WHERE ID = 1"),
                       {noise(70000), QStringLiteral("línea 1\nlínea 2\tcon tab \\N y «comillas» 'x'")});
    original.db().exec(QStringLiteral("UPDATE Tbl_Estaciones SET ImgOrtoEmplazamiento = ? WHERE ID = 2"), {noise(1)});
    original.db().exec(QStringLiteral("UPDATE Tbl_Muestra SET IDEstacion = 999, Campana = NULL WHERE ID = 3"));
    original.db().exec(QStringLiteral("INSERT INTO Tbl_MetadatosPublicacion (Clave, Valor) VALUES ('titulo', 'Ríos de la Puna')"));
    const TableDump before = DumpTables(original.db());
    ASSERT_TRUE(before.contains(QStringLiteral("Tbl_MuestraDat")));

    TestServerDatabase server;
    const CliResult up = RunCli({"copy-db", original.path(), server.uri()});
    ASSERT_EQ(up.exitCode, 0) << up.err.toStdString();
    EXPECT_TRUE(up.err.contains(QStringLiteral("Tbl_Muestra: 43 filas"))) << up.err.toStdString();

    PgConnection& c = server.connection();
    EXPECT_EQ(ServerDatabase::SchemaVersion(c), ServerDatabase::CurrentSchemaVersion);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tbl_muestra")).toLongLong(), 43);
    // The copied rows start the database: no one's changes.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tbl_cambios")).toLongLong(), 0);
    // A row the server adds takes the key after the copied ones, and is recorded.
    const qint64 next = c.scalar(QStringLiteral("INSERT INTO tbl_estaciones (codigo) VALUES ('NUEVA') RETURNING id")).toLongLong();
    EXPECT_EQ(next, c.scalar(QStringLiteral("SELECT max(id) FROM tbl_estaciones WHERE codigo <> 'NUEVA'")).toLongLong() + 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tbl_cambios")).toLongLong(), 1);
    c.exec(QStringLiteral("DELETE FROM tbl_estaciones WHERE id = $1"), {next});

    const QString back = dir.filePath("vuelta.sqlite");
    const CliResult down = RunCli({"copy-db", server.uri(), back});
    ASSERT_EQ(down.exitCode, 0) << down.err.toStdString();
    Database copy(QStringLiteral("copy-back"));
    copy.openFile(back);
    const TableDump after = DumpTables(copy);
    EXPECT_TRUE(DifferingTables(before, after).isEmpty()) << DifferingTables(before, after).join(", ").toStdString();
}

TEST(DatabaseCopyTest, ACopyThatCannotFinishLeavesNothingBehind)
{
    TestDatabase original;
    original.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (1, 'CHACO-14')"));
    // A date the file kept as typed, which the server's date column refuses.
    original.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha) VALUES (1, 1, 'primavera')"));
    QTemporaryDir dir;

    TestServerDatabase server;
    const CliResult r = RunCli({"copy-db", original.path(), server.uri()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("primavera"))) << r.err.toStdString();
    EXPECT_EQ(ServerDatabase::SchemaVersion(server.connection()), 0);
    EXPECT_FALSE(server.connection().scalar(QStringLiteral("SELECT to_regclass('tbl_estaciones') IS NOT NULL")).toBool());

    // Into a server database that already has the program's tables: refused, untouched.
    ServerDatabase::Initialize(server.connection());
    server.connection().exec(QStringLiteral("INSERT INTO tbl_estaciones (codigo) VALUES ('PUNA-1')"));
    original.db().exec(QStringLiteral("UPDATE Tbl_Muestra SET Fecha = '2019-10-15'"));
    const CliResult full = RunCli({"copy-db", original.path(), server.uri()});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_TRUE(full.err.contains(QStringLiteral("necesita una base vacía"))) << full.err.toStdString();
    EXPECT_EQ(server.connection().scalar(QStringLiteral("SELECT string_agg(codigo, ',') FROM tbl_estaciones")).toString(),
              QStringLiteral("PUNA-1"));

    // Onto a file that exists: refused, the file as it was; from a server database that
    // is not the program's: refused before any file is made.
    const QString existing = WriteTextFile(dir, "existe.sqlite", "no tocar");
    EXPECT_EQ(RunCli({"copy-db", server.uri(), existing}).exitCode, 1);
    QFile f(existing);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), QByteArray("no tocar"));
    TestServerDatabase empty;
    const CliResult none = RunCli({"copy-db", empty.uri(), dir.filePath("nueva.sqlite")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("init-db"))) << none.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("nueva.sqlite")));
}

TEST(DatabaseCopyTest, PasswordsAreRefusedOnTheCommandLine)
{
    QTemporaryDir dir;
    const CliResult r = RunCli({"copy-db", "postgresql://campo1:secreto@localhost/hidroval", dir.filePath("x.sqlite")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("~/.pgpass"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("x.sqlite")));
    EXPECT_EQ(RunCli({"init-db", "postgresql://campo1@localhost/hidroval?password=secreto"}).exitCode, 2);
}
