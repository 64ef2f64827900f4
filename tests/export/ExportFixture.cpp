/*
 * Fills the ExportFixture's TestDatabase and builds, by hand, the rows each export must reproduce.
 * The constructor inserts two stations, three samples and five lines, including a line whose
 * sample does not exist and one whose taxon is not in the reference list. It sets every metric
 * result of sample 1 through one UPDATE. resultsRows and linesRows restate the same data in column
 * order, so tests can compare the files they read back cell by cell; linesRows looks taxon
 * attributes up in Tbl_Taxones. ReadBack and OpenpyxlAvailable run the system python3 to read
 * written files and to check that openpyxl exists.
 */
#include "tests/export/ExportFixture.h"

#include "metrics/IndexClass.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>

namespace {

// Holds a quote, comma, semicolon, tab and line break, every character that forces a CSV field
// into quotes.
const QString stationName = QStringLiteral("Río \"Grande\", brazo;\tnorte\nsegundo renglón");
// Holds CR LF, which a workbook cell stores as LF alone; ExpectXlsxCell allows for this.
const QString remark = QStringLiteral("dijo \"ok\"\r\ntodo, bien");
// A pasted name with the separators a CSV cell must carry.
const QString pastedBaetis = QStringLiteral("Baetis sp. + Baetidae; \"ninfas\", 2ª");

// The results stored for sample 1, by results-grid row.
double StoredMetric(int row)
{
    // Gives each row a distinct, non-whole value: row 0 gives 0.25 and row 3 gives 3.25, so a
    // shifted column shows up. Values in quarter steps are exact in binary, which lets tests
    // compare them with plain equality.
    return row + 0.25;
}

} // namespace

ExportFixture::ExportFixture()
{
    Database& db = t.db();
    // The name is bound as a parameter so its quotes and line breaks reach the database unchanged.
    db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Pais, Provincia, Localidad, Cuenca, Rio, "
                           "TipoFormVegetal, CoordX, CoordY, Altitud) VALUES (1,'PUNA-01',?,'Argentina','Jujuy','Tilcara',"
                           "'Bermejo','Grande','P',-65.25,-22.125,3950)"),
            {stationName});
    // Station 2 has no province, locality, basin, river or altitude, and stands at 0,0.
    db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Pais, TipoFormVegetal, CoordX, CoordY) "
                           "VALUES (2,'YUN-02','Arroyo Los Sosa','Argentina','B',0,0)"));
    // TipoCuantificacion 3 and R_IMEERA_P 130 become the "Cant. (ind/m2)" label and the IMEERA-P
    // value in resultsRows.
    db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, Autor, Observaciones, "
                           "TipoCuantificacion, R_IMEERA_P) VALUES (1,'PUNA-01-15/05/2019','2019-05-15',1,'Pérez, J.',?,3,130)"),
            {remark});
    QString set;
    // Builds "field0 = 0.25, field1 = 1.25, …" over every metric row, with ", " only between
    // pairs, for a single UPDATE.
    for (int row = 0; row < MetricRowCount; ++row)
        set += (row ? QStringLiteral(", ") : QString()) + MetricRows()[row].resultField + QStringLiteral(" = ")
               + QString::number(StoredMetric(row));
    db.exec(QStringLiteral("UPDATE Tbl_Muestra SET %1 WHERE ID = 1").arg(set));
    // Never computed: every result NULL.
    db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, Autor, TipoCuantificacion) "
                           "VALUES (2,'YUN-02-10/01/2020','2020-01-10',2,'Ana',0)"));
    // Computed to true zeros, without an index.
    db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, Campana, IDEstacion, TipoCuantificacion, R_Abundancia, "
                           "R_Riqueza_S) VALUES (3,'PUNA-01-30/11/2021','2021-11-30','seca 2021',1,1,0,0)"));
    db.exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES "
                           "(1,1,1101,12.5),(2,1,1102,3),(3,1,999999,1),(4,2,1101,1),(5,77,1101,4)"));
    // Two lines came from a paste (one of two rows combined); the others from the taxa tree.
    db.exec(QStringLiteral("UPDATE Tbl_MuestraDat SET TextoOriginal = ? WHERE ID = 1"), {pastedBaetis});
    db.exec(QStringLiteral("UPDATE Tbl_MuestraDat SET TextoOriginal = 'Leptoflebidae' WHERE ID = 2"));
}

