// Two people writing the same rows of a server database at once: a post of a row
// that changed since it was read is refused with who changed it and when, lines added
// to one sample at once are neither lost nor doubled, and a transaction cut off
// midway leaves nothing.
#include "tests/server/PreparedServer.h"

#include "store/DatabaseCopy.h"
#include "store/ServerRowWrites.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QThread>

#include <functional>
#include <future>

namespace {

QString localTime(const QDateTime& when)
{
    return when.toLocalTime().toString(QStringLiteral("HH:mm"));
}

QDateTime modifiedAt(PgConnection& c, const QString& table, qint64 id)
{
    return c.scalar(QStringLiteral("SELECT modificadoen FROM %1 WHERE id = $1").arg(table), {id}).toDateTime();
}

// Runs `second` on another thread while `first` holds its open transaction, waits
// until the server shows it waiting for first's lock, then ends first's transaction
// (commit or rollback) and returns what second gave.
template <class Result>
Result RunBehindLock(PgConnection& firstConnection, bool commitFirst, PgConnection& secondConnection,
                     const std::function<Result()>& second)
{
    const int waiting = secondConnection.backendPid();
    std::future<Result> result = std::async(std::launch::async, second);
    for (int i = 0; i < 500; ++i) {
        if (TestServer::admin()
                .scalar(QStringLiteral("SELECT wait_event_type = 'Lock' FROM pg_stat_activity WHERE pid = $1"), {waiting})
                .toBool())
            break;
        QThread::msleep(10);
    }
    if (commitFirst)
        firstConnection.commit();
    else
        firstConnection.rollback();
    return result.get();
}

class RowConflicts : public ::testing::Test {
protected:
    PreparedServer server;
    std::unique_ptr<PgConnection> campo1 = server.as(QStringLiteral("campo1"));
    std::unique_ptr<PgConnection> campo2 = server.as(QStringLiteral("campo2"));

