/*
 * Builds a template SQLite database once per fixture: the starter schema plus a large generated
 * set of stations, samples and sample lines. It records that database's signature and writes two
 * tab-separated paste files next to it. Each run works on its own copy made by freshDatabase, and
 * start launches the command-line program against that copy with the command's arguments. open,
 * integrityCheck and signature let a test inspect a copy afterwards. signature condenses row
 * counts and totals into one string, so untouched, fully written and partial states compare as
 * plain text.
 */
#include "tests/robustness/DurabilityFixture.h"

#include "store/QueryHelpers.h"
#include "store/StarterDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Sizes of the generated data: 200 stations and 3000 samples of 15 lines each, so 45000 lines,
// plus a paste table of 150 samples by 60 taxa.
constexpr int Stations = 200;
constexpr int Samples = 3000;
constexpr int LinesPerSample = 15;
constexpr int PastedSamples = 150;
constexpr int PastedTaxa = 60;

void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

} // namespace

DurabilityFixture::DurabilityFixture()
{
    templatePath = dir.filePath(QStringLiteral("template.sqlite"));
    CreateStarterDatabase(templatePath);
    auto db = open(templatePath);
    QStringList names;
    QList<int> taxa;
    {
        // IDs and names are read in ID order, so taxa[i] and names[i] always refer to the same
        // taxon.
        QSqlQuery t = db->exec(QStringLiteral("SELECT ID, NomTot FROM Que_Taxones ORDER BY ID"));
        while (t.next()) {
            taxa << t.value(0).toInt();
            names << t.value(1).toString();
        }
    }
    // The fixed seed makes the generated content, and so the untouched signature, identical on
    // every run.
    QRandomGenerator random(20261213);
    {
        // All the inserts share one transaction, committed once at the end.
        Transaction tx(*db);
        QSqlQuery st = db->query(QStringLiteral(
            "INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal, CoordX, CoordY) VALUES (?,?,?,?,?,?)"));
        for (int i = 1; i <= Stations; ++i) {
            st.bindValue(0, i);
            st.bindValue(1, QStringLiteral("E%1").arg(i));
            st.bindValue(2, QStringLiteral("Estación %1").arg(i));
            // Odd-numbered stations get "P", even ones "B".
            st.bindValue(3, i % 2 ? QStringLiteral("P") : QStringLiteral("B"));
            st.bindValue(4, -78.0 + random.bounded(2.0));
            st.bindValue(5, -1.0 + random.bounded(2.0));
            st.exec();
        }
        QSqlQuery sm = db->query(QStringLiteral(
            "INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion) VALUES (?,?,?,3)"));
        QSqlQuery ln = db->query(
            QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,?,?,?)"));
        int lineId = 0;
        for (int s = 1; s <= Samples; ++s) {
            sm.bindValue(0, s);
            // Samples cycle through the stations: sample 1 goes to station 1, sample 200 to
            // station 200, and sample 201 back to station 1.
            sm.bindValue(1, 1 + (s - 1) % Stations);
            sm.bindValue(2, QDate(2015, 1, 1).addDays(s % 3000).toString(Qt::ISODate));
            sm.exec();
            // Each sample starts at a random taxon and steps by 7 through the list, wrapping at
            // its end.
            const int first = int(random.bounded(qsizetype(taxa.size())));
            for (int k = 0; k < LinesPerSample; ++k) {
                ln.bindValue(0, ++lineId);
                ln.bindValue(1, s);
                ln.bindValue(2, taxa[(first + k * 7) % taxa.size()]);
                // bounded(200) yields 0 to 199, so amounts run from 1 to 200.
                ln.bindValue(3, double(1 + random.bounded(200)));
                ln.exec();
            }
        }
        tx.commit();
    }
    // Taken after the commit: this is the state a killed or failing command must leave unchanged.
    untouchedSignature = signature(*db);

    // A multi-sample table: existing and new station codes, one value column each.
    QStringList codes = {QStringLiteral("Estación")}, vegetation = {QStringLiteral("Tipo")},
                dates = {QStringLiteral("Fecha")};
    for (int c = 0; c < PastedSamples; ++c) {
        // Every third column (c = 0, 3, 6 …) names an existing station, E1, E4, E7 …; the rest
        // name new ones such as NUEVA-1. A paste therefore both reuses and creates stations.
        codes << (c % 3 ? QStringLiteral("NUEVA-%1").arg(c) : QStringLiteral("E%1").arg(c + 1));
        vegetation << (c % 2 ? QStringLiteral("P") : QStringLiteral("B"));
        dates << QDate(2024, 1, 1).addDays(c).toString(QStringLiteral("dd/MM/yyyy"));
    }
    // Three header rows come first (codes, vegetation type, date), each with a label in its first
    // cell, then one row per taxon. Every line ends in CR LF.
    QString multi = codes.join(QLatin1Char('\t')) + QStringLiteral("\r\n") + vegetation.join(QLatin1Char('\t'))
        + QStringLiteral("\r\n") + dates.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (int t = 0; t < PastedTaxa; ++t) {
        QStringList cells = {names[t * 5 % names.size()]};
        for (int c = 0; c < PastedSamples; ++c)
            cells << (random.bounded(3) ? QString::number(1 + random.bounded(99)) : QString());
        multi += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    multiFile = dir.filePath(QStringLiteral("multi.txt"));
    writeFile(multiFile, multi);

    // A single-sample list of every reference taxon, into sample 1.
    QString single;
    for (int t = 0; t < names.size(); ++t)
        single += names[t] + QLatin1Char('\t') + QString::number(1 + t % 40) + QStringLiteral("\r\n");
    singleFile = dir.filePath(QStringLiteral("single.txt"));
    writeFile(singleFile, single);
}

QList<WritingCommand> DurabilityFixture::commands() const
{
    // Each command's first argument is the program's subcommand. Any further arguments are placed
    // after the database path when the command starts.
    return {{QStringLiteral("recalc"), {QStringLiteral("recalc")}},
            {QStringLiteral("multi-sample paste"), {QStringLiteral("paste"), multiFile}},
            {QStringLiteral("single-sample paste"), {QStringLiteral("paste"), singleFile, QStringLiteral("--sample"), QStringLiteral("1")}}};
}

QString DurabilityFixture::freshDatabase()
{
    // A running counter gives each copy its own file, so no run reuses another run's database.
    const QString path = dir.filePath(QStringLiteral("copy-%1.sqlite").arg(++copies));
    EXPECT_TRUE(QFile::copy(templatePath, path));
    return path;
}

std::unique_ptr<QProcess> DurabilityFixture::start(const WritingCommand& command, const QString& database,
                                                   const std::function<void(QProcess&)>& beforeStart) const
{
    auto p = std::make_unique<QProcess>();
    // The argument order is: locale, subcommand, database path, then the command's remaining
    // arguments, such as the paste file and --sample 1.
    QStringList args = {QStringLiteral("--locale"), QStringLiteral("es_ES"), command.arguments.first(), database};
    args += command.arguments.mid(1);
    // The hook runs before start, so settings such as a child-process modifier apply to the
    // launched process.
    if (beforeStart)
        beforeStart(*p);
    p->start(QDir(qEnvironmentVariable("HIDROVAL_RUNTIME_DIR")).filePath(QStringLiteral("hidroval-cli")), args);
    EXPECT_TRUE(p->waitForStarted());
    return p;
}

std::unique_ptr<Database> DurabilityFixture::open(const QString& path)
{
    // A random UUID as the connection name lets several copies be open at once without their
    // connections clashing.
    auto db = std::make_unique<Database>(QUuid::createUuid().toString());
    db->openFile(path);
    return db;
}

QString DurabilityFixture::integrityCheck(Database& db)
{
    // SQLite's integrity_check returns one row per problem found, or a single "ok" row. The rows
    // are joined by newlines for comparison.
    QSqlQuery q = db.exec(QStringLiteral("PRAGMA integrity_check"));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines.join(QLatin1Char('\n'));
}

QString DurabilityFixture::signature(Database& db)
{
    // Joins eight values with "/": the station, sample and line counts; the total quantity; how
    // many samples have R_Riqueza_S; the rounded total of R_Abundancia; the IMEERA results across
    // both columns; and how many samples have CodMuestra. total() gives 0.0 on an empty table, and
    // count(column) skips nulls.
    return QueryFirstValue(
        db, QStringLiteral("SELECT (SELECT count(*) FROM Tbl_Estaciones) || '/' || (SELECT count(*) FROM Tbl_Muestra)"
                           " || '/' || (SELECT count(*) FROM Tbl_MuestraDat) || '/' || (SELECT total(Cantidad) FROM Tbl_MuestraDat)"
                           " || '/' || (SELECT count(R_Riqueza_S) FROM Tbl_Muestra)"
                           " || '/' || (SELECT round(total(R_Abundancia), 3) FROM Tbl_Muestra)"
                           " || '/' || (SELECT count(R_IMEERA_P) + count(R_IMEERA_B) FROM Tbl_Muestra)"
                           " || '/' || (SELECT count(CodMuestra) FROM Tbl_Muestra)"));
}