QList<QVariantList> ExportFixture::resultsRows() const
{
    // Columns follow the export order: station fields, then sample ID (11), code, date, campaign
    // (empty here), author, quantification label and remark. After these come the metric results,
    // then index name, value and class.
    QVariantList one = {"PUNA-01", stationName, "Argentina", "Jujuy", "Tilcara", "Bermejo", "Grande", "P", -65.25,
                        -22.125, 3950.0, 1, "PUNA-01-15/05/2019", QDate(2019, 5, 15), QVariant(), "Pérez, J.", "Cant. (ind/m2)", remark};
    for (int row = 0; row < MetricRowCount; ++row)
        one << StoredMetric(row);
    // The class word comes from the same ClassifyIndex call the program uses, for station type 'P'
    // (Paramo) and value 130.
    one << "IMEERA-P" << 130.0 << ClassifyIndex(VegetationType::Paramo, 130).classWord;

    // Not located: no coordinates; never computed: empty, never 0.
    QVariantList two = {"YUN-02", "Arroyo Los Sosa", "Argentina", QVariant(), QVariant(), QVariant(), QVariant(), "B",
                        QVariant(), QVariant(), QVariant(), 2, "YUN-02-10/01/2020", QDate(2020, 1, 10), QVariant(), "Ana",
                        "Pres./absencia", QVariant()};
    for (int row = 0; row < MetricRowCount; ++row)
        two << QVariant();
    // Station type 'B' names the IMEERA-B index even though no value was computed.
    two << "IMEERA-B" << QVariant() << QVariant();

    QVariantList three = {"PUNA-01", stationName, "Argentina", "Jujuy", "Tilcara", "Bermejo", "Grande", "P", -65.25,
                          -22.125, 3950.0, 3, "PUNA-01-30/11/2021", QDate(2021, 11, 30), "seca 2021", QVariant(), "Rango (1-5)",
                          QVariant()};
    for (int row = 0; row < MetricRowCount; ++row)
        three << (row <= RowRiqueza ? QVariant(0.0) : QVariant());
    three << "IMEERA-P" << QVariant() << QVariant();
    return {one, two, three};
}

QList<QVariantList> ExportFixture::linesRows() const
{
    auto taxon = [this](int id) {
        // The const_cast is needed because this method is const while running a query needs a
        // non-const TestDatabase.
        QSqlQuery q = const_cast<TestDatabase&>(t).db().exec(
            QStringLiteral("SELECT NombreOrden, Nombre, EsColector, EsDepredador, EsFijador, EsFiltrador, EsRaspador, "
                           "EsEscalador, EsTriturador, EsTolerant, EsIntolerant, EsEPT, IMEERA_ABI FROM Tbl_Taxones WHERE ID = ?"),
            {id});
        QVariantList v;
        if (q.next()) {
            v << q.value(0).toString() << q.value(1).toString();
            // Query columns 2 to 11 are the ten flags, written as 1 or 0; a NULL flag counts as 0.
            for (int i = 2; i < 12; ++i)
                v << (q.value(i).toBool() ? 1 : 0);
            // A NULL IMEERA_ABI stays an empty cell rather than 0.
            v << (q.value(12).isNull() ? QVariant() : QVariant(q.value(12).toDouble()));
        } else {
            // A taxon not in the reference list: no name, every flag false, no score.
            v << QVariant() << QVariant();
            // Gives the same shape as a found taxon: two names, ten flags, one score.
            for (int i = 2; i < 12; ++i)
                v << 0;
            v << QVariant();
        }
        return v;
    };
    // Row order: sample, code, station, date, an empty campaign, taxon ID, order name, taxon name,
    // pasted text, quantity, then the ten flags and the score.
    auto line = [&](int sample, const char* code, const char* station, QDate date, int taxonId, const QVariant& pasted,
                    double quantity) {
        const QVariantList attributes = taxon(taxonId);
        QVariantList row = {sample, code, station, date, QVariant(), taxonId, attributes.at(0), attributes.at(1), pasted,
                            quantity};
        return row + attributes.mid(2);
    };
    // Only four rows: the line of sample 77 stays out.
    return {line(1, "PUNA-01-15/05/2019", "PUNA-01", QDate(2019, 5, 15), 1101, pastedBaetis, 12.5),
            line(1, "PUNA-01-15/05/2019", "PUNA-01", QDate(2019, 5, 15), 1102, "Leptoflebidae", 3),
            line(1, "PUNA-01-15/05/2019", "PUNA-01", QDate(2019, 5, 15), 999999, QVariant(), 1),
            line(2, "YUN-02-10/01/2020", "YUN-02", QDate(2020, 1, 10), 1101, QVariant(), 1)};
}

QJsonObject ReadBack(const QString& path, char separator)
{
    const QString script = QDir(qEnvironmentVariable("HIDROVAL_SOURCE_DIR")).filePath(QStringLiteral("tests/export/read_back.py"));
    QProcess p;
    // The separator goes to the script as its third argument, as a one-character string.
    p.start(QStringLiteral("/usr/bin/python3"), {script, path, QString(QLatin1Char(separator))});
    // A timeout after 60 s, a crash, or a non-zero exit (such as openpyxl missing for a .xlsx) all
    // give an empty object, which callers check with isEmpty.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

bool OpenpyxlAvailable()
{
    // Exit code 0 means "import openpyxl" succeeded.
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0;
}
