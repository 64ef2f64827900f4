/*
 * Builds a benchmark SQLite file in the temporary folder, once per sample count, from the starter
 * database. LinesOf draws one sample's lines according to its quantification type. The builder
 * writes most samples' lines directly. It holds back every 97th sample's lines and writes them
 * interleaved with the next sample's, and adds orphan lines every 1000 samples. The file is filled
 * under a ".building" name and renamed at the end, so an unfinished build is never returned.
 */
#include "bench/MixedSamplesDatabase.h"

#include "store/Database.h"
#include "store/StarterDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QVector>

namespace {

// One line to insert: a taxon ID and a quantity that may be null.
struct Line {
    int taxon;
    QVariant quantity;
};

QVector<Line> LinesOf(QRandomGenerator& random, const QVector<int>& taxa, const QVariant& type)
{
    // 1 to 16 lines per sample.
    const int count = 1 + int(random.bounded(16));
    QVector<Line> lines;
    const int first = int(random.bounded(taxa.size()));
    double left = 100;
    for (int k = 0; k < count; ++k) {
        // Taxa step by 13 from a random start: with 40 taxa and first = 38, k = 0, 1, 2 pick
        // indices 38, 11 and 24.
        const int taxon = taxa[(first + k * 13) % taxa.size()];
        QVariant q;
        // A null type is drawn as type 3. Type 0 is presence (1, null one time in 20). Type 1 is a
        // class from 1 to 5, drawn from 1 to 6 one time in 30. Type 2 is percentages. Types 3 and
        // null are counts from 0 to 499, null one time in 40.
        switch (type.isNull() ? 3 : type.toInt()) {
        case 0:
            q = random.bounded(20) ? QVariant(1) : QVariant();
            break;
        case 1:
            q = 1 + int(random.bounded(random.bounded(30) ? 5 : 6)); // now and then a 6
            break;
        case 2:
            if (k == count - 1) {
                // The last line takes what is left of 100, or 3 more one time in 25, so the sum is
                // not 100.
                q = random.bounded(25) ? left : left + 3; // now and then not 100
            } else {
                // Each part is up to half of what is left, cut to tenths: with 100 left,
                // bounded(500.0) might give 237.4, so the part is 23.7 and 76.3 remains.
                const double part = double(int(random.bounded(left * 5))) / 10;
                q = part;
                left -= part;
            }
            break;
        default:
            q = random.bounded(40) ? QVariant(double(random.bounded(500))) : QVariant();
            break;
        }
        lines.append({taxon, q});
    }
    return lines;
}

} // namespace

QString MixedSamplesDatabasePath(int sampleCount)
{
    const int stationCount = 10000;
    const QString path = QDir::temp().filePath(QStringLiteral("hidroval-bench-mixed-%1.sqlite").arg(sampleCount));
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".building");
    // A leftover from an interrupted build is removed before starting again.
    QFile::remove(building);
    CreateStarterDatabase(building);
    {
        Database db(QStringLiteral("mixed-samples"));
        db.openFile(building);
        // No journal and no syncing speed up the bulk insert; a crash only spoils the ".building"
        // file, which the next call removes.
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
            "INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, CoordX, CoordY, TipoFormVegetal) VALUES (?,?,?,?,?,?)"));
        for (int i = 1; i <= stationCount; ++i) {
            st.bindValue(0, i);
            st.bindValue(1, QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')));
            st.bindValue(2, QStringLiteral("Estación %1").arg(i));
            st.bindValue(3, -80.0 + random.bounded(15.0));
            st.bindValue(4, -5.0 + random.bounded(7.0));
            const int v = int(random.bounded(40));
            // v in 0..39: 0 gives null, 1 gives lowercase "b", odd values "B" and even values "P",
            // 19 times in 40 each.
            st.bindValue(5, v == 0 ? QVariant() : v == 1 ? QVariant(QStringLiteral("b")) : v % 2 ? QVariant("B") : QVariant("P"));
            st.exec();
        }
        QSqlQuery sm = db.query(QStringLiteral(
            "INSERT INTO Tbl_Muestra (ID, Fecha, IDEstacion, Autor, TipoCuantificacion) VALUES (?,?,?,?,?)"));
        QSqlQuery ln = db.query(QStringLiteral(
            "INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (?,?,?,?)"));
        int lineId = 0;
        auto addLines = [&](int sample, const QVector<Line>& lines, int from, int to) {
            for (int k = from; k < to && k < lines.size(); ++k) {
                ln.bindValue(0, ++lineId);
                ln.bindValue(1, sample);
                ln.bindValue(2, lines[k].taxon);
                ln.bindValue(3, lines[k].quantity);
                ln.exec();
            }
        };
        const QDate start(2005, 1, 1);
        QVector<Line> held; // the lines of a sample entered together with the next one
        int heldSample = 0;
        for (int s = 1; s <= sampleCount; ++s) {
            const int r = int(random.bounded(100));
            // r = 0 leaves the type null, r = 1 the date and r = 2 the station; otherwise the type
            // is r % 4, so r = 1 gives type 1 and r = 6 gives type 2.
            const QVariant type = r == 0 ? QVariant() : QVariant(r % 4);
            sm.bindValue(0, s);
            sm.bindValue(1, r == 1 ? QVariant() : QVariant(start.addDays(random.bounded(7000)).toString(Qt::ISODate)));
            sm.bindValue(2, r == 2 ? QVariant() : QVariant(1 + int(random.bounded(stationCount))));
            sm.bindValue(3, QStringLiteral("Autor %1").arg(random.bounded(300)));
            sm.bindValue(4, type);
            sm.exec();
            const QVector<Line> lines = LinesOf(random, taxa, type);
            // Every 97th sample gets its row now, but its lines wait for the next sample.
            if (s % 97 == 0) {
                held = lines;
                heldSample = s;
                continue;
            }
            if (heldSample) {
                // Two samples entered at once: their lines alternate.
                for (int k = 0; k < 16; ++k) {
                    addLines(heldSample, held, k, k + 1);
                    addLines(s, lines, k, k + 1);
                }
                heldSample = 0;
                continue;
            }
            addLines(s, lines, 0, int(lines.size()));
            // Every 1000th sample's first two lines are written again under sample ID sampleCount
            // + s, above any ID given to a sample row.
            if (s % 1000 == 0)
                addLines(sampleCount + s, lines, 0, 2); // lines of no sample
        }
        tx.commit();
    }
    // The rename comes after the commit, so the QFile::exists check above only ever sees a
    // completed file.
    QFile::rename(building, path);
    return path;
}
