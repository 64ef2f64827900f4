#include "store/Database.h"
#include "store/EditHistory.h"
#include "store/RowChangeNotices.h"
#include "store/StarterDatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class RowChangeNoticesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CreateStarterDatabase(dir.filePath("n.sqlite"));
        db.openFile(dir.filePath("n.sqlite"));
        db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal, CoordX, CoordY) "
                "VALUES (1,'E1','Uno','B',-78.5,-0.2),(2,'E2','Dos','P',NULL,NULL)");
        db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion) "
                "VALUES (1,1,'E1-1','2024-01-02',3),(2,2,'E2-1','2024-01-03',3)");
        db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1,1,1101,3),(2,1,1912,4)");
        notices.follow(history);
        QObject::connect(&notices, &RowChangeNotices::rowsChanged, [this](const ChangedRows& rows) { heard << rows; });
    }
    void edit(const char* sql)
    {
        EditScope scope(&history, "editar");
        db.exec(QString::fromUtf8(sql));
        scope.finish();
    }

    QTemporaryDir dir;
    Database db{QStringLiteral("notices-test")};
    EditHistory history{db};
    RowChangeNotices notices;
    QList<ChangedRows> heard;
};

struct ColumnCase {
    const char* sql;
    const char* table;
    QStringList changed;   // columns the edit gave another value
    QStringList unchanged; // columns it left as they were
};

// A change says which columns took another value; a row added or removed, all of them.
TEST_F(RowChangeNoticesTest, AnEditTellsTheColumnsItChanged)
{
    const std::vector<ColumnCase> cases = {
        {"UPDATE Tbl_MuestraDat SET Cantidad=9 WHERE ID=1", "Tbl_MuestraDat", {"Cantidad"}, {"IDMuestra", "IDTaxon"}},
        {"UPDATE Tbl_Muestra SET R_IMEERA_B=0.5, R_Abundancia=12 WHERE ID=1", "Tbl_Muestra", {"r_imeera_b", "R_ABUNDANCIA"},
         {"ID", "CodMuestra", "IDEstacion"}},
        {"UPDATE Tbl_Estaciones SET CoordX=-70 WHERE ID=2", "Tbl_Estaciones", {"CoordX"}, {"CoordY", "Nombre"}},
        {"INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (3,'E3')", "Tbl_Estaciones", {"Nombre", "CoordX", "ID"}, {}},
        {"DELETE FROM Tbl_Muestra WHERE ID=2", "Tbl_Muestra", {"CodMuestra", "IDEstacion"}, {}},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.sql);
        heard.clear();
        edit(c.sql);
        ASSERT_EQ(heard.size(), 1);
        const ChangedRows& rows = heard.first();
        for (const QString& column : c.changed)
            EXPECT_TRUE(rows.changedAny(c.table, {column})) << column.toStdString();
        if (!c.unchanged.isEmpty()) {
            EXPECT_FALSE(rows.changedAny(c.table, c.unchanged));
        }
        EXPECT_FALSE(rows.changedAny("Tbl_Taxones", {"ID"})) << "a table not written";

        // Undone and redone, the same rows and columns are announced.
        heard.clear();
        ASSERT_TRUE(history.undo().done);
        ASSERT_TRUE(history.redo().done);
        ASSERT_EQ(heard.size(), 2);
        for (const ChangedRows& stepped : heard) {
            EXPECT_EQ(stepped.byTable, rows.byTable);
            EXPECT_EQ(stepped.columns, rows.columns);
        }
    }
}

