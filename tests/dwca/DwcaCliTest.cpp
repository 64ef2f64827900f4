// hidroval-cli dwca: the real field samples of north-western Argentina (collected by
// Gabriel Federico Rodríguez; published by Carlos María Flores and Gabriel Federico
// Rodríguez under CC BY 4.0, see data/real/README.md) pasted, computed, exported and
// read back through meta.xml; the metadata file; the faults listed on standard error.
#include "tests/dwca/ArchiveReader.h"
#include "tests/dwca/DwcaFixture.h"
#include "tests/support/FieldPaste.h"
#include "tests/support/RunCli.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

// Writes the bytes to the named file in the folder and returns its path. A failed open is only a
// non-fatal test failure, so the caller still gets the path. The QFile closes when the function
// returns, so the bytes are on disk before the CLI reads them.
QString WriteFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Turns the map into a flat JSON object of string values. It always writes to metadatos.json, so a
// second call in the same folder replaces the first file.
QString MetadataFile(const QString& folder, const QMap<QString, QString>& values)
{
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());
    return WriteFile(folder, QStringLiteral("metadatos.json"), QJsonDocument(object).toJson());
}

// The part of an id after the dataset identifier ("muestra:12").
QString LocalPart(const QString& id)
{
    // section(':', 1) keeps everything from the first colon on. For example, "ds:muestra:12" gives
    // "muestra:12", and an id with no colon gives an empty string.
    return id.section(QLatin1Char(':'), 1);
}

} // namespace

// Pastes the real samples, computes their results, gives every station a country and province, and
// exports through the CLI with a metadata file. It then reads the archive back. Events,
// occurrences and index measurements are checked against the database row by row, and counts on
// both sides rule out extra or missing rows.
TEST(DwcaCli, TheRealFieldSamplesComeBackAsTheyAreStored)
{
    TestDatabase t;
    const QString paste = WriteFile(t.folder(), QStringLiteral("campo.txt"), FieldSamplesPasteText().toUtf8());
    ASSERT_EQ(RunCli({"paste", t.path(), paste}).exitCode, 0);
    ASSERT_EQ(RunCli({"recalc", t.path()}).exitCode, 0);
    // Every station gets a country before the export, because the export checks station countries;
    // the faults test shows that an unknown country stops it.
    t.db().exec(QStringLiteral("UPDATE Tbl_Estaciones SET Pais = 'Argentina', Provincia = 'Jujuy'"));
    const QString out = QDir(t.folder()).filePath(QStringLiteral("noroeste.zip"));
    const CliResult r = RunCli({"dwca", t.path(), "--out", out, "--metadata", MetadataFile(t.folder(), CompleteMetadata())});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Standard output carries only the archive path and a newline. The summary goes to standard
    // error.
    EXPECT_EQ(r.out, out + '\n');
    EXPECT_TRUE(r.err.contains("43 eventos de muestreo, 365 ocurrencias")) << r.err.toStdString();
    EXPECT_EQ(ReadPublicationMetadata(t.db()).value(MetadataKey::Title), CompleteMetadata().value(MetadataKey::Title))
        << "the metadata given are kept in the database";

    ReadArchive archive;
    ReadDarwinCoreArchive(out, archive);
    ASSERT_TRUE(archive.error.isEmpty()) << archive.error.toStdString();
    const ArchiveTable* events = archive.table("Event");
    const ArchiveTable* occurrences = archive.table("Occurrence");
    const ArchiveTable* measurements = archive.table("MeasurementOrFact");
    ASSERT_TRUE(events && occurrences && measurements);

    // Each event date is compared with the first ten characters of the stored Fecha. Lookups add
    // the "muestra:" prefix to the database ID so they match the local part kept here.
    QMap<QString, QString> dates; // sample -> date
    for (const QStringList& row : events->rows)
        dates.insert(LocalPart(events->id(row)), events->value(row, "eventDate"));
    QSqlQuery samples = t.db().exec(QStringLiteral("SELECT ID, Fecha FROM Tbl_Muestra"));
    int sampleCount = 0;
    while (samples.next()) {
        ++sampleCount;
        EXPECT_EQ(dates.value("muestra:" + samples.value(0).toString()), samples.value(1).toString().left(10));
    }
    EXPECT_EQ(sampleCount, 43);
    // A duplicated event id would collapse in the map, so both counts being 43 means one event per
    // sample.
    EXPECT_EQ(dates.size(), 43);

    // occurrenceID gives the line, and the row's core id gives its event. This is how each line is
    // tied back to its sample.
    QMap<QString, std::pair<QString, double>> lines; // line -> sample, quantity
    for (const QStringList& row : occurrences->rows)
        lines.insert(LocalPart(occurrences->value(row, "occurrenceID")),
                     {LocalPart(occurrences->id(row)), occurrences->value(row, "organismQuantity").toDouble()});
    QSqlQuery stored = t.db().exec(QStringLiteral("SELECT ID, IDMuestra, Cantidad FROM Tbl_MuestraDat"));
    int lineCount = 0;
    while (stored.next()) {
        ++lineCount;
        const auto line = lines.value("linea:" + stored.value(0).toString());
        EXPECT_EQ(line.first, "muestra:" + stored.value(1).toString());
        // Exact double equality: the quantity must survive the trip through archive text
        // unchanged.
        EXPECT_EQ(line.second, stored.value(2).toDouble());
    }
    EXPECT_EQ(lineCount, 365);
    EXPECT_EQ(lines.size(), 365);

    QMap<QString, double> indexes; // sample -> index value
    for (const QStringList& row : measurements->rows) {
        const QString type = measurements->value(row, "measurementType");
        if (type == "IMEERA-B" || type == "IMEERA-P")
            indexes.insert(LocalPart(measurements->id(row)), measurements->value(row, "measurementValue").toDouble());
    }
    // COALESCE takes R_IMEERA_B when it is set and otherwise R_IMEERA_P, matching the two
    // measurement types gathered above.
    QSqlQuery results = t.db().exec(QStringLiteral("SELECT ID, COALESCE(R_IMEERA_B, R_IMEERA_P) FROM Tbl_Muestra"));
    int withIndex = 0;
    while (results.next()) {
        // A sample with no stored index must have no index measurement in the archive.
        if (results.value(1).isNull()) {
            EXPECT_FALSE(indexes.contains("muestra:" + results.value(0).toString()));
            continue;
        }
        ++withIndex;
        EXPECT_EQ(indexes.value("muestra:" + results.value(0).toString()), results.value(1).toDouble());
    }
    EXPECT_GT(withIndex, 40);
    EXPECT_EQ(indexes.size(), withIndex);
}

