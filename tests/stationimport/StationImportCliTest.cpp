// hidroval-cli import-stations over real files: a round trip from the results export
// (a table of samples, each with its station's fields) edited and read back, the plan
// printed and nothing written without --apply, and problems that stop everything.
#include "tests/support/RunCli.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {

struct CliFixture {
    CliFixture()
    {
        // Station 5 has a NULL Rio, which stations() reads back as an empty string; the final
        // expected row for it ends in "|" for that reason.
        t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Pais, CoordX, CoordY, Altitud, TipoFormVegetal, Rio) "
                    "VALUES (1,'E-01','Uno','Argentina',-65.1,-22.1,3000,'P','Grande'),"
                    "(5,'Ñ-05','Cinco','Chile',-70.5,-33.25,800,'B',NULL)");
        // Station 1 has one sample and station 5 has two, so the results export repeats station
        // 5's fields on two rows; with the header as file row 1 the data fill rows 2 to 4.
        t.db().exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion) VALUES "
                    "(1,1,'E1-a','2024-01-01',3),(2,5,'N5-a','2024-02-01',3),(3,5,'N5-b','2024-03-01',3)");
    }
    // Each station becomes one string of its nine fields joined by '|', ordered by ID, so a single
    // list comparison detects any write to any of these fields.
    QStringList stations()
    {
        QStringList rows;
        QSqlQuery q = t.db().exec("SELECT ID, Codigo, Nombre, Pais, CoordX, CoordY, Altitud, TipoFormVegetal, Rio "
                                  "FROM Tbl_Estaciones ORDER BY ID");
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 9; ++i)
                row << q.value(i).toString();
            rows << row.join('|');
        }
        return rows;
    }
    TestDatabase t;
};

TEST(ImportStationsCli, TheResultsExportEditedComesBackAsTheEdits)
{
    CliFixture f;
    const QDir dir(f.t.folder());
    const QString csv = dir.filePath("resultados.csv");
    // The CSV export is kept for the edits below; the XLSX export is read back untouched first.
    ASSERT_EQ(RunCli({"export", f.t.path(), "--out", csv}).exitCode, 0);

    // Unchanged, as written: every station the same, repeated rows of a station too.
    const QString xlsx = dir.filePath("resultados.xlsx");
    ASSERT_EQ(RunCli({"export", f.t.path(), "--out", xlsx}).exitCode, 0);
    const CliResult same = RunCli({"import-stations", f.t.path(), xlsx});
    ASSERT_EQ(same.exitCode, 0) << same.err.toStdString();
    // Both rows of station 5 carry identical values, so the repeated code is not a conflict and
    // the two stations are counted once each.
    EXPECT_EQ(same.out, "Sin cambios: 2 estaciones\n");

    // Edited: a name and a latitude changed, a station added with as many cells.
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The surrounding commas limit the replacement to a whole cell holding exactly "Uno".
    text.replace(",Uno,", ",Uno editado,");
    // -33.25 is station 5's CoordY and appears on both of its rows; replacing every occurrence
    // keeps the two rows equal, since rows with the same code and different values would be
    // reported as a problem.
    text.replace("-33.25", "-33.5");
    // The column count comes from splitting the header line on commas, so the appended row has as
    // many cells as the export.
    const int columns = int(text.section('\n', 0, 0).split(',').size());
    QStringList added(columns);
    added[0] = "N-9";
    added[1] = "Nueva";
    added[8] = "-64.5";
    added[9] = "-25.25";
    text += added.join(',') + '\n';
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();

    const QStringList before = f.stations();
    const CliResult plan = RunCli({"import-stations", f.t.path(), csv});
    ASSERT_EQ(plan.exitCode, 0) << plan.err.toStdString();
    EXPECT_EQ(plan.out, "Cambia (fila 2): E-01 — Nombre: «Uno» → «Uno editado»\n"
                        "Cambia (fila 3): Ñ-05 — Latitud: -33.25 → -33.5\n"
                        "Nueva (fila 5): N-9 «Nueva»\n");
    // The plan itself goes to stdout; the hint about --apply and the column assignments go to
    // stderr.
    EXPECT_TRUE(plan.err.contains("use --apply")) << plan.err.toStdString();
    EXPECT_TRUE(plan.err.contains("Longitud = columna I «CoordX»")) << plan.err.toStdString();
    EXPECT_EQ(f.stations(), before) << "nothing written without --apply";

    const CliResult applied = RunCli({"import-stations", f.t.path(), csv, "--apply"});
    ASSERT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    EXPECT_TRUE(applied.err.contains("Escrito: 1 estación nueva, 2 actualizadas.")) << applied.err.toStdString();
    // N-9 takes ID 6, the next after 5. Its unfilled Pais, TipoFormVegetal and Rio read back
    // empty, but Altitud is stored as 0. Station 5 keeps its NULL Rio because only the latitude
    // changed.
    EXPECT_EQ(f.stations(), (QStringList{"1|E-01|Uno editado|Argentina|-65.1|-22.1|3000|P|Grande",
                                         "5|Ñ-05|Cinco|Chile|-70.5|-33.5|800|B|",
                                         "6|N-9|Nueva||-64.5|-25.25|0||"}));
}

TEST(ImportStationsCli, ProblemsStopEverything)
{
    CliFixture f;
    const QDir dir(f.t.folder());
    const QString csv = dir.filePath("estaciones.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Cod;Lat;Lon;Pais\nN-1;-22;-65;Argentina\nN-2;22 61 S;-65;Perú\nN-3;-20;-64;Narnia\n");
    file.close();
    const QStringList before = f.stations();
    const CliResult r = RunCli({"import-stations", f.t.path(), csv, "--apply"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("fila 3, columna B «Lat»: latitud ilegible o fuera de -90..90 «22 61 S»")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("fila 4, columna D «Pais»: país que no está en la lista de países «Narnia»"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("no se ha escrito nada: 2 problemas")) << r.err.toStdString();
    EXPECT_EQ(f.stations(), before);

    const struct {
        QStringList args;
        int exitCode;
        const char* says;
    } usage[] = {
        {{"import-stations", f.t.path()}, 2, "faltan la base de datos y el archivo"},
        {{"import-stations", f.t.path(), csv, "--map", "depth=B"}, 2, "campo desconocido"},
        {{"import-stations", f.t.path(), csv, "--sheet"}, 2, "falta el valor tras --sheet"},
        {{"import-stations", f.t.path(), csv, "--dry"}, 2, "argumento desconocido"},
        {{"import-stations", f.t.path(), dir.filePath("no.csv")}, 1, "no.csv"},
    };
    for (const auto& u : usage) {
        const CliResult e = RunCli(u.args);
        EXPECT_EQ(e.exitCode, u.exitCode) << u.args.join(' ').toStdString() << '\n' << e.err.toStdString();
        EXPECT_TRUE(e.err.contains(QString::fromUtf8(u.says))) << e.err.toStdString();
    }
    EXPECT_EQ(f.stations(), before);
}

} // namespace
