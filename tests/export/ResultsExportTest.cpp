// Results export: the files read back by the tools users open them with equal what
// the database holds; filters; an empty database; failures that leave nothing.
#include "export/ExportRows.h"
#include "export/ResultsExport.h"
#include "store/Database.h"
#include "tests/export/ExportFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>

namespace {

QStringList folderContents(const QString& folder)
{
    // Hidden entries are included so a leftover temporary file shows up in comparisons.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QStringList titles(ExportTable table)
{
    // The titles are read from a fresh, empty database, so the expected header does not depend on
    // the fixture's data.
    TestDatabase t;
    ExportRows rows(t.db(), table);
    QStringList names;
    for (const ExportColumnInfo& c : rows.columns())
        names << c.title;
    return names;
}

// One cell of a workbook as openpyxl reads it, against the stored value.
void ExpectXlsxCell(const QJsonValue& cell, const QVariant& expected, const QString& where)
{
    SCOPED_TRACE(where.toStdString());
    if (expected.isNull()) {
        EXPECT_TRUE(cell.isNull()) << cell.toVariant().toString().toStdString();
    } else if (expected.typeId() == QMetaType::QDate) {
        // openpyxl dates come back as an object holding the ISO date and the cell's number format.
        EXPECT_EQ(cell.toObject().value("date").toString(), expected.toDate().toString(Qt::ISODate));
        EXPECT_EQ(cell.toObject().value("format").toString(), "yyyy-mm-dd");
    } else if (expected.typeId() == QMetaType::QString) {
        // A cell breaks its lines with LF alone.
        EXPECT_EQ(cell.toString(), expected.toString().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } else {
        // Integers such as the sample ID are expected as numbers too; 3950 and 1 compare as
        // doubles.
        ASSERT_TRUE(cell.isDouble()) << "not a number";
        EXPECT_EQ(cell.toDouble(), expected.toDouble());
    }
}

// One CSV field against the stored value: numbers with the separator's decimal
// mark, ISO dates, empty for an empty cell.
void ExpectCsvField(const QString& field, const QVariant& expected, QChar decimal, const QString& where)
{
    SCOPED_TRACE(where.toStdString());
    if (expected.isNull()) {
        EXPECT_EQ(field, QString());
    } else if (expected.typeId() == QMetaType::QDate) {
        EXPECT_EQ(field, expected.toDate().toString(Qt::ISODate));
    } else if (expected.typeId() == QMetaType::QString) {
        EXPECT_EQ(field, expected.toString());
    } else {
        // The other decimal mark must never appear: a ',' separator goes with '.', and ';' goes
        // with ','. With ';', -65.25 must read "-65,25".
        EXPECT_FALSE(field.contains(decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.'))) << field.toStdString();
        QString number = field;
        // The field is set back to '.' before parsing, so "-65,25" gives -65.25, compared exactly
        // with the stored value.
        number.replace(decimal, QLatin1Char('.'));
        bool ok = false;
        EXPECT_EQ(number.toDouble(&ok), expected.toDouble()) << field.toStdString();
        EXPECT_TRUE(ok) << field.toStdString();
    }
}

void ExpectXlsxSheet(const QJsonObject& sheet, const QString& name, const QStringList& header,
                     const QList<QVariantList>& rows)
{
    EXPECT_EQ(sheet.value("name").toString(), name);
    EXPECT_EQ(sheet.value("freeze").toString(), "A2"); // the titles stay in view
    const QJsonArray read = sheet.value("rows").toArray();
    // One title row plus one row per expected record.
    ASSERT_EQ(read.size(), rows.size() + 1) << name.toStdString();
    const QJsonArray titlesRead = read.at(0).toArray();
    ASSERT_EQ(titlesRead.size(), header.size());
    for (int c = 0; c < header.size(); ++c)
        EXPECT_EQ(titlesRead.at(c).toString(), header.at(c));
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray cells = read.at(r + 1).toArray();
        ASSERT_EQ(cells.size(), header.size());
        for (int c = 0; c < header.size(); ++c)
            ExpectXlsxCell(cells.at(c), rows.at(r).at(c), QStringLiteral("%1 row %2 %3").arg(name).arg(r + 1).arg(header.at(c)));
    }
    // Every column at least as wide as its title, the long name wider still.
    const QJsonArray widths = sheet.value("widths").toArray();
    ASSERT_EQ(widths.size(), header.size());
    for (int c = 0; c < header.size(); ++c)
        EXPECT_GE(widths.at(c).toDouble(), header.at(c).size()) << header.at(c).toStdString();
}

void ExpectCsvFile(const QString& path, char separator, const QStringList& header, const QList<QVariantList>& rows)
{
    const QJsonObject csv = ReadBack(path, separator);
    ASSERT_FALSE(csv.isEmpty()) << "could not read " << path.toStdString();
    // The CSV must have no byte-order mark and must end lines with CR LF.
    EXPECT_FALSE(csv.value("bom").toBool());
    EXPECT_TRUE(csv.value("crlf").toBool());
    const QJsonArray read = csv.value("rows").toArray();
    ASSERT_EQ(read.size(), rows.size() + 1) << path.toStdString();
    QStringList titlesRead;
    for (const QJsonValue& v : read.at(0).toArray())
        titlesRead << v.toString();
    EXPECT_EQ(titlesRead, header);
    // The decimal mark depends on the separator, exactly as in ExpectCsvField.
    const QChar decimal = separator == ',' ? QLatin1Char('.') : QLatin1Char(',');
    for (int r = 0; r < rows.size(); ++r) {
        const QJsonArray fields = read.at(r + 1).toArray();
        ASSERT_EQ(fields.size(), header.size());
        for (int c = 0; c < header.size(); ++c)
            ExpectCsvField(fields.at(c).toString(), rows.at(r).at(c), decimal,
                           QStringLiteral("row %1 %2").arg(r + 1).arg(header.at(c)));
    }
}

TEST(ResultsExport, WorkbookReadsBackAsStored)
{
    if (!OpenpyxlAvailable())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    ExportFixture f;
    const QString path = QDir(f.t.folder()).filePath("resultados.xlsx");
    ExportOptions options;
    options.lines = true;
    const ExportOutcome outcome = ExportResults(f.t.db(), path, options);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.files, QStringList{path});
    EXPECT_EQ(outcome.samples, 3);
    // The line whose sample (77) does not exist is not counted.
    EXPECT_EQ(outcome.lines, 4); // the line of no sample stays out

    const QJsonArray sheets = ReadBack(path).value("sheets").toArray();
    // With options.lines set, the workbook holds a second sheet, "Líneas", instead of a second
    // file.
    ASSERT_EQ(sheets.size(), 2);
    ExpectXlsxSheet(sheets.at(0).toObject(), "Resultados", titles(ExportTable::Results), f.resultsRows());
    ExpectXlsxSheet(sheets.at(1).toObject(), "Líneas", titles(ExportTable::Lines), f.linesRows());
    // The station name's longest line sets its column's width.
    EXPECT_GE(sheets.at(0).toObject().value("widths").toArray().at(1).toDouble(), QStringLiteral("Río \"Grande\", brazo;\tnorte").size());

    // Without lines, one sheet.
    ASSERT_TRUE(ExportResults(f.t.db(), path, {}).ok);
    EXPECT_EQ(ReadBack(path).value("sheets").toArray().size(), 1);
}

// A cell holds at most 32 767 characters and no control characters but tab and line
// breaks: a longer remark is cut (and the outcome says so), a control character
// becomes a space. CSV keeps both as they are.
TEST(ResultsExport, TextsACellCannotHoldAreMadeToFit)
{
    if (!OpenpyxlAvailable())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    ExportFixture f;
    // 40 000 ñ take 80 000 bytes in UTF-8, far past the cell's limit.
    const QString longRemark = QString(40000, QChar(0x00F1)); // ñ: two bytes each
    f.t.db().exec("UPDATE Tbl_Muestra SET Observaciones = ? WHERE ID = 1", {longRemark});
    f.t.db().exec("UPDATE Tbl_Muestra SET Observaciones = ? WHERE ID = 2", {QStringLiteral("a\x01" "b\x1f" "c")});
    const QString path = QDir(f.t.folder()).filePath("r.xlsx");
    const ExportOutcome outcome = ExportResults(f.t.db(), path, {});
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    // One note names the table and the number of texts that were cut.
    EXPECT_EQ(outcome.notes, QStringList{"Resultados: 1 textos recortados al largo máximo de una celda (32 767 bytes)"});
    const QJsonArray rows = ReadBack(path).value("sheets").toArray().at(0).toObject().value("rows").toArray();
    ASSERT_EQ(rows.size(), 4);
    const int remark = titles(ExportTable::Results).indexOf("Observaciones");
    const QString cut = rows.at(1).toArray().at(remark).toString();
    EXPECT_TRUE(longRemark.startsWith(cut));
    // A cut by bytes keeps about 16 383 two-byte characters, so the kept length must fall between
    // 16 000 and 32 767.
    EXPECT_GE(cut.size(), 16000);
    EXPECT_LE(cut.size(), 32767);
    // \x01 and \x1f each become a space.
    EXPECT_EQ(rows.at(2).toArray().at(remark).toString(), "a b c");

    const QString csv = QDir(f.t.folder()).filePath("r.csv");
    ASSERT_TRUE(ExportResults(f.t.db(), csv, {}).ok);
    const QJsonArray csvRows = ReadBack(csv).value("rows").toArray();
    // The CSV keeps the full 40 000 characters and the control characters.
    EXPECT_EQ(csvRows.at(1).toArray().at(remark).toString(), longRemark);
    EXPECT_EQ(csvRows.at(2).toArray().at(remark).toString(), QStringLiteral("a\x01" "b\x1f" "c"));
}

TEST(ResultsExport, CsvReadsBackAsStoredWithEitherSeparator)
{
    ExportFixture f;
    for (const auto& [separator, choice] : {std::pair{',', CsvSeparator::Comma}, std::pair{';', CsvSeparator::Semicolon}}) {
        SCOPED_TRACE(separator);
        const QString path = QDir(f.t.folder()).filePath("resultados.csv");
        ExportOptions options;
        options.lines = true;
        options.separator = choice;
        const ExportOutcome outcome = ExportResults(f.t.db(), path, options);
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        // The lines file's name is the chosen one with "-lineas" before the extension.
        const QString linesPath = QDir(f.t.folder()).filePath("resultados-lineas.csv");
        EXPECT_EQ(outcome.files, (QStringList{path, linesPath}));
        ExpectCsvFile(path, separator, titles(ExportTable::Results), f.resultsRows());
        ExpectCsvFile(linesPath, separator, titles(ExportTable::Lines), f.linesRows());
    }
}

TEST(ResultsExport, CsvQuotesOnlyWhatNeedsIt)
{
    ExportFixture f;
    const QString path = QDir(f.t.folder()).filePath("r.csv");
    ASSERT_TRUE(ExportResults(f.t.db(), path, {}).ok);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The name holds a quote, a comma, a tab and a line break; the remark a CR LF.
    EXPECT_TRUE(bytes.contains(QStringLiteral("PUNA-01,\"Río \"\"Grande\"\", brazo;\tnorte\nsegundo renglón\",Argentina").toUtf8()));
    // The remark is quoted because of its comma, quotes and CR LF; the CR LF is kept as is.
    EXPECT_TRUE(bytes.contains("\"dijo \"\"ok\"\"\r\ntodo, bien\""));
    // Numbers and dates stand unquoted. 3950 has no decimals, and the date is in ISO form.
    EXPECT_TRUE(bytes.contains(",-65.25,-22.125,3950,1,PUNA-01-15/05/2019,2019-05-15,"));
}

TEST(ResultsExport, FiltersChooseTheSamplesOfBothTables)
{
    ExportFixture f;
    const struct {
        QStringList stations;
        QDate from, to;
        QList<qint64> samples;
        QList<qint64> lineSamples;
    } cases[] = {
        {{}, {}, {}, {1, 2, 3}, {1, 1, 1, 2}},
        {{"puna-01"}, {}, {}, {1, 3}, {1, 1, 1}}, // codes in any letter case
        {{"YUN-02", "PUNA-01"}, {}, {}, {1, 2, 3}, {1, 1, 1, 2}},
        {{"NADA"}, {}, {}, {}, {}},
        {{}, QDate(2019, 5, 15), QDate(2020, 1, 10), {1, 2}, {1, 1, 1, 2}}, // both ends included
        {{}, QDate(2020, 1, 11), {}, {3}, {}},
        {{}, {}, QDate(2019, 5, 14), {}, {}},
        {{"PUNA-01"}, QDate(2020, 1, 1), QDate(2022, 1, 1), {3}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stations.join(' ').toStdString() + " " + c.from.toString(Qt::ISODate).toStdString() + " "
                     + c.to.toString(Qt::ISODate).toStdString());
        const ExportFilter filter{c.stations, c.from, c.to};
        for (auto [table, expected] : {std::pair{ExportTable::Results, c.samples}, std::pair{ExportTable::Lines, c.lineSamples}}) {
            ExportRows rows(f.t.db(), table, filter);
            // The sample ID is column 11 in the results table and column 0 in the lines table.
            const int idColumn = table == ExportTable::Results ? 11 : 0;
            QList<qint64> ids;
            while (rows.next())
                ids << rows.cell(idColumn).integer;
            EXPECT_EQ(ids, expected);
            // count() must agree with the rows next() actually returns.
            EXPECT_EQ(rows.count(), expected.size());
        }
    }
}

TEST(ResultsExport, EmptyDatabaseGivesTitlesOnly)
{
    TestDatabase t;
    const QString csv = QDir(t.folder()).filePath("vacio.csv");
    ExportOptions options;
    options.lines = true;
    ASSERT_TRUE(ExportResults(t.db(), csv, options).ok);
    ExpectCsvFile(csv, ',', titles(ExportTable::Results), {});
    ExpectCsvFile(QDir(t.folder()).filePath("vacio-lineas.csv"), ',', titles(ExportTable::Lines), {});

    // The CSV part has already run by this point; only the workbook part is skipped without
    // openpyxl.
    if (!OpenpyxlAvailable())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const QString xlsx = QDir(t.folder()).filePath("vacio.xlsx");
    ASSERT_TRUE(ExportResults(t.db(), xlsx, options).ok);
    const QJsonArray sheets = ReadBack(xlsx).value("sheets").toArray();
    ASSERT_EQ(sheets.size(), 2);
    ExpectXlsxSheet(sheets.at(0).toObject(), "Resultados", titles(ExportTable::Results), {});
    ExpectXlsxSheet(sheets.at(1).toObject(), "Líneas", titles(ExportTable::Lines), {});
}

TEST(ResultsExport, FailuresSayWhyAndLeaveNoFile)
{
    ExportFixture f;
    QTemporaryDir dir;
    const QDir d(dir.path());
    // A folder named like the target, to be refused as "es una carpeta".
    ASSERT_TRUE(d.mkpath("carpeta.xlsx"));
    // A plain file used as a folder in the target path.
    QFile plain(d.filePath("archivo"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(d.mkpath("cerrada"));
    // The folder is readable and searchable but not writable.
    QFile::setPermissions(d.filePath("cerrada"), QFile::ReadOwner | QFile::ExeOwner);
    // A process with effective user ID 0 ignores the missing write permission, so that case is
    // added only for other users.
    const bool root = ::geteuid() == 0;

    struct Case {
        QString path;
        const char* reason;
    };
    QList<Case> cases = {
        {d.filePath("no-existe/r.xlsx"), "la carpeta no existe"},
        {d.filePath("no-existe/r.csv"), "la carpeta no existe"},
        {d.filePath("archivo/r.csv"), "una parte de la ruta no es una carpeta"},
        {d.filePath("carpeta.xlsx"), "es una carpeta"},
        {d.filePath("r.ods"), "formato desconocido"},
    };
    if (!root) // root writes anywhere
        cases.append({d.filePath("cerrada/r.csv"), "no hay permiso para escribir en la carpeta"});
    const QStringList before = folderContents(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ExportOptions options;
        options.lines = true;
        const ExportOutcome outcome = ExportResults(f.t.db(), c.path, options);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.files.isEmpty());
        EXPECT_TRUE(outcome.error.contains(QString::fromUtf8(c.reason))) << outcome.error.toStdString();
    }
    // No failing case may leave a file or a temporary file behind.
    EXPECT_EQ(folderContents(dir.path()), before);
    EXPECT_TRUE(folderContents(d.filePath("cerrada")).isEmpty());
    // Write permission is given back so QTemporaryDir can remove the folder.
    QFile::setPermissions(d.filePath("cerrada"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A stop while rows are written, or one that comes while the finished file is being
// saved (seen when the export asks once more before renaming it), leaves nothing.
TEST(ResultsExport, CancelLeavesNoFileAndKeepsAnOlderOne)
{
    ExportFixture f;
    const struct {
        const char* when;
        std::function<ExportProgress()> progress;
    } stops[] = {
        {"during the rows", [] { return ExportProgress([](qint64 done, qint64) { return done < 2; }); }},
        {"once saved",
         [] {
             // The callback says go on while done < total. At done == total the first call returns
             // true (calls becomes 1) and the second returns false (calls becomes 2). With total
             // 3: (1,3) true, (2,3) true, (3,3) true, then (3,3) false. Each call of this factory
             // starts a fresh count for each file.
             return ExportProgress([calls = 0](qint64 done, qint64 total) mutable { return done < total || ++calls < 2; });
         }},
    };
    for (const auto& stop : stops) {
        for (const char* name : {"r.xlsx", "r.csv"}) {
            SCOPED_TRACE(std::string(name) + " " + stop.when);
            const QString path = QDir(f.t.folder()).filePath(name);
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("anterior");
            old.close();
            const QStringList before = folderContents(f.t.folder());
            ExportOptions options;
            options.lines = true;
            const ExportOutcome outcome = ExportResults(f.t.db(), path, options, stop.progress());
            EXPECT_FALSE(outcome.ok);
            EXPECT_TRUE(outcome.cancelled);
            EXPECT_TRUE(outcome.error.isEmpty());
            // The folder must look as before: no new file and no temporary file.
            EXPECT_EQ(folderContents(f.t.folder()), before);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            // The older file keeps its contents after the stop.
            EXPECT_EQ(old.readAll(), "anterior");
            old.close();
        }
    }
}

} // namespace

TEST(ExportRows, ThePastedNameFollowsTheTaxonNameAndIsEmptyWhereTheDatabaseHasNone)
{
    const QStringList names = titles(ExportTable::Lines);
    // TextoOriginal must come right after Taxon.
    EXPECT_EQ(names.indexOf("TextoOriginal"), names.indexOf("Taxon") + 1);

    // A database of the version before the pasted names, opened read-only (the export
    // job opens it so) keeps its shape: the column is there, empty.
    ExportFixture f;
    // The expected count is taken before the column is dropped, while the fixture can still query
    // it.
    const qsizetype expected = f.linesRows().size();
    f.t.db().exec(QStringLiteral("ALTER TABLE Tbl_MuestraDat DROP COLUMN TextoOriginal"));
    // The test database is closed so the file can be opened again, read-only, under a connection
    // named "earlier".
    f.t.db().close();
    Database db(QStringLiteral("earlier"));
    db.openFile(f.t.path(), Database::Access::ReadOnly);
    ExportRows rows(db, ExportTable::Lines);
    const int column = int(names.indexOf("TextoOriginal"));
    int count = 0;
    while (rows.next()) {
        // Every line still has the column, but as an empty cell.
        EXPECT_EQ(rows.cell(column).kind, CellKind::Empty);
        ++count;
    }
    EXPECT_EQ(count, expected);
}

TEST(ExportRows, TheCampaignFollowsTheDateAndIsEmptyWhereTheDatabaseHasNone)
{
    for (ExportTable table : {ExportTable::Results, ExportTable::Lines}) {
        const QStringList names = titles(table);
        // In both tables, Campana must come right after Fecha.
        EXPECT_EQ(names.indexOf("Campana"), names.indexOf("Fecha") + 1);
    }

    // A database of the version before the campaigns, opened read-only, keeps the shape.
    ExportFixture f;
    // SQLite will not drop a column that an index uses, so the index goes first.
    f.t.db().exec(QStringLiteral("DROP INDEX IF EXISTS IX_Muestra_Campana"));
    f.t.db().exec(QStringLiteral("ALTER TABLE Tbl_Muestra DROP COLUMN Campana"));
    f.t.db().close();
    Database db(QStringLiteral("earlier"));
    db.openFile(f.t.path(), Database::Access::ReadOnly);
    ExportRows rows(db, ExportTable::Results);
    const int column = int(titles(ExportTable::Results).indexOf("Campana"));
    int count = 0;
    while (rows.next()) {
        EXPECT_EQ(rows.cell(column).kind, CellKind::Empty);
        ++count;
    }
    // Every sample is still exported with its Campana empty.
    EXPECT_EQ(count, f.resultsRows().size());
}

// A value of another kind than its column's is written as what it is: a number a text
// column holds (a remark of digits is stored as a number) as the engine writes it, a
// text in a number column as the text, a fraction in a whole-number column as a number.
TEST(ExportRows, EachCellKeepsTheKindItIsStoredIn)
{
    // Each case updates every row of one table (each holds one row), then reads one column by its
    // title. The updates accumulate: each case rewrites only the column it checks, so case order
    // matters only within a column.
    const struct {
        ExportTable table;
        const char* title;
        const char* update;
        CellKind kind;
        const char* text; // Text and Date
        double number;    // Integer and Number
    } cases[] = {
        {ExportTable::Results, "Observaciones", "UPDATE Tbl_Muestra SET Observaciones = '12'", CellKind::Text, "12", 0},
        {ExportTable::Results, "Observaciones", "UPDATE Tbl_Muestra SET Observaciones = '2.5'", CellKind::Text, "2.5", 0},
        {ExportTable::Results, "Observaciones", "UPDATE Tbl_Muestra SET Observaciones = NULL", CellKind::Empty, "", 0},
        {ExportTable::Results, "Fecha", "UPDATE Tbl_Muestra SET Fecha = '2019-02-15T10:30:00'", CellKind::Date, "2019-02-15", 0},
        {ExportTable::Results, "Fecha", "UPDATE Tbl_Muestra SET Fecha = 20190215", CellKind::Text, "20190215", 0},
        {ExportTable::Results, "Altitud", "UPDATE Tbl_Estaciones SET Altitud = 'n/d'", CellKind::Text, "n/d", 0},
        {ExportTable::Results, "Altitud", "UPDATE Tbl_Estaciones SET Altitud = 3100", CellKind::Number, "", 3100},
        {ExportTable::Lines, "TextoOriginal", "UPDATE Tbl_MuestraDat SET TextoOriginal = '12'", CellKind::Text, "12", 0},
        {ExportTable::Lines, "Cantidad", "UPDATE Tbl_MuestraDat SET Cantidad = 'n/d'", CellKind::Text, "n/d", 0},
        {ExportTable::Lines, "Cantidad", "UPDATE Tbl_MuestraDat SET Cantidad = 2", CellKind::Number, "", 2},
        {ExportTable::Lines, "IDTaxon", "UPDATE Tbl_MuestraDat SET IDTaxon = 2.5", CellKind::Number, "", 2.5},
        {ExportTable::Lines, "IDTaxon", "UPDATE Tbl_MuestraDat SET IDTaxon = 1101.0", CellKind::Integer, "", 1101},
    };
    TestDatabase t;
    // One station, sample and line, each with one row, so rows.next() reaches the row each case
    // changes.
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (1, 'E-1')"));
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, IDEstacion, Fecha) VALUES (1, 1, '2019-02-15')"));
    t.db().exec(QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1, 1, 1101, 1)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.update);
        t.db().exec(QString::fromUtf8(c.update));
        ExportRows rows(t.db(), c.table);
        ASSERT_TRUE(rows.next());
        const ExportCell cell = rows.cell(int(titles(c.table).indexOf(QString::fromUtf8(c.title))));
        EXPECT_EQ(cell.kind, c.kind);
        // A Date cell carries its ISO date as text. A date stored with a time gives "2019-02-15",
        // while a date stored as the number 20190215 stays Text.
        if (c.kind == CellKind::Text || c.kind == CellKind::Date) {
            EXPECT_EQ(cell.text, c.text);
        } else if (c.kind == CellKind::Integer) {
            // IDTaxon stored as 1101.0 is whole, so it reads as Integer 1101, while 2.5 reads as
            // Number.
            EXPECT_EQ(cell.integer, qint64(c.number));
        } else if (c.kind == CellKind::Number) {
            EXPECT_EQ(cell.number, c.number);
        }
    }
}
