// The Darwin Core archive of sampling events: valid against the published schemas, terms
// from the published lists, ids unique, stable and joined, every fault named before
// anything is written, and the flag that exports without the faulty rows.
#include "tests/dwca/ArchiveReader.h"
#include "tests/dwca/DwcaFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace {

// xmllint's verdict on a file against a schema, offline through the copied catalogue.
QString SchemaVerdict(const QString& file, const QString& schema)
{
    // XML_CATALOG_FILES points libxml at the copied catalogue so schema imports resolve to local
    // files, and --nonet forbids any network fetch. --noout leaves stderr holding only the
    // complaints. An exit code of 0 gives an empty string, otherwise stderr is returned.
    QProcess xmllint;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XML_CATALOG_FILES"), StandardsFolder() + QStringLiteral("/catalog.xml"));
    xmllint.setProcessEnvironment(env);
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
                                              StandardsFolder() + QLatin1Char('/') + schema, file});
    xmllint.waitForFinished(60000);
    return xmllint.exitCode() == 0 ? QString() : QString::fromUtf8(xmllint.readAllStandardError());
}

// The term URIs of a published list, and which of them it requires.
struct TermList {
    // Every qualName in the list, and the subset marked required="true".
    QSet<QString> terms;
    QSet<QString> required;
};

// Collects every property element of a term list from the standards folder. A file that fails to
// open is reported without stopping the test, giving an empty list that callers then assert
// against.
TermList ReadTermList(const QString& fileName)
{
    TermList list;
    QFile file(StandardsFolder() + QStringLiteral("/terms/") + fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("property")) {
            const QString uri = xml.attributes().value(QStringLiteral("qualName")).toString();
            list.terms.insert(uri);
            if (xml.attributes().value(QStringLiteral("required")) == QLatin1String("true"))
                list.required.insert(uri);
        }
    }
    return list;
}

// Each test gets a fresh export from its own DwcaFixture, read back through ReadDarwinCoreArchive,
// with the three tables already looked up.
class DarwinCoreArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const DarwinCoreOutcome outcome = f.exportArchive();
        // A refused export prints its error and every row problem, one per line.
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString() << " " << outcome.rowProblems.join('\n').toStdString();
        ReadDarwinCoreArchive(f.archive(), archive);
        ASSERT_TRUE(archive.error.isEmpty()) << archive.error.toStdString();
        events = archive.table("Event");
        occurrences = archive.table("Occurrence");
        measurements = archive.table("MeasurementOrFact");
        // All three tables must exist, because the tests dereference these pointers without
        // checking.
        ASSERT_TRUE(events && occurrences && measurements);
    }
    DwcaFixture f;
    ReadArchive archive;
    // Pointers into archive.tables, valid as long as archive is not changed.
    const ArchiveTable* events = nullptr;
    const ArchiveTable* occurrences = nullptr;
    const ArchiveTable* measurements = nullptr;
};

} // namespace

TEST_F(DarwinCoreArchiveTest, MetaAndEmlAreValidAgainstThePublishedSchemas)
{
    // Schema validation needs the external xmllint; without it the test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    EXPECT_EQ(archive.metadataFile, QStringLiteral("eml.xml"));
    const QString folder = archive.folder.path();
    // Comparing with an empty QString makes a failure print xmllint's full message.
    EXPECT_EQ(SchemaVerdict(folder + QStringLiteral("/meta.xml"), QStringLiteral("text/tdwg_dwc_text.xsd")), QString());
    EXPECT_EQ(SchemaVerdict(folder + QStringLiteral("/eml.xml"), QStringLiteral("eml-gbif-profile/eml.xsd")), QString());
}

TEST_F(DarwinCoreArchiveTest, EveryTermComesFromTheListOfItsRowTypeAndTheRequiredOnesAreThere)
{
    // Each table is paired with the published term list for its row type.
    const std::pair<const ArchiveTable*, QString> lists[] = {{events, QStringLiteral("dwc_event.xml")},
                                                             {occurrences, QStringLiteral("dwc_occurrence.xml")},
                                                             {measurements, QStringLiteral("measurements_or_facts.xml")}};
    for (const auto& [table, listFile] : lists) {
        const TermList list = ReadTermList(listFile);
        ASSERT_FALSE(list.terms.isEmpty());
        for (auto it = table->termIndex.begin(); it != table->termIndex.end(); ++it) {
            EXPECT_TRUE(list.terms.contains(it.key())) << it.key().toStdString() << " not in " << listFile.toStdString();
            // The header cell at a term's column must be that term's short name.
            EXPECT_EQ(table->header.value(it.value()), it.key().section('/', -1)) << "header names the term of its column";
        }
        for (const QString& required : list.required)
            EXPECT_TRUE(table->termIndex.contains(required)) << required.toStdString();
        // A row whose width differs from its header is counted by the reader and must not occur.
        EXPECT_EQ(table->badRows, 0) << table->location.toStdString() << ": rows of another width";
    }
}