    RowVersion addSample(const QString& code = QStringLiteral("M-1"))
    {
        return ServerRowWrites(*campo1, VersionedTable::Sample).insert({{QStringLiteral("CodMuestra"), code}});
    }
};

TEST_F(RowConflicts, InsertsTakeTheServersKeyAndTheFirstVersion)
{
    const ServerRowWrites stations(*campo1, VersionedTable::Station);
    const RowVersion a = stations.insert({{QStringLiteral("Codigo"), QStringLiteral("E-1")}, {QStringLiteral("CoordX"), 3.5}});
    const RowVersion b = stations.insert({{QStringLiteral("Codigo"), QStringLiteral("E-2")}});
    EXPECT_GT(a.id, 0);
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_EQ(a.version, 1);
    // A key the program gives itself is kept.
    const RowVersion given = stations.insert({{QStringLiteral("ID"), 500}, {QStringLiteral("Codigo"), QStringLiteral("E-3")}});
    EXPECT_EQ(given.id, 500);
    EXPECT_EQ(campo1->scalar(QStringLiteral("SELECT coordx FROM tbl_estaciones WHERE id = $1"), {a.id}).toDouble(), 3.5);
    EXPECT_EQ(campo1->scalar(QStringLiteral("SELECT modificadopor FROM tbl_estaciones WHERE id = $1"), {a.id}).toString(),
              QStringLiteral("campo1"));
}

TEST_F(RowConflicts, UpdatesRaiseTheVersionOnlyWhenAValueChanges)
{
    const RowVersion sample = addSample();
    const ServerRowWrites samples(*campo1, VersionedTable::Sample);
    EXPECT_EQ(samples.update(sample.id, 1, {{QStringLiteral("Autor"), QStringLiteral("Ana")}}), 2);
    EXPECT_EQ(samples.update(sample.id, 2, {{QStringLiteral("Autor"), QStringLiteral("Ana")}}), 2);
    // The collation ignores letter case; a change of case is still a change.
    EXPECT_EQ(samples.update(sample.id, 2, {{QStringLiteral("Autor"), QStringLiteral("ANA")}}), 3);
    EXPECT_EQ(samples.currentVersion(sample.id), 3);
    EXPECT_EQ(samples.currentVersion(sample.id + 100), std::nullopt);
}

TEST_F(RowConflicts, ColumnsAreCheckedAgainstTheTable)
{
    const RowVersion sample = addSample();
    const ServerRowWrites samples(*campo1, VersionedTable::Sample);
    for (const QString& column : {QStringLiteral("NoSuchColumn"), QStringLiteral("Autor\" = 'x', \"Fecha"),
                                  QStringLiteral("Version"), QStringLiteral("ModificadoPor"), QStringLiteral("ID")}) {
        SCOPED_TRACE(column.toStdString());
        EXPECT_THROW(samples.update(sample.id, 1, {{column, 1}}), DatabaseError);
    }
    EXPECT_THROW(samples.update(sample.id, 1, {{QStringLiteral("autor"), 1}, {QStringLiteral("AUTOR"), 2}}), DatabaseError);
    EXPECT_EQ(samples.currentVersion(sample.id), 1);
}

// The second of two people who read the same version of a row.
struct ConflictCase {
    const char* name;
    bool firstDeletes;
    bool secondDeletes;
    EditConflict::Kind expected;
    const char* message; // %1: the time of the first one's change
};

const ConflictCase conflictCases[] = {
    {"update/update", false, false, EditConflict::Kind::Changed,
     "Otra persona (usuario «campo2») modificó este muestreo a las %1. Sus cambios no se guardaron."},
    {"update/delete", false, true, EditConflict::Kind::Changed,
     "Otra persona (usuario «campo2») modificó este muestreo a las %1. Sus cambios no se guardaron."},
    {"delete/update", true, false, EditConflict::Kind::Deleted,
     "Otra persona (usuario «campo2») borró este muestreo a las %1. Sus cambios no se guardaron."},
    {"delete/delete", true, true, EditConflict::Kind::Deleted,
     "Otra persona (usuario «campo2») borró este muestreo a las %1. Sus cambios no se guardaron."},
};

TEST_F(RowConflicts, TheSecondOfTwoPostsOfOneVersionIsRefusedWithWhoAndWhen)
{
    for (const ConflictCase& c : conflictCases) {
        SCOPED_TRACE(c.name);
        const RowVersion sample = addSample();
        const ServerRowWrites first(*campo2, VersionedTable::Sample);
        const ServerRowWrites second(*campo1, VersionedTable::Sample);
        if (c.firstDeletes)
            first.remove(sample.id, sample.version);
        else
            first.update(sample.id, sample.version, {{QStringLiteral("Autor"), QStringLiteral("Bea")}});
        const QDateTime when = c.firstDeletes
            ? campo1->scalar(QStringLiteral("SELECT max(momento) FROM tbl_cambios WHERE operacion = 'D'")).toDateTime()
            : modifiedAt(*campo1, QStringLiteral("tbl_muestra"), sample.id);
        try {
            if (c.secondDeletes)
                second.remove(sample.id, sample.version);
            else
                second.update(sample.id, sample.version, {{QStringLiteral("Autor"), QStringLiteral("Carlos")}});
            ADD_FAILURE() << "the second post went through";
        } catch (const EditConflict& e) {
            EXPECT_EQ(e.kind(), c.expected);
            EXPECT_EQ(e.rowId(), sample.id);
            EXPECT_EQ(e.user(), QStringLiteral("campo2"));
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message).arg(localTime(when)));
        }
        // Nothing of the second post was written.
        if (!c.firstDeletes) {
            EXPECT_EQ(campo1->scalar(QStringLiteral("SELECT autor FROM tbl_muestra WHERE id = $1"), {sample.id}).toString(),
                      QStringLiteral("Bea"));
        }
    }
}

