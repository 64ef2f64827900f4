// Stations from a table, over tables built in memory as the file reader gives them:
// the columns guessed and overridden, the plan (new, changed old → new, unchanged),
// every value that cannot be read listed with its row and column, and the writing in
// one transaction.
#include "import/StationImport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

// A table as ReadTableFile gives it: the first line the header (file row 1), each
// cell typed as the reader types it.
TableFile MakeTable(const QList<QStringList>& lines)
{
    // The header is file row 1, so data line i becomes file row i + 1; the problem messages and
    // plan descriptions quote these row numbers.
    TableFile t;
    t.path = QStringLiteral("estaciones.csv");
    t.headerRow = 1;
    t.header = lines.first();
    for (int i = 1; i < lines.size(); ++i) {
        TableRow row;
        row.fileRow = i + 1;
        for (const QString& text : lines.at(i))
            row.cells << (text.isEmpty() ? TableCell{} : TypedTableCell(text));
        t.rows << row;
    }
    return t;
}

struct StationFixture {
    StationFixture()
    {
        // Station 5 is stored with NULL text fields and zero coordinates and altitude; the
        // planning tests rely on this to check that empty cells leave it unchanged.
        t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Pais, Provincia, CoordX, CoordY, Altitud, "
                    "TipoFormVegetal, Cuenca, Rio) VALUES "
                    "(1,'E-01','Uno','Argentina','Jujuy',-65.1,-22.1,3000,'P','Bermejo','Grande'),"
                    "(5,'Ñ-05','Cinco',NULL,NULL,0,0,0,'B',NULL,NULL)");
    }
    // Column 0 is read as an int, and NULL columns become an invalid QVariant, so the expected
    // rows can tell NULL apart from an empty string or 0.
    QList<QVariantList> stations()
    {
        QList<QVariantList> rows;
        QSqlQuery q = t.db().exec("SELECT ID, Codigo, Nombre, Pais, Provincia, Localidad, Cuenca, Rio, CoordX, CoordY, "
                                  "Altitud, TipoFormVegetal FROM Tbl_Estaciones ORDER BY ID");
        while (q.next()) {
            QVariantList row{q.value(0).toInt()};
            for (int i = 1; i < 12; ++i)
                row << (q.value(i).isNull() ? QVariant() : q.value(i));
            rows << row;
        }
        return rows;
    }
    TestDatabase t;
};

// Eleven titles, so columns A to K; the problem messages name these letters, for example K for
// «Tipo».
const QStringList header = {"Código", "Nombre", "Latitud", "Longitud", "Altitud", "País", "Provincia",
                            "Localidad", "Cuenca", "Río", "Tipo"};