TEST_F(DarwinCoreArchiveTest, IdsAreUniqueAndEveryExtensionRowHasItsEvent)
{
    // Core ids must be non-empty and unique, and they are collected so the joins below can be
    // checked.
    QSet<QString> eventIds;
    for (const QStringList& row : events->rows) {
        EXPECT_FALSE(events->id(row).isEmpty());
        EXPECT_FALSE(eventIds.contains(events->id(row))) << events->id(row).toStdString();
        eventIds.insert(events->id(row));
    }
    for (const QStringList& row : events->rows) {
        // A parentEventID, when present, must point to an event in the same archive.
        const QString parent = events->value(row, "parentEventID");
        if (!parent.isEmpty()) {
            EXPECT_TRUE(eventIds.contains(parent)) << parent.toStdString();
        }
    }
    for (const auto& [table, idTerm] : {std::pair{occurrences, QStringLiteral("occurrenceID")},
                                        std::pair{measurements, QStringLiteral("measurementID")}}) {
        QSet<QString> ids;
        for (const QStringList& row : table->rows) {
            // An extension row's id is its coreid, so it must name an existing event; its own
            // occurrenceID or measurementID must be non-empty and unique within its table.
            EXPECT_TRUE(eventIds.contains(table->id(row))) << table->location.toStdString() << ": " << table->id(row).toStdString();
            const QString id = table->value(row, idTerm);
            EXPECT_FALSE(id.isEmpty());
            EXPECT_FALSE(ids.contains(id)) << id.toStdString();
            ids.insert(id);
        }
    }
}

TEST_F(DarwinCoreArchiveTest, TheSameDatabaseExportedAgainGivesTheSameIds)
{
    // One string per row of every table: the core id followed by whichever of the other id terms
    // the table has, since value gives "" for a term with no column.
    const auto ids = [](const ReadArchive& a) {
        QStringList all;
        for (const ArchiveTable& t : a.tables)
            for (const QStringList& row : t.rows)
                all << t.id(row) + QLatin1Char('|') + t.value(row, "occurrenceID") + t.value(row, "measurementID")
                           + t.value(row, "locationID") + t.value(row, "parentEventID");
        return all;
    };
    const QString second = f.t.folder() + QStringLiteral("/again.zip");
    // A second export of the same database into another file.
    ASSERT_TRUE(f.exportArchive(false, second).ok);
    ReadArchive again;
    ReadDarwinCoreArchive(second, again);
    EXPECT_EQ(ids(archive), ids(again));
    // A copy of the database is the same dataset: the identifier travels with it.
    EXPECT_TRUE(events->id(events->rows.last()).endsWith(":muestra:4"));
}

TEST_F(DarwinCoreArchiveTest, SamplesBecomeEventsWithTheirPlaceDateAndCampaign)
{
    // Five event rows: the campaign comes first, followed by the four samples.
    ASSERT_EQ(events->rows.size(), 5) << "four samples and their one campaign";
    const QStringList campaign = events->rows.first();
    EXPECT_EQ(events->value(campaign, "eventType"), "Survey");
    EXPECT_EQ(events->value(campaign, "fieldNumber"), "verano 2019");
    // The campaign's date runs from the earliest of its samples' dates to the latest.
    EXPECT_EQ(events->value(campaign, "eventDate"), "2019-02-15/2019-03-01") << "its samples' dates, whatever the letter case";

    const QStringList first = events->rows.at(1);
    EXPECT_EQ(events->value(first, "parentEventID"), events->id(campaign));
    EXPECT_EQ(events->value(first, "eventDate"), "2019-02-15");
    EXPECT_EQ(events->value(first, "countryCode"), "PE");
    EXPECT_EQ(events->value(first, "decimalLatitude"), "-15.25");
    EXPECT_EQ(events->value(first, "decimalLongitude"), "-70.125");
    EXPECT_EQ(events->value(first, "geodeticDatum"), "WGS84");
    EXPECT_EQ(events->value(first, "coordinateUncertaintyInMeters"), "30");
    EXPECT_EQ(events->value(first, "minimumElevationInMeters"), "4100");
    EXPECT_EQ(events->value(first, "waterBody"), "Río Azul");
    EXPECT_EQ(events->value(first, "locality"), "Puente Azul");
    EXPECT_EQ(events->value(first, "habitat"), "Páramo");
    EXPECT_EQ(events->value(first, "sampleSizeValue"), "1");
    EXPECT_EQ(events->value(first, "sampleSizeUnit"), "square metre");
    EXPECT_EQ(events->value(first, "eventRemarks"), "orilla izquierda segunda línea") << "tab and line break replaced";

    // The third sample is at a station with no coordinates.
    const QStringList unlocated = events->rows.at(3);
    EXPECT_EQ(events->value(unlocated, "countryCode"), "EC");
    EXPECT_EQ(events->value(unlocated, "decimalLatitude"), "") << "a station not located is an event without coordinates";
    EXPECT_EQ(events->value(unlocated, "geodeticDatum"), "");
    EXPECT_EQ(events->value(unlocated, "minimumElevationInMeters"), "");
    EXPECT_EQ(events->value(unlocated, "locality"), "Quebrada Honda") << "the station's name stands in for a locality";
    EXPECT_EQ(events->value(unlocated, "sampleSizeValue"), "");
}

