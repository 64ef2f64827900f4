// Quantities whose sum overflows (lines stored before imports bounded them): the
// results written are never infinite or NaN; such a result is cleared like one
// without data.
#include "store/QueryHelpers.h"
#include "tests/support/RunCli.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

TEST(NonFiniteResults, AreNeverStored)
{
    auto t = std::make_unique<TestDatabase>();
    const QString path = t->path();
    t->db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES (1, 'E1', 'B')"));
    t->db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion) VALUES (1, 1, '2024-01-01', 3)"));
    t->db().exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES"
                                " (1, 1, 1101, 1e308), (2, 1, 1201, 1e308), (3, 1, 1706, 5)"));
    const CliResult r = RunCli({QStringLiteral("recalc"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const QString& column :
         {QStringLiteral("R_Abundancia"), QStringLiteral("R_DivShannon_H"), QStringLiteral("R_Equitatividad_J")}) {
        const QString value = QueryFirstValue(t->db(), QStringLiteral("SELECT %1 FROM Tbl_Muestra WHERE ID=1").arg(column));
        EXPECT_TRUE(value.isEmpty()) << column.toStdString() << " = " << value.toStdString();
    }
    EXPECT_EQ(QueryFirstValue(t->db(), QStringLiteral("SELECT R_Riqueza_S FROM Tbl_Muestra WHERE ID=1")),
              QStringLiteral("3"));
}
