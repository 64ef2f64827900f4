/*
 * Builds reusable benchmark databases in the temporary folder and writes a one-sample case with
 * its own taxa into a given database. SyntheticDatabasePath returns the existing file for a size
 * if there is one. Otherwise it fills a copy of the starter database with regular data: every
 * sample has type 3 and the same number of lines. The file is built under a ".building" name and
 * renamed at the end. WriteSampleWithOwnTaxa adds station 1, sample 1 and one new taxon per line
 * inside one transaction.
 */
#include "bench/SyntheticDatabase.h"

#include "store/Database.h"
#include "store/StarterDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QVector>

QString SyntheticDatabasePath(const SyntheticSize& size)
{
    // The three sizes keep builds apart: 100 stations, 5000 samples and 20 lines give
    // hidroval-bench-100-5000-20.sqlite.
    const QString path = QDir::temp().filePath(QStringLiteral("hidroval-bench-%1-%2-%3.sqlite")
                                                   .arg(size.stations)
                                                   .arg(size.samples)
                                                   .arg(size.linesPerSample));
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".building");
    // A partial file from an interrupted build is dropped before starting again.
    QFile::remove(building);
    CreateStarterDatabase(building);
    {
        Database db(QStringLiteral("synthetic"));
        db.openFile(building);
        // No journal and no syncing speed up the bulk insert; an unfinished file keeps its
        // ".building" name and is never returned.
        db.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
        db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        QVector<int> taxa;
        QSqlQuery t = db.exec(QStringLiteral("SELECT ID FROM Tbl_Taxones ORDER BY ID"));
        while (t.next())
            taxa << t.value(0).toInt();
        // A fixed seed makes every build of the same size hold the same data.
        QRandomGenerator random(20261213);
        Transaction tx(db);
        QSqlQuery st = db.query(QStringLiteral(
            "INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Pais, Provincia, CoordX, CoordY, Altitud, TipoFormVegetal, Cuenca, Rio)"
            " VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 1; i <= size.stations; ++i) {
            st.bindValue(0, i);
            st.bindValue(1, QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')));
            st.bindValue(2, QStringLiteral("Estación %1").arg(i));
            st.bindValue(3, QStringLiteral("Ecuador"));
            st.bindValue(4, QStringLiteral("Provincia %1").arg(i % 24));
            st.bindValue(5, -80.0 + random.bounded(15.0));
            st.bindValue(6, -20.0 + random.bounded(22.0));
            st.bindValue(7, 2000.0 + random.bounded(2500.0));
            // Odd stations are "P", even ones "B".
            st.bindValue(8, i % 2 ? QStringLiteral("P") : QStringLiteral("B"));
            st.bindValue(9, QStringLiteral("Cuenca %1").arg(i % 50));
            st.bindValue(10, QStringLiteral("Río %1").arg(i % 300));
            st.exec();
        }
        QSqlQuery sm = db.query(QStringLiteral(
            "INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, Autor, TipoCuantificacion) VALUES (?,?,?,?,?,?)"));
        QSqlQuery ln = db.query(QStringLiteral(
            "INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,?,?,?)"));
        int lineId = 0;
        const QDate start(2010, 1, 1);
        for (int s = 1; s <= size.samples; ++s) {
            // Samples go round the stations: with 100 stations, sample 101 is at station 1 again.
            const int station = 1 + (s - 1) % size.stations;
            // Dates cycle every 5000 samples from 2010-01-01; sample 5000 falls on that day
            // itself.
            const QDate date = start.addDays(s % 5000);
            sm.bindValue(0, s);
            // The code joins the padded station and the date: sample 7 at station 7 becomes
            // "E00007-08/01/2010".
            sm.bindValue(1, QStringLiteral("E%1-%2").arg(station, 5, 10, QLatin1Char('0')).arg(date.toString(QStringLiteral("dd/MM/yyyy"))));
            sm.bindValue(2, date.toString(Qt::ISODate));
            sm.bindValue(3, station);
            sm.bindValue(4, QStringLiteral("Autor %1").arg(s % 40));
            sm.bindValue(5, 3);
            sm.exec();
            const int first = int(random.bounded(taxa.size()));
            for (int k = 0; k < size.linesPerSample; ++k) {
                ln.bindValue(0, ++lineId);
                ln.bindValue(1, s);
                // Taxa step by 7 from a random start, wrapping round the list; a sample with more
                // lines than taxa repeats some.
                ln.bindValue(2, taxa[(first + k * 7) % taxa.size()]);
                // Quantities run from 1 to 200.
                ln.bindValue(3, double(1 + random.bounded(200)));
                ln.exec();
            }
        }
        tx.commit();
    }
    QFile::rename(building, path);
    return path;
}

void WriteSampleWithOwnTaxa(const Database& db, int lines)
{
    Transaction t(db);
    db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES (1, 'E-01', 'B')"));
    db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha, TipoCuantificacion)"
                           " VALUES (1, 1, '2012-12-18', 3)"));
    for (int i = 0; i < lines; ++i) {
        // IDs from 800000 up, one taxon per line, with the flags taken from the line index: for i
        // = 12, EsColector, EsTolerant, EsIntolerant and EsEPT are true, EsEscalador and EsFijador
        // false, and IMEERA_ABI is 1.
        const int taxon = 800000 + i;
        db.exec(QStringLiteral("INSERT INTO Tbl_Taxones (ID, Nombre, EsColector, EsEscalador, EsFijador,"
                               " EsTolerant, EsIntolerant, EsEPT, IMEERA_ABI) VALUES (?,?,?,?,?,?,?,?,?)"),
                {taxon, QStringLiteral("Taxón %1").arg(i), i % 3 == 0, i % 5 == 0, i % 7 == 0, i % 4 == 0,
                 i % 6 == 0, i % 2 == 0, i % 11});
        db.exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,1,?,?)"),
                {i + 1, taxon, 1 + (i * 37) % 250});
    }
    t.commit();
}