TEST_F(DarwinCoreArchiveTest, LinesBecomeOccurrencesWithTheirQuantityAndClassification)
{
    // Nine lines become nine occurrences; only the rows listed below are checked in detail.
    ASSERT_EQ(occurrences->rows.size(), 9);
    const struct {
        // A quantity of 0 is expected to give status "absent", and a line with no quantity leaves
        // both quantity and quantity type empty; the quantity type follows how the sample was
        // counted.
        int row;
        const char *quantity, *quantityType, *status, *name, *rank, *phylum, *className, *order, *family, *verbatim;
    } expected[] = {
        {0, "12.5", "individuals per square metre", "present", "Baetidae", "family", "Arthropoda", "Insecta", "Ephemeroptera", "Baetidae", "Baetis sp."},
        {2, "0", "individuals per square metre", "absent", "Oligochaeta", "subclass", "Annelida", "Clitellata", "", "", ""},
        {3, "60", "% of individuals", "present", "Baetidae", "family", "Arthropoda", "Insecta", "Ephemeroptera", "Baetidae", ""},
        {5, "", "", "present", "Baetidae", "family", "Arthropoda", "Insecta", "Ephemeroptera", "Baetidae", ""},
        {6, "", "", "present", "Marchantiophyta", "phylum", "Marchantiophyta", "", "", "", ""},
        {8, "5", "abundance class (1-5)", "present", "Hydrachnidia", "cohort", "Arthropoda", "Arachnida", "", "", ""},
    };
    for (const auto& e : expected) {
        const QStringList row = occurrences->rows.at(e.row);
        SCOPED_TRACE(e.row);
        EXPECT_EQ(occurrences->value(row, "organismQuantity"), e.quantity);
        EXPECT_EQ(occurrences->value(row, "organismQuantityType"), e.quantityType);
        EXPECT_EQ(occurrences->value(row, "occurrenceStatus"), e.status);
        EXPECT_EQ(occurrences->value(row, "scientificName"), e.name);
        EXPECT_EQ(occurrences->value(row, "taxonRank"), e.rank);
        EXPECT_EQ(occurrences->value(row, "phylum"), e.phylum);
        EXPECT_EQ(occurrences->value(row, "class"), e.className);
        EXPECT_EQ(occurrences->value(row, "order"), e.order);
        EXPECT_EQ(occurrences->value(row, "family"), e.family);
        EXPECT_EQ(occurrences->value(row, "verbatimIdentification"), e.verbatim);
        EXPECT_EQ(occurrences->value(row, "basisOfRecord"), "HumanObservation");
    }
    // A taxon whose rank is phylum gets its kingdom from the taxon data.
    EXPECT_EQ(occurrences->value(occurrences->rows.at(6), "kingdom"), "Plantae");
    EXPECT_EQ(occurrences->value(occurrences->rows.at(0), "recordedBy"), "Quispe, A.");
}

