// hidroval-cli init-db and changes on a server database, as a user runs them.
#include "store/PgConnection.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RunCli.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

TEST(ChangesCliTest, InitDbPreparesAServerOrAFileOnce)
{
    TestServerDatabase server;
    const CliResult first = RunCli({"init-db", server.uri()});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(QStringLiteral("preparada para HIDROVAL"))) << first.err.toStdString();
    const CliResult again = RunCli({"init-db", server.uri()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("ya tiene las tablas"))) << again.err.toStdString();

    QTemporaryDir dir;
    const QString file = dir.filePath("nueva.sqlite");
    EXPECT_EQ(RunCli({"init-db", file}).exitCode, 0);
    EXPECT_EQ(RunCli({"init-db", file}).exitCode, 1);
    EXPECT_EQ(RunCli({"changes", file}).exitCode, 1);
}

TEST(ChangesCliTest, ChangesAreListedByStationSampleAndTime)
{
    TestServerDatabase server;
    ASSERT_EQ(RunCli({"init-db", server.uri()}).exitCode, 0);
    PgConnection& c = server.connection();
    const qint64 station = c.scalar(QStringLiteral("INSERT INTO tbl_estaciones (codigo, nombre) VALUES ('CHACO-14', 'Río Lules') RETURNING id")).toLongLong();
    const qint64 other = c.scalar(QStringLiteral("INSERT INTO tbl_estaciones (codigo) VALUES ('PUNA-2') RETURNING id")).toLongLong();
    const qint64 sample = c.scalar(QStringLiteral("INSERT INTO tbl_muestra (idestacion, autor) VALUES ($1, 'Ana') RETURNING id"), {station}).toLongLong();
    c.exec(QStringLiteral("INSERT INTO tbl_muestradat (idmuestra, idtaxon, cantidad) VALUES ($1, 1101, 4)"), {sample});
    c.exec(QStringLiteral("UPDATE tbl_muestra SET autor = 'Beatriz' WHERE id = $1"), {sample});
    c.exec(QStringLiteral("UPDATE tbl_estaciones SET nombre = 'Quebrada' WHERE id = $1"), {other});

    const CliResult all = RunCli({"changes", server.uri()});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_TRUE(all.err.contains(QStringLiteral("6 cambios"))) << all.err.toStdString();
    EXPECT_TRUE(all.out.contains(QStringLiteral("postgres  creó la estación %1 (CHACO-14)").arg(station))) << all.out.toStdString();
    EXPECT_TRUE(all.out.contains(QStringLiteral("modificó el muestreo %1: autor «Ana» → «Beatriz»").arg(sample)))
        << all.out.toStdString();

    // A station's own changes, its samples' and their lines' (the code read as the user writes it).
    const CliResult ofStation = RunCli({"changes", server.uri(), "--station", "chaco-14"});
    ASSERT_EQ(ofStation.exitCode, 0) << ofStation.err.toStdString();
    EXPECT_TRUE(ofStation.err.contains(QStringLiteral("4 cambios"))) << ofStation.out.toStdString();
    EXPECT_FALSE(ofStation.out.contains(QStringLiteral("PUNA-2")));
    const CliResult ofSample = RunCli({"changes", server.uri(), "--sample", QString::number(sample)});
    EXPECT_TRUE(ofSample.err.contains(QStringLiteral("3 cambios"))) << ofSample.out.toStdString();
    EXPECT_TRUE(ofSample.out.contains(QStringLiteral("creó la línea"))) << ofSample.out.toStdString();

    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    EXPECT_TRUE(RunCli({"changes", server.uri(), "--since", tomorrow}).err.contains(QStringLiteral("0 cambios")));

    struct Bad {
        QStringList args;
        int code;
        const char* says;
    };
    const Bad bad[] = {
        {{"changes", server.uri(), "--since", "ayer"}, 2, "--since"},
        {{"changes", server.uri(), "--sample", "x"}, 2, "--sample"},
        {{"changes", server.uri(), "--station", "NO-EXISTE"}, 1, "ninguna estación"},
        {{"changes", server.uri(), "--station"}, 2, "falta el valor"},
    };
    for (const Bad& b : bad) {
        const CliResult r = RunCli(b.args);
        EXPECT_EQ(r.exitCode, b.code) << b.says;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(b.says))) << r.err.toStdString();
    }
}
