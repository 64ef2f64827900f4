// The server's record of every change of stations, samples and lines: who, when,
// the row before and after; read back by time, station and sample, and told in words.
#include "tests/server/PreparedServer.h"

#include "store/ChangeLog.h"
#include "store/ServerRowWrites.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

// A prepared server with one connection as user campo2, so every change written here must be
// recorded under that user.
class ChangeHistory : public ::testing::Test {
protected:
    PreparedServer server;
    // Declared after server, so the server is constructed before this connection is taken from it.
    std::unique_ptr<PgConnection> editor = server.as(QStringLiteral("campo2"));

    // The default filter reads every recorded change.
    std::vector<RecordedChange> read(const ChangeFilter& filter = {}) const { return ReadChanges(*editor, filter); }

    // One line per change, as "table operation rowId", e.g. "tbl_muestra U 41".
    static QStringList summary(const std::vector<RecordedChange>& changes)
    {
        QStringList lines;
        for (const RecordedChange& c : changes)
            lines << QStringLiteral("%1 %2 %3").arg(c.table, QString(c.operation)).arg(c.rowId);
        return lines;
    }
};

TEST_F(ChangeHistory, RecordsEachInsertUpdateAndDeleteWithWhoWhenBeforeAndAfter)
{
    // The recorded times come from the server's clock, so the check allows sixty seconds either
    // side of this process's clock.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-60);
    const ServerRowWrites stations(*editor, VersionedTable::Station);
    const ServerRowWrites samples(*editor, VersionedTable::Sample);
    const ServerRowWrites lines(*editor, VersionedTable::Line);
    // Each insert returns the new row's id, which links the sample to the station and the line to
    // the sample.
    const RowVersion station = stations.insert({{QStringLiteral("Codigo"), QStringLiteral("E-1")}});
    const RowVersion sample = samples.insert({{QStringLiteral("IDEstacion"), station.id}, {QStringLiteral("Autor"), QStringLiteral("Ana")}});
    const RowVersion line = lines.insert({{QStringLiteral("IDMuestra"), sample.id}, {QStringLiteral("IDTaxon"), 5},
                                          {QStringLiteral("Cantidad"), 2.5}});
    // update and remove take a version number: here 1 for a row just inserted and 2 after one
    // update.
    stations.update(station.id, 1, {{QStringLiteral("Nombre"), QStringLiteral("Fuente")}});
    samples.update(sample.id, 1, {{QStringLiteral("Autor"), QStringLiteral("Bea")}});
    lines.update(line.id, 1, {{QStringLiteral("Cantidad"), 3}});
    // Saving without a change is nothing to record.
    samples.update(sample.id, 2, {{QStringLiteral("Autor"), QStringLiteral("Bea")}});
    lines.remove(line.id, 2);
    samples.remove(sample.id, 2);
    stations.remove(station.id, 2);

    // Nine changes in the order they were made; the no-change update of the sample is absent, so
    // entry 4 is the sample's real update.
    const std::vector<RecordedChange> all = read();
    EXPECT_EQ(summary(all), (QStringList{
                                QStringLiteral("tbl_estaciones I %1").arg(station.id), QStringLiteral("tbl_muestra I %1").arg(sample.id),
                                QStringLiteral("tbl_muestradat I %1").arg(line.id), QStringLiteral("tbl_estaciones U %1").arg(station.id),
                                QStringLiteral("tbl_muestra U %1").arg(sample.id), QStringLiteral("tbl_muestradat U %1").arg(line.id),
                                QStringLiteral("tbl_muestradat D %1").arg(line.id), QStringLiteral("tbl_muestra D %1").arg(sample.id),
                                QStringLiteral("tbl_estaciones D %1").arg(station.id)}));
    for (const RecordedChange& c : all) {
        SCOPED_TRACE(summary({c}).join(QString()).toStdString());
        EXPECT_EQ(c.user, QStringLiteral("campo2"));
        EXPECT_GE(c.when, start);
        EXPECT_LE(c.when, QDateTime::currentDateTimeUtc().addSecs(60));
        // before is empty exactly for inserts, and after exactly for deletes.
        EXPECT_EQ(c.before.isEmpty(), c.operation == QLatin1Char('I'));
        EXPECT_EQ(c.after.isEmpty(), c.operation == QLatin1Char('D'));
        // The bookkeeping columns are no part of the row's story.
        EXPECT_FALSE(c.after.contains(QStringLiteral("version")) || c.before.contains(QStringLiteral("modificadopor")));
        // Every change of the station's rows is filed under it, the lines' under their sample.
        EXPECT_EQ(c.stationId, std::optional<qint64>(station.id));
        if (c.table != QLatin1String("tbl_estaciones")) {
            EXPECT_EQ(c.sampleId, std::optional<qint64>(sample.id));
        }
    }
    // Recorded column names are lower case, and changedColumns lists only autor, whose value went
    // from Ana to Bea.
    const RecordedChange& sampleUpdate = all.at(4);
    EXPECT_EQ(sampleUpdate.changedColumns(), QStringList{QStringLiteral("autor")});
    EXPECT_EQ(sampleUpdate.before.value(QStringLiteral("autor")), QStringLiteral("Ana"));
    EXPECT_EQ(sampleUpdate.after.value(QStringLiteral("autor")), QStringLiteral("Bea"));
    EXPECT_EQ(all.at(5).after.value(QStringLiteral("cantidad")).toDouble(), 3.0);
    // Entry 8, the station's delete, keeps in before the Nombre set by the earlier update.
    EXPECT_EQ(all.at(8).before.value(QStringLiteral("nombre")), QStringLiteral("Fuente"));
}