// Rows announced by a source that knows only their keys may have changed anywhere.
TEST_F(RowChangeNoticesTest, RowsWithoutTheirColumnsCountAsEveryColumnChanged)
{
    ChangedRows keysOnly;
    keysOnly.add("Tbl_Muestra", 4);
    EXPECT_TRUE(keysOnly.changedAny("Tbl_Muestra", {"CodMuestra"}));
    EXPECT_FALSE(keysOnly.changedAny("Tbl_Estaciones", {"CoordX"}));

    ChangedRows quantity;
    quantity.add("Tbl_Muestra", 1);
    quantity.addColumn("Tbl_Muestra", "R_IMEERA_B");
    ChangedRows merged = quantity;
    merged.merge(keysOnly);
    EXPECT_TRUE(merged.changedAny("Tbl_Muestra", {"CodMuestra"})) << "the unknown columns win";
    EXPECT_EQ(merged.of("Tbl_Muestra"), (QSet<qint64>{1, 4}));
    keysOnly.merge(quantity);
    EXPECT_TRUE(keysOnly.changedAny("Tbl_Muestra", {"CodMuestra"})) << "in either order";
}

// Under a hold nothing is heard; when the last hold ends, everything written meanwhile
// is heard once. Nothing is heard of an edit that wrote nothing.
TEST_F(RowChangeNoticesTest, HeldNoticesAreHeardOnceWhenTheLastHoldEnds)
{
    {
        RowChangeNotices::Hold outer(notices);
        {
            RowChangeNotices::Hold inner(notices);
            edit("UPDATE Tbl_MuestraDat SET Cantidad=9 WHERE ID=1");
        }
        edit("UPDATE Tbl_Estaciones SET Nombre='Uno bis' WHERE ID=1");
        ASSERT_TRUE(history.undo().done);
        EXPECT_TRUE(heard.isEmpty());
        outer.release();
        ASSERT_EQ(heard.size(), 1);
        outer.release(); // once only
    }
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard.first().of("Tbl_MuestraDat"), QSet<qint64>{1});
    EXPECT_EQ(heard.first().of("Tbl_Estaciones"), QSet<qint64>{1});
    EXPECT_TRUE(heard.first().changedAny("Tbl_Estaciones", {"Nombre"}));
    EXPECT_FALSE(heard.first().changedAny("Tbl_Estaciones", {"CoordX"}));

    heard.clear();
    edit("UPDATE Tbl_Estaciones SET Nombre=Nombre WHERE ID=1");
    {
        RowChangeNotices::Hold idle(notices);
    }
    EXPECT_TRUE(heard.isEmpty());
}

} // namespace

// The column names are read once per state of the schema: a table altered between two
// edits is read again, so a column it gained, and those after a rebuilt table's
// reordering, are named as they now stand.
TEST_F(RowChangeNoticesTest, ColumnsAreNamedAsTheTableStandsAfterItIsAltered)
{
    edit("UPDATE Tbl_Estaciones SET Rio='Alto' WHERE ID=1");
    ASSERT_EQ(heard.size(), 1);
    EXPECT_TRUE(heard.last().changedAny("Tbl_Estaciones", {"Rio"}));

    db.exec("ALTER TABLE Tbl_Estaciones ADD COLUMN Tramo TEXT");
    edit("UPDATE Tbl_Estaciones SET Tramo='medio' WHERE ID=1");
    ASSERT_EQ(heard.size(), 2);
    EXPECT_TRUE(heard.last().changedAny("Tbl_Estaciones", {"Tramo"}));
    EXPECT_FALSE(heard.last().changedAny("Tbl_Estaciones", {"Rio"}));

    // The same number of columns, other names in other places.
    db.exec("CREATE TABLE Tbl_Notas (ID INTEGER PRIMARY KEY, Texto TEXT, Autor TEXT)");
    edit("INSERT INTO Tbl_Notas VALUES (1,'a','b')");
    db.exec("DROP TABLE Tbl_Notas");
    db.exec("CREATE TABLE Tbl_Notas (ID INTEGER PRIMARY KEY, Autor TEXT, Fecha TEXT)");
    db.exec("INSERT INTO Tbl_Notas VALUES (1,'b','hoy')");
    edit("UPDATE Tbl_Notas SET Fecha='ayer' WHERE ID=1");
    EXPECT_TRUE(heard.last().changedAny("Tbl_Notas", {"Fecha"}));
    EXPECT_FALSE(heard.last().changedAny("Tbl_Notas", {"Autor", "Texto"}));
}