TEST(StationColumns, GuessedFromTheHeaderAndOverridden)
{
    // "Departamento" is guessed as the province and "Notas" matches no field, so Locality stays at
    // -1 until an override assigns it.
    const TableFile t = MakeTable({{"cod", "NOMBRE", "Lat", "Long", "msnm", "pais", "Departamento", "Notas",
                                    "Vegetación"}});
    StationColumns c = GuessStationColumns(t);
    EXPECT_EQ(ColumnOf(c, StationField::Code), 0);
    EXPECT_EQ(ColumnOf(c, StationField::Name), 1);
    EXPECT_EQ(ColumnOf(c, StationField::Latitude), 2);
    EXPECT_EQ(ColumnOf(c, StationField::Longitude), 3);
    EXPECT_EQ(ColumnOf(c, StationField::Altitude), 4);
    EXPECT_EQ(ColumnOf(c, StationField::Country), 5);
    EXPECT_EQ(ColumnOf(c, StationField::Province), 6);
    EXPECT_EQ(ColumnOf(c, StationField::Locality), -1);
    EXPECT_EQ(ColumnOf(c, StationField::Vegetation), 8);

    QString error;
    // Overrides are comma-separated FIELD=COLUMN pairs. A column is named by its header title
    // ("Notas") or by its letters in either case ("c" is index 2). lat=D and lon=c swap the two
    // guesses, and "alt=" with nothing after it removes the altitude column.
    ASSERT_TRUE(ApplyStationColumnOverrides(t, "locality=Notas, lat=D,lon=c,alt=,type=I", c, &error)) << error.toStdString();
    EXPECT_EQ(ColumnOf(c, StationField::Locality), 7) << "by title";
    EXPECT_EQ(ColumnOf(c, StationField::Latitude), 3) << "by letters";
    EXPECT_EQ(ColumnOf(c, StationField::Longitude), 2);
    EXPECT_EQ(ColumnOf(c, StationField::Altitude), -1) << "an empty column leaves the field out";
    EXPECT_EQ(ColumnOf(c, StationField::Vegetation), 8);

    const struct {
        const char* mapping;
        const char* says;
    } wrong[] = {{"depth=B", "campo desconocido «depth»"}, {"lat=Z", "no tiene la columna «Z»"},
                 {"lat=Profundidad", "no tiene la columna «Profundidad»"}, {"lat", "no es CAMPO=COLUMNA"}};
    for (const auto& w : wrong) {
        StationColumns unchanged = c;
        // Each bad mapping is applied to a copy of the columns and must return false with a
        // message that quotes the offending part.
        EXPECT_FALSE(ApplyStationColumnOverrides(t, w.mapping, unchanged, &error)) << w.mapping;
        EXPECT_TRUE(error.contains(QString::fromUtf8(w.says))) << error.toStdString();
    }
}

TEST(StationPlan, NewChangedAndUnchangedStations)
{
    StationFixture f;
    // Line order gives file rows 2 to 5: E-01, E-02, Ñ-05 and the bare E-03.
    const TableFile t = MakeTable({
        header,
        // Same code in other letters: the stored station, its code kept. Empty cells
        // keep what is stored.
        {"e-01", "Uno bis", "22°28'52\"S", "-65,1", "3000", "argentina", "", "", "", "", "Páramo"},
        {"E-02", "Dos", "-24,5", "65°18′W", "2500 m", "Ecuador", "Pichincha", "Quito", "Guayllabamba", "Pisque", "bosque"},
        {"ñ-05", "Cinco", "", "", "", "", "", "", "", "", "B"},
        {"E-03", "", "", "", "", "", "", "", "", "", ""},
    });
    const StationImportPlan plan = PlanStationImport(f.t.db(), t, GuessStationColumns(t));
    ASSERT_TRUE(plan.problems.isEmpty()) << plan.problems.join('\n').toStdString();
    ASSERT_EQ(plan.entries.size(), 4);
    EXPECT_EQ(plan.count(StationPlanEntry::Action::Create), 2);
    EXPECT_EQ(plan.count(StationPlanEntry::Action::Update), 1);
    EXPECT_EQ(plan.count(StationPlanEntry::Action::Unchanged), 1);

    const StationPlanEntry& uno = plan.entries[0];
    EXPECT_EQ(uno.action, StationPlanEntry::Action::Update);
    EXPECT_EQ(uno.stationId, 1);
    EXPECT_EQ(uno.code, "E-01");
    // "-65,1" with a decimal comma equals the stored -65.1, "argentina" equals Argentina and
    // "Páramo" equals P, so only the name and latitude differ.
    ASSERT_EQ(uno.changes.size(), 2) << "the name and the latitude; the rest is the same or empty";
    EXPECT_EQ(uno.changes[0].field, StationField::Name);
    EXPECT_EQ(uno.changes[0].before.toString(), "Uno");
    EXPECT_EQ(uno.changes[0].after.toString(), "Uno bis");
    EXPECT_EQ(uno.changes[1].field, StationField::Latitude);
    // 22°28'52"S is -(22 + 28/60 + 52/3600) = -22.481111; the S hemisphere makes it negative.
    EXPECT_NEAR(uno.changes[1].after.toDouble(), -(22 + 28 / 60.0 + 52 / 3600.0), 1e-9);

    const StationPlanEntry& dos = plan.entries[1];
    EXPECT_EQ(dos.action, StationPlanEntry::Action::Create);
    EXPECT_DOUBLE_EQ(dos.values[size_t(StationField::Latitude)].toDouble(), -24.5);
    // 65°18′W is -(65 + 18/60) = -65.3.
    EXPECT_NEAR(dos.values[size_t(StationField::Longitude)].toDouble(), -65.3, 1e-9);
    // The unit in "2500 m" is dropped and 2500 remains.
    EXPECT_DOUBLE_EQ(dos.values[size_t(StationField::Altitude)].toDouble(), 2500);
    // "bosque" is written as the code B.
    EXPECT_EQ(dos.values[size_t(StationField::Vegetation)].toString(), "B");

    // Its only filled cell, B, equals the stored vegetation type.
    EXPECT_EQ(plan.entries[2].action, StationPlanEntry::Action::Unchanged) << "Ñ-05 found as ñ-05";
    // Latitude values print with six decimals. E-03 has no name, so only its code is shown.
    // Unchanged stations appear only as the final count.
    EXPECT_EQ(DescribeStationPlan(plan),
              (QStringList{"Cambia (fila 2): E-01 — Nombre: «Uno» → «Uno bis»; Latitud: -22.1 → -22.481111",
                           "Nueva (fila 3): E-02 «Dos»", "Nueva (fila 5): E-03", "Sin cambios: 1 estación"}));
}

