// The recalculation of every sample stores what the sample record stores when each
// sample is edited, computed and posted, for every quantification type, both
// variants and every check that stops a sample; and it stores each picture once.
#include "metrics/BatchRecalc.h"
#include "metrics/CalcMetrics.h"
#include "metrics/StoredIndexPicture.h"
#include "store/SampleRecords.h"
#include "store/Database.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

struct SampleCase {
    int id;
    QVariant station;
    QVariant date;
    QVariant type;
    QVariantList quantities; // one line each, over the taxa in turn
};

// Taxa 900001..900004 with flags and scores, 900005 without a score; 123456789 is
// in no list. Stations: 1 forest, 2 paramo, 3 a lower-case "b", 4 without vegetation.
const QList<SampleCase>& Cases()
{
    static const QList<SampleCase> cases = {
        {1, 1, "2012-12-18", 0, {1, 1, 1, 1}},               // presence, forest: no index
        {2, 2, "2012-12-18", 0, {1, 1, QVariant(), 1}},      // presence, paramo
        {3, 1, "2013-01-05", 1, {5, 3, 2, 1}},               // classes, forest
        {4, 2, "2013-01-05", 1, {6, 4, 3, 1}},               // class out of range, paramo
        {5, 1, "2014-06-30", 2, {40, 30, 20, 10}},           // percentages, forest
        {6, 2, "2014-06-30", 2, {40.05, 30, 20, 10}},        // within the tolerance, paramo
        {7, 1, "2014-06-30", 2, {40, 30, 20, 9.8}},          // not 100: stops
        {8, 2, "2014-06-30", 2, {-5, 55, 30, 20}},           // a wrong percentage
        {9, 1, "2015-02-01", 3, {40, 30, 20, 10}},           // individuals, forest
        {10, 2, "2015-02-01", 3, {40, 30, 20, 10}},          // individuals, paramo
        {11, 2, "2015-02-01", 3, {400, 0, QVariant(), 1}},   // zero and NULL quantities
        {12, 1, "2015-02-01", 3, {1}},                       // one line: no evenness
        {13, 1, "2015-02-01", 3, {0, 0}},                    // nothing counted: stops
        {14, 1, "2015-02-01", 3, {}},                        // no lines: stops
        {15, 1, "2015-02-01", QVariant(), {1, 2}},           // no type
        {16, 1, "2015-02-01", 7, {1, 2}},                    // a type that means nothing
        {17, QVariant(), "2015-02-01", 3, {1, 2}},           // no station
        {18, 99, "2015-02-01", 3, {1, 2}},                   // a station that is not there
        {19, 3, "2015-02-01", 3, {1, 2}},                    // "b" is no vegetation
        {20, 4, "2015-02-01", 3, {1, 2}},                    // no vegetation
        {21, 1, QVariant(), 3, {1, 2}},                      // no date
        {22, 2, "2016-03-03", "3", {12, 7, 5, 3}},           // the type as text
        {23, "2", "2016-03-03", 3, {12, 7, 5, 3}},           // the station as text
        {24, 1, "2016-03-03", 3, {500, 1, 1, 1}},            // a high forest index
        {25, 2, "2016-03-03", 1, {1, 1, 1, 1}},              // a low paramo index
    };
    return cases;
}

class BatchRecalc : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database& d = t.db();
        const char* taxa[] = {"(900001,'A',1,0,0,0,0,0,0,0,1,1,10)", "(900002,'B',0,0,0,0,0,1,0,0,0,1,8)",
                              "(900003,'C',0,0,1,0,0,0,0,1,0,0,5)", "(900004,'D',0,1,0,0,0,0,0,1,0,0,4)",
                              "(900005,'E',0,0,0,1,1,0,1,0,0,0,NULL)"};
        for (const char* taxon : taxa)
            d.exec(QString("INSERT INTO Tbl_Taxones (ID, Nombre, EsColector, EsDepredador, EsFijador, EsFiltrador,"
                           " EsRaspador, EsEscalador, EsTriturador, EsTolerant, EsIntolerant, EsEPT, IMEERA_ABI)"
                           " VALUES ") + taxon);
        d.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES"
               " (1,'E-04','B'), (2,'P-01','P'), (3,'X-01','b'), (4,'X-02',NULL)");
        const int taxonOfLine[] = {900001, 900002, 900005, 900003, 123456789, 900004};
        int line = 0;
        for (const SampleCase& c : Cases()) {
            // Old results everywhere, to see what is cleared and what is kept.
            d.exec("INSERT INTO Tbl_Muestra (ID, CodMuestra, IDEstacion, Fecha, TipoCuantificacion, R_ABI, R_ASPT,"
                   " R_GraphResult) VALUES (?, 'viejo', ?, ?, ?, 999, 7, x'00')",
                   {c.id, c.station, c.date, c.type});
            for (int k = 0; k < c.quantities.size(); ++k)
                d.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,?,?,?)",
                       {++line, c.id, taxonOfLine[k % 6], c.quantities[k]});
        }
        // Two samples whose lines were entered alternately, and lines of no sample.
        for (int k = 0; k < 4; ++k) {
            d.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,26,?,?)",
                   {++line, taxonOfLine[k], 10 + k});
            d.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,27,?,?)",
                   {++line, taxonOfLine[3 - k], 20 - k});
            d.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,500,?,3)",
                   {++line, taxonOfLine[k]});
        }
        d.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion) VALUES"
               " (26, 1, '2017-04-04', 3), (27, 2, '2017-04-04', 3)");
    }

    // Every field of every sample, the picture replaced by its decoded pixels.
    static QList<QVariantList> samplesOf(const Database& db)
    {
        QList<QVariantList> rows;
        QSqlQuery q = db.exec("SELECT * FROM Tbl_Muestra ORDER BY ID");
        const int picture = q.record().indexOf("R_GraphResult");
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            if (!row[picture].isNull()) {
                QImage image;
                const QByteArray png = StoredIndexPicture(db, row[picture]);
                row[picture] = image.loadFromData(png) ? QVariant(image.convertToFormat(QImage::Format_RGB32)) : QVariant(png);
            }
            rows << row;
        }
        return rows;
    }

    TestDatabase t;
};