TEST_F(ChangeHistory, PicturesAreRecordedByTheirSize)
{
    const ServerRowWrites stations(*editor, VersionedTable::Station);
    // An image is recorded as "(imagen, N bytes)", not as its bytes.
    const RowVersion station = stations.insert({{QStringLiteral("ImgMapaSituacion"), QByteArray(1234, '\x7f')}});
    // ImgOrtoEmplazamiento is set to null while already null, so only the map image counts as
    // changed.
    stations.update(station.id, 1, {{QStringLiteral("ImgMapaSituacion"), QByteArray(10, '\0')}, {QStringLiteral("ImgOrtoEmplazamiento"), QVariant()}});
    const std::vector<RecordedChange> changes = read();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].after.value(QStringLiteral("imgmapasituacion")), QStringLiteral("(imagen, 1234 bytes)"));
    EXPECT_EQ(changes[1].after.value(QStringLiteral("imgmapasituacion")), QStringLiteral("(imagen, 10 bytes)"));
    EXPECT_TRUE(changes[1].after.value(QStringLiteral("imgortoemplazamiento")).isNull());
    EXPECT_EQ(changes[1].changedColumns(), QStringList{QStringLiteral("imgmapasituacion")});
}

TEST_F(ChangeHistory, FiltersBySinceStationAndSample)
{
    const ServerRowWrites stations(*editor, VersionedTable::Station);
    const ServerRowWrites samples(*editor, VersionedTable::Sample);
    const ServerRowWrites lines(*editor, VersionedTable::Line);
    const qint64 s1 = stations.insert({}).id;
    const qint64 s2 = stations.insert({}).id;
    const qint64 m1 = samples.insert({{QStringLiteral("IDEstacion"), s1}}).id;
    const qint64 m2 = samples.insert({{QStringLiteral("IDEstacion"), s2}}).id;
    const qint64 l1 = lines.insert({{QStringLiteral("IDMuestra"), m1}}).id;
    const qint64 l2 = lines.insert({{QStringLiteral("IDMuestra"), m2}}).id;
    // A sample deleted before its line (in one transaction) keeps the line under its station.
    {
        // The sample is removed before its line inside one transaction; the line's delete still
        // appears under station 2.
        PgTransaction t(*editor);
        samples.remove(m2, 1);
        lines.remove(l2, 1);
        t.commit();
    }
    // The history's times are the server's transaction times: a later change is told
    // apart by a moment taken between them.
    QThread::msleep(20);
    // clock_timestamp gives the current moment rather than the transaction's start, and the sleeps
    // on both sides place it strictly between the two batches of changes.
    const QDateTime between = editor->scalar(QStringLiteral("SELECT clock_timestamp()")).toDateTime();
    QThread::msleep(20);
    lines.update(l1, 1, {{QStringLiteral("Cantidad"), 9}});

    // %1 takes the id first and leaves %2 for the operation, so L(l1).arg('U') gives
    // "tbl_muestradat U <l1>".
    const auto L = [](qint64 id) { return QStringLiteral("tbl_muestradat %2 %1").arg(id); };
    ChangeFilter station1;
    station1.stationId = s1;
    EXPECT_EQ(summary(read(station1)), (QStringList{QStringLiteral("tbl_estaciones I %1").arg(s1), QStringLiteral("tbl_muestra I %1").arg(m1),
                                                    L(l1).arg('I'), L(l1).arg('U')}));
    ChangeFilter station2;
    station2.stationId = s2;
    // Within the transaction the order is kept: the sample's delete comes before its line's.
    EXPECT_EQ(summary(read(station2)), (QStringList{QStringLiteral("tbl_estaciones I %1").arg(s2), QStringLiteral("tbl_muestra I %1").arg(m2),
                                                    L(l2).arg('I'), QStringLiteral("tbl_muestra D %1").arg(m2), L(l2).arg('D')}));
    ChangeFilter sample1;
    sample1.sampleId = m1;
    EXPECT_EQ(summary(read(sample1)), (QStringList{QStringLiteral("tbl_muestra I %1").arg(m1), L(l1).arg('I'), L(l1).arg('U')}));
    ChangeFilter since;
    since.since = between;
    EXPECT_EQ(summary(read(since)), QStringList{L(l1).arg('U')});
    // Filters combine: station 1 together with sample 2 matches nothing.
    ChangeFilter both = station1;
    both.sampleId = m2;
    EXPECT_TRUE(read(both).empty());
    ChangeFilter lastTwo;
    lastTwo.limit = 2;
    EXPECT_EQ(summary(read(lastTwo)), (QStringList{L(l2).arg('D'), L(l1).arg('U')}));
}