TEST_F(DarwinCoreArchiveTest, MeasurementsAreTheStoredResultsAndTheIndexWithItsClass)
{
    // The stored results of each sample are compared with the measurements published under its
    // event.
    QSqlQuery q = f.t.db().exec(QStringLiteral("SELECT ID, R_IMEERA_B, R_IMEERA_P, R_Riqueza_S FROM Tbl_Muestra ORDER BY ID"));
    int withoutIndex = 0;
    while (q.next()) {
        // The campaign occupies row 0, so sample ID n is expected at event row n; this holds while
        // the sample IDs run 1 to 4 in the same order as the export.
        const QString event = events->id(events->rows.at(q.value(0).toInt())); // after the campaign row
        QMap<QString, QString> values;
        for (const QStringList& row : measurements->rows)
            if (measurements->id(row) == event)
                values.insert(measurements->value(row, "measurementType"), measurements->value(row, "measurementValue"));
        SCOPED_TRACE(q.value(0).toInt());
        // Richness is published for every sample.
        EXPECT_EQ(values.value("Riqueza (S)").toDouble(), q.value(3).toDouble());
        if (q.value(1).isNull() && q.value(2).isNull()) {
            // Presence or abundance classes at a forest station: no index to publish.
            EXPECT_FALSE(values.contains("IMEERA-B") || values.contains("IMEERA-P"));
            ++withoutIndex;
            continue;
        }
        // A stored IMEERA-B value marks a forest station; otherwise the sample's IMEERA-P is the
        // index to find.
        const bool forest = !q.value(1).isNull();
        const QString index = forest ? "IMEERA-B" : "IMEERA-P";
        EXPECT_EQ(values.value(index).toDouble(), q.value(forest ? 1 : 2).toDouble());
        // The index must come with its quality class, published as its own measurement type.
        EXPECT_FALSE(values.value("Clase de calidad " + index).isEmpty());
    }
    // Exactly two samples are expected to have neither index.
    EXPECT_EQ(withoutIndex, 2);
    // Every measurement row must name its method.
    for (const QStringList& row : measurements->rows)
        EXPECT_FALSE(measurements->value(row, "measurementMethod").isEmpty());
}