TEST_F(BatchRecalc, StoresWhatTheSampleRecordStores)
{
    const QString copy = t.folder() + "/batch.sqlite";
    ASSERT_TRUE(QFile::copy(t.path(), copy));
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    {
        SampleRecords samples(t.db());
        samples.open();
        for (samples.first(); !samples.isEof(); samples.next()) {
            samples.edit();
            CalcMetricsOnRecord(samples, true, spanish);
            ASSERT_TRUE(samples.post());
        }
    }
    Database batch(QUuid::createUuid().toString());
    batch.openFile(copy);
    const RecalcSummary summary = RecalcAllSamples(batch, spanish);
    EXPECT_EQ(summary.total, 27);
    EXPECT_EQ(summary.computed + summary.stopped(), 27);

    const QList<QVariantList> viaRecord = samplesOf(t.db()), viaBatch = samplesOf(batch);
    ASSERT_EQ(viaBatch.size(), viaRecord.size());
    for (int i = 0; i < viaRecord.size(); ++i)
        EXPECT_EQ(viaBatch[i], viaRecord[i]) << "sample " << viaRecord[i][0].toInt();

    // Both variants and a stop by the lines are among them.
    QSqlQuery q = batch.exec("SELECT count(R_IMEERA_B), count(R_IMEERA_P), count(R_GraphResult) FROM Tbl_Muestra");
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toInt(), 3);
    EXPECT_GT(q.value(1).toInt(), 3);
    EXPECT_TRUE(summary.stoppedBy.contains(WarningText(MetricsWarning::PercentNot100)));
    EXPECT_TRUE(summary.warned.contains(WarningText(MetricsWarning::WrongPercentage)));
}

TEST_F(BatchRecalc, EachPictureIsStoredOnce)
{
    // Samples 9 and 26 have different lines and the same forest index class panel.
    t.db().exec("UPDATE Tbl_MuestraDat SET Cantidad = Cantidad * 2 WHERE IDMuestra = 9");
    t.db().exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion)"
                " SELECT ID + 100, IDEstacion, Fecha, TipoCuantificacion FROM Tbl_Muestra WHERE ID = 9");
    t.db().exec("INSERT INTO Tbl_MuestraDat (IDMuestra, IDTaxon, Cantidad)"
                " SELECT 109, IDTaxon, Cantidad FROM Tbl_MuestraDat WHERE IDMuestra = 9 ORDER BY ID");
    RecalcAllSamples(t.db());

    // Samples stopped by a record check keep their old x'00'.
    QSqlQuery q = t.db().exec("SELECT R_GraphResult FROM Tbl_Muestra WHERE R_GraphResult IS NOT NULL"
                              " AND R_GraphResult <> x'00'");
    QSet<QByteArray> references;
    QSet<QByteArray> pictures;
    int samples = 0;
    while (q.next()) {
        ++samples;
        const QByteArray reference = q.value(0).toByteArray();
        EXPECT_TRUE(IsIndexPictureReference(reference));
        EXPECT_LT(reference.size(), 40);
        references << reference;
        const QByteArray png = StoredIndexPicture(t.db(), reference);
        EXPECT_TRUE(QImage::fromData(png).size() == IndexClassPanelSize);
        pictures << png;
    }
    EXPECT_EQ(pictures.size(), references.size());
    EXPECT_LT(references.size(), samples);
    QSqlQuery stored = t.db().exec("SELECT count(*) FROM Tbl_GraficosResultado");
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toInt(), references.size());
    // The same PNG as drawn: readers get the picture the results panel shows.
    QSqlQuery nine = t.db().exec("SELECT R_GraphResult, R_IMEERA_B FROM Tbl_Muestra WHERE ID = 9");
    ASSERT_TRUE(nine.next());
    EXPECT_EQ(StoredIndexPicture(t.db(), nine.value(0)), IndexClassPicture(VegetationType::Forest, nine.value(1).toDouble()));
    // A picture stored whole before pictures were shared is read as it is.
    EXPECT_EQ(StoredIndexPicture(t.db(), QByteArray("\x89PNG...")), QByteArray("\x89PNG..."));
    EXPECT_TRUE(StoredIndexPicture(t.db(), QVariant()).isEmpty());
    EXPECT_TRUE(StoredIndexPicture(t.db(), QByteArray("GraficoResultado:999")).isEmpty());
}

} // namespace