TEST(DwcaCli, FaultsAreListedAndTheFlagExportsWithoutTheirRows)
{
    DwcaFixture f;
    f.t.db().exec(QStringLiteral("UPDATE Tbl_Estaciones SET Pais = 'Atlántida' WHERE ID = 2"));
    CliResult r = RunCli({"dwca", f.t.path(), "--out", f.archive()});
    // Exit code 1 means the export was refused because of the listed faults; no archive is
    // written.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Estación «YUN-02»: el país «Atlántida» no es un país de la norma ISO 3166\n")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("--anyway")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(f.archive()));

    r = RunCli({"dwca", f.t.path(), "--out", f.archive(), "--anyway"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("2 eventos de muestreo (y 1 campaña), 5 ocurrencias")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Quedan fuera: 2 muestras, 4 líneas")) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(f.archive()));

    // Only the filtered samples are checked and written.
    const QString puna = QDir(f.t.folder()).filePath("puna.zip");
    r = RunCli({"dwca", f.t.path(), "--out", puna, "--station", "puna-01", "--from", "2019-03-01"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("1 evento de muestreo (y 1 campaña), 2 ocurrencias")) << r.err.toStdString();
}

// Each case must exit with code 2 and name its problem. All of them target a.zip, so no case may
// write it, and a refused metadata file must leave the stored title unchanged.
TEST(DwcaCli, UsageErrorsNameTheProblem)
{
    DwcaFixture f;
    const QString folder = f.t.folder();
    // One key is not a metadata key and the other file is not JSON; each should be refused by
    // name.
    const QString unknownKey = WriteFile(folder, "raro.json", R"({"titulo": "x", "color": "azul"})");
    const QString notJson = WriteFile(folder, "roto.json", "titulo = x");
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"dwca", f.t.path()}, "falta --out"},
        {{"dwca", f.t.path(), "--out", folder + "/a.csv"}, "debe terminar en .zip"},
        {{"dwca", f.t.path(), "--out", folder + "/a.zip", "--metadata", unknownKey}, "dato desconocido \"color\""},
        {{"dwca", f.t.path(), "--out", folder + "/a.zip", "--metadata", notJson}, "no es un objeto JSON"},
        {{"dwca", f.t.path(), "--out", folder + "/a.zip", "--from", "2020-01-01", "--to", "2019-01-01"}, "--from es posterior"},
        {{"dwca", f.t.path(), "--out", folder + "/a.zip", "--gbif"}, "argumento desconocido"},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder + "/a.zip"));
    EXPECT_EQ(ReadPublicationMetadata(f.t.db()).value(MetadataKey::Title), CompleteMetadata().value(MetadataKey::Title))
        << "a refused metadata file changes nothing";
}