TEST(StationPlan, EveryUnreadableValueIsListedAndNothingIsWritten)
{
    StationFixture f;
    // Two stored codes that differ only in case, so a row with D-07 matches both.
    f.t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (7,'D-07'),(8,'d-07')");
    // 256 characters, one over the 255 limit.
    const QString longName(256, QChar('x'));
    const TableFile t = MakeTable({
        header,
        {"A-1", "", "22 61 S", "", "", "", "", "", "", "", ""},
        {"A-2", "", "", "-190", "", "", "", "", "", "", ""},
        {"A-3", "", "", "", "alto", "", "", "", "", "", ""},
        {"A-4", "", "", "", "", "Argentna", "", "", "", "", ""},
        {"A-5", "", "", "", "", "", "", "", "", "", "Selva"},
        {"A-6", longName, "", "", "", "", "", "", "", "", ""},
        {"", "Sin código", "", "", "", "", "", "", "", "", ""},
        {"A-8", "Ocho", "", "", "", "", "", "", "", "", ""},
        {"a-8", "Otro ocho", "", "", "", "", "", "", "", "", ""},
        {"D-07", "", "", "", "", "", "", "", "", "", ""},
        {"A-11", "Bien", "-22", "-65", "", "", "", "", "", "", ""},
        {"A-8", "Ocho", "", "", "", "", "", "", "", "", ""}, // the same station again: no problem
        {"", "", "", "", "", "", "", "", "", "", ""},       // an empty row: nothing to say
    });
    const StationImportPlan plan = PlanStationImport(f.t.db(), t, GuessStationColumns(t));
    // Problems come in row order, one per bad cell or row. Row 9 (A-8) is fine, but row 10 repeats
    // its code in other case with another name. Row 12 is valid, row 13 repeats row 9 exactly and
    // row 14 is empty, so none of those three is reported.
    EXPECT_EQ(plan.problems,
              (QStringList{
                  "fila 2, columna C «Latitud»: latitud ilegible o fuera de -90..90 «22 61 S»",
                  "fila 3, columna D «Longitud»: longitud ilegible o fuera de -180..180 «-190»",
                  "fila 4, columna E «Altitud»: altitud ilegible «alto»",
                  "fila 5, columna F «País»: país que no está en la lista de países «Argentna»",
                  "fila 6, columna K «Tipo»: tipo de formación vegetal desconocido (B o P, Bosque o Páramo) «Selva»",
                  QString("fila 7, columna B «Nombre»: texto de más de 255 caracteres «%1»").arg(longName),
                  "fila 8: falta el código de la estación",
                  "fila 10: el código «a-8» ya está en la fila 9 con otros valores",
                  "fila 11: hay 2 estaciones con el código «D-07»; no se sabe cuál actualizar",
              }));
    const auto before = f.stations();
    // A plan that still holds problems is refused with DatabaseError before anything is written.
    EXPECT_THROW(ApplyStationImport(f.t.db(), plan), DatabaseError);
    EXPECT_EQ(f.stations(), before);

    // Without a code column the whole table gives a single problem, not one per row.
    const StationImportPlan noCode = PlanStationImport(f.t.db(), MakeTable({{"Nombre", "Latitud"}, {"x", "1"}}),
                                                       GuessStationColumns(MakeTable({{"Nombre", "Latitud"}})));
    ASSERT_EQ(noCode.problems.size(), 1);
    EXPECT_TRUE(noCode.problems.first().startsWith("ninguna columna da el código"));
}