RecordedChange ChangeAt1032(const QString& user, const QString& table, char operation, qint64 rowId)
{
    RecordedChange c;
    // A fixed moment, so the described text can be compared whole.
    c.when = QDateTime(QDate(2026, 12, 14), QTime(10, 32, 5));
    c.user = user;
    c.table = table;
    c.operation = QLatin1Char(operation);
    c.rowId = rowId;
    return c;
}

TEST_F(ChangeHistory, DescribesChangesInWords)
{
    RecordedChange c = ChangeAt1032(QStringLiteral("campo2"), QStringLiteral("tbl_muestra"), 'U', 41);
    c.before = {{QStringLiteral("codmuestra"), QStringLiteral("M-07")}, {QStringLiteral("autor"), QStringLiteral("Ana")},
                {QStringLiteral("campana"), QVariant()}};
    c.after = {{QStringLiteral("codmuestra"), QStringLiteral("M-07")}, {QStringLiteral("autor"), QStringLiteral("Bea")},
               {QStringLiteral("campana"), QStringLiteral("verano 2026")}};
    // Date, time and user, then a verb and the row, with the code in parentheses. After that come
    // only the changed columns: codmuestra is unchanged and left out, and a null is written as
    // (vacío).
    EXPECT_EQ(DescribeChange(c), QStringLiteral("14/12/2026 10:32:05  campo2  modificó el muestreo 41 (M-07): autor «Ana» → «Bea»; "
                                                "campaña (vacío) → «verano 2026»"));

    RecordedChange line = ChangeAt1032(QStringLiteral("campo1"), QStringLiteral("tbl_muestradat"), 'I', 7);
    line.sampleId = 41;
    line.after = {{QStringLiteral("idtaxon"), 12}, {QStringLiteral("cantidad"), 3}};
    // A new line is named with its sample and its taxon.
    EXPECT_EQ(DescribeChange(line), QStringLiteral("14/12/2026 10:32:05  campo1  creó la línea 7 del muestreo 41 (taxón 12)"));

    RecordedChange station = ChangeAt1032(QStringLiteral("campo1"), QStringLiteral("tbl_estaciones"), 'D', 3);
    station.before = {{QStringLiteral("codigo"), QStringLiteral("E-3")}};
    // A deleted row takes its code from before, since after is empty.
    EXPECT_EQ(DescribeChange(station), QStringLiteral("14/12/2026 10:32:05  campo1  borró la estación 3 (E-3)"));
}

} // namespace