// Each case starts from a fresh fixture, deletes one metadata key and writes a value only when the
// case has one, so an empty value means the key is absent. Text made only of spaces and text with
// a control character are refused as well.
TEST(DarwinCoreMetadata, AMissingItemIsNamedAndNothingIsWritten)
{
    using namespace MetadataKey;
    const struct {
        QString key, value, named;
    } cases[] = {
        {Title, "", "falta «Título»"},
        {Abstract, "  ", "falta «Resumen»"},
        {CreatorSurname, "", "falta «Apellidos del autor»"},
        {CreatorEmail, "", "falta «Correo del autor»"},
        {Publisher, "", "falta «Institución que publica»"},
        {Licence, "", "falta «Licencia»"},
        {Licence, "CC-BY-SA-4.0", "la licencia «CC-BY-SA-4.0» no es una de las que acepta GBIF"},
        {SamplingMethod, "", "falta «Método de muestreo»"},
        {CoordinateUncertainty, "-5", "la incertidumbre de las coordenadas «-5»"},
        {Title, QString("Título") + QChar(7), "«Título» tiene caracteres de control"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        DwcaFixture f;
        f.t.db().exec(QStringLiteral("DELETE FROM Tbl_MetadatosPublicacion WHERE Clave = ?"), {c.key});
        if (!c.value.isEmpty())
            WritePublicationMetadata(f.t.db(), {{c.key, c.value}});
        // Even the flag that exports without faulty rows cannot publish without them.
        const DarwinCoreOutcome outcome = f.exportArchive(true);
        // The export must fail with exactly one metadata problem, and that problem must name the
        // field.
        EXPECT_FALSE(outcome.ok);
        ASSERT_EQ(outcome.metadataProblems.size(), 1) << outcome.metadataProblems.join('\n').toStdString();
        EXPECT_TRUE(outcome.metadataProblems.first().contains(c.named)) << outcome.metadataProblems.first().toStdString();
        EXPECT_FALSE(QFile::exists(f.archive()));
        // No leftovers may remain in the folder, whether partial files matching "*.hidroval-*" or
        // hidden names containing "zip".
        EXPECT_TRUE(QDir(f.t.folder()).entryList({"*.hidroval-*", ".*zip*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// Each fault goes into a fresh fixture. A plain export is refused with exactly one row problem and
// no metadata problem. The flagged export succeeds, lists the same problem, and leaves out the
// stated number of samples and lines: a station without a country drops its 2 samples and their 4
// lines, leaving 2 events and 5 occurrences.
TEST(DarwinCoreBadInput, EachFaultIsListedBeforeTheExportAndTheFlagLeavesItsRowsOut)
{
    const struct {
        const char* fault;
        const char* named;
        qint64 leftOutEvents, leftOutLines;
    } cases[] = {
        {"UPDATE Tbl_Estaciones SET Pais = NULL WHERE ID = 2", "Estación «YUN-02»: no tiene país", 2, 4},
        {"UPDATE Tbl_Estaciones SET Pais = 'Narnia' WHERE ID = 2", "el país «Narnia» no es un país de la norma ISO 3166", 2, 4},
        {"UPDATE Tbl_Muestra SET Fecha = NULL WHERE ID = 3", "(ID 3): no tiene fecha", 1, 2},
        {"UPDATE Tbl_Muestra SET IDEstacion = NULL WHERE ID = 4", "(ID 4): no tiene estación", 1, 2},
        {"UPDATE Tbl_MuestraDat SET IDTaxon = 9999 WHERE ID = 5", "Taxón «Otros» (ID 9999): no tiene clasificación superior", 0, 1},
        {"UPDATE Tbl_MuestraDat SET IDTaxon = 123456 WHERE ID = 5", "Taxón ID 123456: no está en la lista", 0, 1},
        {"UPDATE Tbl_Estaciones SET Localidad = 'a' || char(1) || 'b' WHERE ID = 1", "Estación «PUNA-01»: «Localidad» tiene caracteres de control", 2, 5},
        {"UPDATE Tbl_Muestra SET Campana = 'x' || char(27) WHERE ID = 2", "(ID 2): «Campaña» tiene caracteres de control", 1, 2},
        {"UPDATE Tbl_Muestra SET Autor = char(12) || 'Quispe' WHERE ID = 1", "(ID 1): «Autor» tiene caracteres de control", 1, 3},
        {"UPDATE Tbl_MuestraDat SET TextoOriginal = 'Baetis' || char(8) WHERE ID = 1", "Línea ID 1 de la muestra", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        DwcaFixture f;
        f.t.db().exec(QString::fromUtf8(c.fault));
        // The refused export must write no archive.
        const DarwinCoreOutcome refused = f.exportArchive();
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.metadataProblems.isEmpty());
        ASSERT_EQ(refused.rowProblems.size(), 1) << refused.rowProblems.join('\n').toStdString();
        EXPECT_TRUE(refused.rowProblems.first().contains(QString::fromUtf8(c.named))) << refused.rowProblems.first().toStdString();
        EXPECT_FALSE(QFile::exists(f.archive()));

        const DarwinCoreOutcome anyway = f.exportArchive(true);
        ASSERT_TRUE(anyway.ok) << anyway.error.toStdString();
        EXPECT_EQ(anyway.rowProblems, refused.rowProblems) << "still listed";
        EXPECT_EQ(anyway.leftOutEvents, c.leftOutEvents);
        EXPECT_EQ(anyway.leftOutOccurrences, c.leftOutLines);
        // The counts cover samples only, not the campaign row, which is why they start from 4 and
        // not 5.
        EXPECT_EQ(anyway.events, 4 - c.leftOutEvents);
        EXPECT_EQ(anyway.occurrences, 9 - c.leftOutLines);
        ReadArchive archive;
        ReadDarwinCoreArchive(f.archive(), archive);
        ASSERT_TRUE(archive.error.isEmpty());
        // The written archive must hold exactly the occurrences that were not left out.
        EXPECT_EQ(archive.table("Occurrence")->rows.size(), 9 - c.leftOutLines);
        QSet<QString> eventIds;
        for (const QStringList& row : archive.table("Event")->rows)
            eventIds.insert(archive.table("Event")->id(row));
        // No extension row may point at an event that was left out.
        for (const QString& extension : {QStringLiteral("Occurrence"), QStringLiteral("MeasurementOrFact")})
            for (const QStringList& row : archive.table(extension)->rows)
                EXPECT_TRUE(eventIds.contains(archive.table(extension)->id(row)));
    }
}

// When the flag drops every sample, the export fails with its own error and writes no file.
TEST(DarwinCoreBadInput, AnExportWithNoSampleLeftWritesNothing)
{
    DwcaFixture f;
    f.t.db().exec(QStringLiteral("UPDATE Tbl_Muestra SET Fecha = NULL"));
    const DarwinCoreOutcome outcome = f.exportArchive(true);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, QStringLiteral("no hay muestras que exportar"));
    EXPECT_FALSE(QFile::exists(f.archive()));
}