TEST(StationApply, WritesNewStationsAndChangedFieldsInOneTransaction)
{
    StationFixture f;
    const TableFile t = MakeTable({
        {"Código", "Nombre", "Latitud", "Longitud", "País"},
        {"E-01", "Uno bis", "-22,1", "", ""},
        {"N-1", "Nueva", "", "", "chile"},
        {"N-2", "Otra", "-23", "-66", ""},
    });
    const StationImportPlan plan = PlanStationImport(f.t.db(), t, GuessStationColumns(t));
    ASSERT_TRUE(plan.problems.isEmpty()) << plan.problems.join('\n').toStdString();
    // Created and updated counts; stationIds follow plan order, the updated station 1 and then the
    // new IDs 6 and 7.
    const StationImportResult result = ApplyStationImport(f.t.db(), plan);
    EXPECT_EQ(result.created, 2);
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.stationIds, (QList<int>{1, 6, 7}));
    const QVariant null;
    // "-22,1" equals the stored latitude, so E-01 changes only its name. "chile" is stored as
    // Chile. Latitude goes to CoordY and longitude to CoordX, as N-2's -23 and -66 show.
    EXPECT_EQ(f.stations(),
              (QList<QVariantList>{
                  {1, "E-01", "Uno bis", "Argentina", "Jujuy", null, "Bermejo", "Grande", -65.1, -22.1, 3000.0, "P"},
                  {5, "Ñ-05", "Cinco", null, null, null, null, null, 0.0, 0.0, 0.0, "B"},
                  // Not located, as a station created in the window: 0, never empty.
                  {6, "N-1", "Nueva", "Chile", null, null, null, null, 0.0, 0.0, 0.0, null},
                  {7, "N-2", "Otra", null, null, null, null, null, -66.0, -23.0, 0.0, null},
              }));

    // A failure half-way leaves the database as it was: the change and the first new
    // station written before it are undone.
    f.t.db().exec("CREATE TRIGGER refuse BEFORE INSERT ON Tbl_Estaciones WHEN NEW.Codigo = 'N-4' "
                  "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
    // Plan order is E-01 updated, N-3 inserted, then N-4 refused by the trigger, so both earlier
    // writes must be rolled back.
    const TableFile again = MakeTable({{"Código", "Nombre"}, {"E-01", "Uno tris"}, {"N-3", "Tres"}, {"N-4", "Cuatro"}});
    const StationImportPlan failing = PlanStationImport(f.t.db(), again, GuessStationColumns(again));
    ASSERT_TRUE(failing.problems.isEmpty());
    const auto before = f.stations();
    EXPECT_THROW(ApplyStationImport(f.t.db(), failing), DatabaseError);
    // After the throw the update and the N-3 insert are both gone.
    EXPECT_EQ(f.stations(), before);
}

} // namespace