TEST_F(RowConflicts, StationsAndLinesAndTheSamePersonElsewhereAreNamedSo)
{
    const RowVersion station = ServerRowWrites(*campo1, VersionedTable::Station).insert({});
    ServerRowWrites(*campo2, VersionedTable::Station).update(station.id, 1, {{QStringLiteral("Nombre"), QStringLiteral("Río")}});
    const QString at = localTime(modifiedAt(*campo1, QStringLiteral("tbl_estaciones"), station.id));
    try {
        ServerRowWrites(*campo1, VersionedTable::Station).update(station.id, 1, {{QStringLiteral("Nombre"), QStringLiteral("X")}});
        ADD_FAILURE() << "went through";
    } catch (const EditConflict& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Otra persona (usuario «campo2») modificó esta estación a las %1. Sus cambios "
                                              "no se guardaron.").arg(at));
    }

    const RowVersion sample = addSample();
    const RowVersion line = ServerRowWrites(*campo1, VersionedTable::Line)
                                .insert({{QStringLiteral("IDMuestra"), sample.id}, {QStringLiteral("IDTaxon"), 7}});
    // The same person in another window of theirs.
    PgConnection otherWindow(server.uri(QStringLiteral("campo1")));
    ServerRowWrites(otherWindow, VersionedTable::Line).update(line.id, 1, {{QStringLiteral("Cantidad"), 4}});
    try {
        ServerRowWrites(*campo1, VersionedTable::Line).update(line.id, 1, {{QStringLiteral("Cantidad"), 5}});
        ADD_FAILURE() << "went through";
    } catch (const EditConflict& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Usted mismo (usuario «campo1», desde otra ventana u otro equipo) modificó esta "
                                              "línea del muestreo a las %1. Sus cambios no se guardaron.")
                                   .arg(localTime(modifiedAt(*campo1, QStringLiteral("tbl_muestradat"), line.id))));
    }
}

TEST_F(RowConflicts, ADeletionTheHistoryDoesNotKnowIsStillRefused)
{
    const RowVersion sample = addSample();
    // Rows removed with the history's trigger off (as a copy of a database does).
    server.owner().execScript(QStringLiteral("ALTER TABLE tbl_muestra DISABLE TRIGGER record_change; DELETE FROM tbl_muestra; "
                                             "ALTER TABLE tbl_muestra ENABLE TRIGGER record_change"));
    try {
        ServerRowWrites(*campo1, VersionedTable::Sample).update(sample.id, 1, {{QStringLiteral("Autor"), QStringLiteral("A")}});
        ADD_FAILURE() << "went through";
    } catch (const EditConflict& e) {
        EXPECT_EQ(e.kind(), EditConflict::Kind::Deleted);
        EXPECT_EQ(e.message(), QStringLiteral("Otra persona borró este muestreo. Sus cambios no se guardaron."));
    }
}

TEST_F(RowConflicts, AnUpdateWaitingForAnotherOnesTransactionIsRefusedWhenItCommits)
{
    const RowVersion sample = addSample();
    campo2->beginTransaction();
    ServerRowWrites(*campo2, VersionedTable::Sample).update(sample.id, 1, {{QStringLiteral("Autor"), QStringLiteral("Bea")}});
    const QString refusal = RunBehindLock<QString>(*campo2, true, *campo1, [&] {
        try {
            ServerRowWrites(*campo1, VersionedTable::Sample).update(sample.id, 1, {{QStringLiteral("Autor"), QStringLiteral("C")}});
        } catch (const EditConflict& e) {
            return e.user();
        }
        return QString();
    });
    EXPECT_EQ(refusal, QStringLiteral("campo2"));
    EXPECT_EQ(ServerRowWrites(*campo1, VersionedTable::Sample).currentVersion(sample.id), 2);
}

