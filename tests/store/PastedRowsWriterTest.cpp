// The rows of a paste of many samples as the writer stores them: empty texts as none,
// a remark cut at its column's width, a database without the column of the names as
// pasted, and a sample read back as the table holds it.
#include "store/Database.h"
#include "store/PastedRowsWriter.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlRecord>

namespace {

// Each value of a row with its storage class, e.g. "text:E-1", "null:".
QStringList StoredRow(const Database& db, const QString& sql)
{
    QSqlQuery q = db.exec(sql);
    EXPECT_TRUE(q.next()) << sql.toStdString();
    QStringList values;
    for (int c = 0; c < q.record().count(); c += 2)
        values << q.value(c).toString() + ":" + q.value(c + 1).toString();
    return values;
}

TEST(PastedRowsWriter, StationsAndSamplesAsTheRulesStoreThem)
{
    TestDatabase t;
    Database& db = t.db();
    PastedRowsWriter writer(db);
    writer.addStation(900, "E-1", "Estación genérica", "P");
    EXPECT_EQ(StoredRow(db, "SELECT typeof(Codigo), Codigo, typeof(CoordX), CoordX, typeof(Altitud), Altitud"
                            " FROM Tbl_Estaciones WHERE ID = 900"),
              (QStringList{"text:E-1", "real:0", "real:0"}));

    writer.addSample(700, 900, QDate(2024, 3, 5), 3, "verano");
    writer.addSample(701, 900, std::nullopt, 3, QString());
    EXPECT_EQ(StoredRow(db, "SELECT typeof(Fecha), Fecha, typeof(Campana), Campana FROM Tbl_Muestra WHERE ID = 700"),
              (QStringList{"text:2024-03-05", "text:verano"}));
    EXPECT_EQ(StoredRow(db, "SELECT typeof(Fecha), Fecha, typeof(Campana), Campana FROM Tbl_Muestra WHERE ID = 701"),
              (QStringList{"null:", "null:"}));

    const PastedRowsWriter::StoredSample read = writer.storedSample(700);
    EXPECT_EQ(read.stationId.toInt(), 900);
    EXPECT_EQ(read.date.toString(), "2024-03-05");
    EXPECT_EQ(read.type.toInt(), 3);
    EXPECT_TRUE(writer.storedSample(701).campaign.isNull());
    EXPECT_THROW(writer.storedSample(702), DatabaseError);
    EXPECT_EQ(writer.storedSample(700).campaign.toString(), "verano") << "read again after a sample not found";
}

TEST(PastedRowsWriter, LinesWithAndWithoutTheirTexts)
{
    const QString longRemark(300, QChar(u'ñ'));
    const struct {
        QString remark, pasted;
        QStringList stored; // Observaciones, TextoOriginal
    } cases[] = {
        {"", "", {"null:", "null:"}},
        {"Baetidae", "baetidae", {"text:Baetidae", "text:baetidae"}},
        {longRemark, "a + b", {"text:" + longRemark.left(255), "text:a + b"}},
    };
    TestDatabase t;
    PastedRowsWriter writer(t.db());
    int id = 5000;
    for (const auto& c : cases) {
        SCOPED_TRACE(id);
        writer.addLine(++id, 1, 50, 2.5, c.remark, c.pasted);
        EXPECT_EQ(StoredRow(t.db(), QStringLiteral("SELECT typeof(Observaciones), Observaciones, typeof(TextoOriginal),"
                                                   " TextoOriginal FROM Tbl_MuestraDat WHERE ID = %1").arg(id)),
                  c.stored);
    }

    // A database made before the names as pasted were kept takes the line without one.
    TestDatabase old;
    old.db().exec("ALTER TABLE Tbl_MuestraDat DROP COLUMN TextoOriginal");
    PastedRowsWriter oldWriter(old.db());
    oldWriter.addLine(1, 1, 50, 4, "Baetidae", "baetidae");
    EXPECT_EQ(StoredRow(old.db(), "SELECT typeof(Cantidad), Cantidad, typeof(Observaciones), Observaciones"
                                  " FROM Tbl_MuestraDat WHERE ID = 1"),
              (QStringList{"real:4", "text:Baetidae"}));
}

} // namespace