TEST_F(RowConflicts, LinesAddedToOneSampleAtOnceAreNeitherLostNorDoubled)
{
    const RowVersion sample = addSample();
    const auto lineOf = [&](qint64 taxon) {
        return QVariantMap{{QStringLiteral("IDMuestra"), sample.id}, {QStringLiteral("IDTaxon"), taxon}, {QStringLiteral("Cantidad"), 1}};
    };

    // Different taxa: both kept, each with its own key.
    campo2->beginTransaction();
    const RowVersion fromCampo2 = ServerRowWrites(*campo2, VersionedTable::Line).insert(lineOf(10));
    const RowVersion fromCampo1 = ServerRowWrites(*campo1, VersionedTable::Line).insert(lineOf(11));
    campo2->commit();
    EXPECT_NE(fromCampo1.id, fromCampo2.id);

    // The same taxon: the second waits for the first and is told; one line stays.
    campo2->beginTransaction();
    ServerRowWrites(*campo2, VersionedTable::Line).insert(lineOf(12));
    const QString refusal = RunBehindLock<QString>(*campo2, true, *campo1, [&] {
        try {
            ServerRowWrites(*campo1, VersionedTable::Line).insert(lineOf(12));
        } catch (const EditConflict& e) {
            EXPECT_EQ(e.kind(), EditConflict::Kind::AlreadyAdded);
            return e.message();
        }
        return QString();
    });
    const QDateTime when = campo1->scalar(QStringLiteral("SELECT modificadoen FROM tbl_muestradat WHERE idtaxon = 12")).toDateTime();
    EXPECT_EQ(refusal, QStringLiteral("Otra persona (usuario «campo2») ya añadió este taxón a este muestreo a las %1. Su línea "
                                      "no se guardó.").arg(localTime(when)));
    EXPECT_EQ(campo1->scalar(QStringLiteral("SELECT string_agg(idtaxon::text, ',' ORDER BY idtaxon) FROM tbl_muestradat "
                                            "WHERE idmuestra = $1"), {sample.id}).toString(),
              QStringLiteral("10,11,12"));

    // The same taxon added when the first one's transaction is undone: the second's
    // line is the one kept.
    campo2->beginTransaction();
    ServerRowWrites(*campo2, VersionedTable::Line).insert(lineOf(13));
    const RowVersion kept = RunBehindLock<RowVersion>(*campo2, false, *campo1, [&] {
        return ServerRowWrites(*campo1, VersionedTable::Line).insert(lineOf(13));
    });
    EXPECT_EQ(campo1->scalar(QStringLiteral("SELECT id FROM tbl_muestradat WHERE idtaxon = 13")).toLongLong(), kept.id);

    // A plain insert of a second line of a taxon (as a copy of an older file would do)
    // is refused with a sentence, not the index's name alone.
    try {
        campo1->exec(QStringLiteral("INSERT INTO tbl_muestradat (idmuestra, idtaxon) VALUES ($1, 10)"), {sample.id});
        ADD_FAILURE() << "went through";
    } catch (const PgError& e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Un muestreo no puede tener dos líneas del mismo taxón")));
    }
}

TEST_F(RowConflicts, APasteCutOffMidwayLeavesNothing)
{
    const RowVersion sample = addSample();
    const auto pasteHalf = [&](PgConnection& c) {
        c.beginTransaction();
        const ServerRowWrites lines(c, VersionedTable::Line);
        for (int taxon = 1; taxon <= 200; ++taxon)
            lines.insert({{QStringLiteral("IDMuestra"), sample.id}, {QStringLiteral("IDTaxon"), taxon}});
        c.copyRows(QStringLiteral("tbl_muestradat"), {QStringLiteral("idmuestra"), QStringLiteral("idtaxon")},
                   {{sample.id, 1000}, {sample.id, 1001}});
    };
    const auto lineCount = [&] {
        return campo1->scalar(QStringLiteral("SELECT count(*) FROM tbl_muestradat")).toInt();
    };
    {
        // The program closed (or crashed) before committing.
        PgConnection pasting(server.uri(QStringLiteral("campo2")));
        pasteHalf(pasting);
        // The transaction is open and its lines invisible to others.
        EXPECT_EQ(lineCount(), 0);
    }
    EXPECT_EQ(lineCount(), 0);

    // The connection killed by the server.
    PgConnection pasting(server.uri(QStringLiteral("campo2")));
    pasteHalf(pasting);
    TestServer::admin().exec(QStringLiteral("SELECT pg_terminate_backend($1, 5000)"), {pasting.backendPid()});
    EXPECT_THROW(pasting.commit(), PgError);
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(campo1->scalar(QStringLiteral("SELECT count(*) FROM tbl_cambios WHERE tabla = 'tbl_muestradat'")).toInt(), 0);
}

// A file written by another program may hold two lines of one taxon in a sample,
// which the server refuses: the copy stops with a sentence that names them and
// leaves the server database as it was.
TEST(CopyToServer, AFileWithTwoLinesOfOneTaxonInASampleIsRefusedWhole)
{
    TestDatabase file;
    file.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra) VALUES (3, 'M-3')"));
    file.db().exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon) VALUES (1, 3, 7), (2, 3, 7)"));
    file.db().close();
    TestServerDatabase server;
    try {
        CopyDatabase(file.path(), server.uri());
        ADD_FAILURE() << "copied";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Un muestreo no puede tener dos líneas del mismo taxón"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("(idmuestra, idtaxon)=(3, 7)"))) << e.what();
    }
    EXPECT_FALSE(server.connection().scalar(QStringLiteral("SELECT to_regclass('tbl_muestradat') IS NOT NULL")).toBool());
}

} // namespace
