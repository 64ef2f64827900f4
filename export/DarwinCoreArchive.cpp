/*
 * Builds a Darwin Core archive from the database in two passes. ArchiveExport::run first reads the
 * metadata and the dataset identifier, then checks the filtered samples, their stations, the taxa
 * and the pasted names, listing every problem and filling the left-out sets, the classified taxa,
 * the campaigns and the coverage. Only when the metadata is complete, and the rows have no
 * problems or `anyway` is set, does it open a PendingFile and write meta.xml, the event,
 * occurrence and measurement tables, and eml.xml into one zip. The writers read the state that the
 * checks left, so the checks must run first. Each table is streamed through an EntryBuffer as
 * tab-separated rows whose values are cleaned by AppendClean.
 */
#include "export/DarwinCoreArchive.h"

#include "export/CountryCodes.h"
#include "export/DarwinCoreTerms.h"
#include "export/DatasetMetadata.h"
#include "export/EmlDocument.h"
#include "export/TaxonClassification.h"
#include "export/ZipWriter.h"
#include "metrics/IndexClass.h"
#include "metrics/SampleMetrics.h"
#include "store/Database.h"
#include "store/LineOccurrenceRows.h"
#include "store/LineTaxonCounts.h"
#include "store/PastedNameFaults.h"
#include "store/PendingFile.h"
#include "store/PublicationMetadataStore.h"
#include "store/SampleStationRows.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// What each occurrence is: an animal counted (or its abundance class noted) by a
// person identifying the sample, not a specimen kept in a collection with a catalogue
// number of its own.
const char* const BasisOfRecord = "HumanObservation";

using SampleColumn = SampleStationColumn;

// The stored metrics read with each sample, in the results grid's order.
QStringList MetricFields()
{
    // writeMeasurements pairs SampleStationRows::resultColumn(i) with MetricRows()[i], so this
    // list keeps the order of MetricRows.
    QStringList fields;
    for (const MetricRowInfo& row : MetricRows())
        fields << row.resultField;
    return fields;
}

// A stored date's day, from its first ten characters (yyyy-MM-dd); invalid otherwise.
QDate StoredDate(const SampleStationRows& s, SampleColumn column)
{
    // A NULL date gives an invalid QDate, which checkSamples reports as "no tiene fecha". For
    // example "2021-03-05 10:00:00" is cut to "2021-03-05", which is 5 March 2021.
    if (s.isNull(column))
        return {};
    return QDate::fromString(s.text(column).left(10), Qt::ISODate);
}

QString Quoted(const QString& text)
{
    // Wraps names in guillemets, so that an empty or space-padded value still shows in a problem
    // message.
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// Appends a value to a row, each tab, line feed or carriage return (a CR LF pair
// counting as one break) replaced by a space, so that no value can break its row.
void AppendClean(std::string& row, QByteArrayView text)
{
    const char* p = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        // For example "a\r\nb\tc" becomes "a b c": the CR is dropped because a LF follows it, and
        // that LF becomes the space. A lone CR becomes a space.
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
            continue;
        row.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
    }
}

void AppendClean(std::string& row, const QString& text)
{
    // The row holds UTF-8 bytes, so QString values are encoded before they are cleaned.
    AppendClean(row, QByteArrayView(text.toUtf8()));
}

void AppendNumber(std::string& row, double value)
{
    char buffer[40];
    // std::to_chars without a format writes the shortest text that reads back as the same double,
    // so 12.0 gives "12" and 0.1 gives "0.1". Forty characters are enough for any double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    row.append(buffer, result.ptr);
}

void AppendInteger(std::string& row, qint64 value)
{
    // Twenty-four characters hold any signed 64-bit value, which needs at most 20.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    row.append(buffer, result.ptr);
}

// The columns after the last one written so far up to `column`, left empty.
void TabTo(std::string& row, int& at, int column)
{
    // `at` is the index of the column being written. Each step writes one tab, so from `at` 0 to
    // column 3 it writes three tabs. Columns must be reached in rising order, because a column at
    // or before `at` adds nothing.
    while (at < column) {
        row.push_back('\t');
        ++at;
    }
}

// The result of checking one station, kept in `stations`. When `usable` is false, every sample of
// that station is left out. `countryCode` is the ISO code written in each of the station's events.
struct StationCheck {
    bool usable = true;
    QByteArray countryCode;
};

// One campaign's name, spelled as in the first sample met, and the earliest and latest dates of
// its written samples.
struct CampaignSpan {
    QString name;
    QDate first, last;
};

// `bytes` is built once per taxon and appended to each of its occurrence rows. `classification`
// feeds the taxonomic coverage in eml.xml.
struct TaxonColumns {
    QByteArray bytes; // scientificName to family, tab-separated
    TaxonClassification classification;
};

QString CampaignKey(const QString& name)
{
    // Trimming and case folding merge spellings such as "Campaña 1" and " campaña 1" into one
    // campaign. The same key is hashed both for the campaign's own event id and for its samples'
    // parent id.
    return name.trimmed().toCaseFolded();
}

// Units and methods of the stored metrics, by result field.
struct MeasurementInfo {
    const char* field;
    const char* unit;
    const char* method;
};

const char* const AbiMethod = "Suma de las puntuaciones ABI de los taxones de la muestra (Ríos-Touma, Acosta & Prat "
                              "2014, Revista de Biología Tropical 62 (Suppl. 2): 249-273)";
const char* const ImeeraMethod = "Índice multimétrico IMEERA (Villamarín, Rieradevall, Paul, Barbour & Prat 2013, "
                                 "Ecological Indicators 29: 79-92), calculado con HIDROVAL";

// Lookup table for measurement rows. A result field missing here gets an empty unit and method in
// writeMeasurements. Indices without a unit carry an empty string.
const MeasurementInfo MeasurementInfos[] = {
    {"R_Abundancia", "ind/m²", "Suma de las cantidades de los taxones de la muestra"},
    {"R_Riqueza_S", "taxones", "Número de taxones de la muestra"},
    {"R_Colectores", "%", "Porcentaje de individuos de taxones colectores"},
    {"R_Depredadores", "%", "Porcentaje de individuos de taxones depredadores"},
    {"R_Trituradores", "%", "Porcentaje de individuos de taxones trituradores"},
    {"R_Filtradores", "%", "Porcentaje de individuos de taxones filtradores"},
    {"R_Raspadores", "%", "Porcentaje de individuos de taxones raspadores"},
    {"R_Trepadores", "%", "Porcentaje de individuos de taxones trepadores"},
    {"R_Fijadores", "%", "Porcentaje de individuos de taxones fijadores"},
    {"R_TaxaTolerantes", "% de taxones", "Porcentaje de los taxones de la muestra con puntuación ABI de 1 a 3"},
    {"R_TaxaIntolerantes", "taxones", "Número de taxones con puntuación ABI de 8 a 10"},
    {"R_TaxaEPT", "taxones", "Número de taxones de Ephemeroptera, Plecoptera y Trichoptera"},
    {"R_ABI", "", AbiMethod},
    {"R_DivShannon_H", "", "Índice de diversidad de Shannon-Wiener con logaritmo natural"},
    {"R_DivMargalef", "", "Índice de Margalef: (S - 1) / ln N"},
    {"R_Equitatividad_J", "", "Equitatividad de Pielou: H' / ln S"},
};

const MeasurementInfo* MeasurementInfoOf(const QString& field)
{
    // A linear search over a table of sixteen entries, run once per stored metric value.
    for (const MeasurementInfo& info : MeasurementInfos) {
        if (field == QLatin1String(info.field))
            return &info;
    }
    return nullptr;
}

// Streams a table's rows into the archive in large pieces.
class EntryBuffer {
public:
    // The extra 4096 bytes of room keep the row that crosses the flush threshold from reallocating
    // in most cases.
    explicit EntryBuffer(ZipWriter& zip) : zip(zip) { bytes.reserve(Flush + 4096); }
    std::string& row() { return bytes; }
    bool endRow()
    {
        bytes.push_back('\n');
        // The buffer goes to the zip only once it holds at least 1 MiB. A false result means the
        // zip write failed, and the writer stops. The caller must call flush() after the last row,
        // or the tail of the table is lost.
        return bytes.size() < Flush || flush();
    }
    bool flush()
    {
        // The buffer is cleared even when the write fails. By then the export is already stopping.
        const bool ok = zip.write(std::string_view(bytes));
        bytes.clear();
        return ok;
    }

private:
    static constexpr size_t Flush = 1 << 20;
    ZipWriter& zip;
    std::string bytes;
};

// Used once per export: run() fills the check state, and the write* methods and emlXml() read it.
class ArchiveExport {
public:
    ArchiveExport(const Database& db, const DarwinCoreOptions& options, const ExportProgress& progress)
        : db(db), options(options), counter{progress}
    {
    }

    DarwinCoreOutcome run(const QString& path);

private:
    void checkSamples();
    void checkStation(const SampleStationRows& s, qint64 stationId);
    void checkTaxa();
    void checkPastedNames();
    bool writeEvents(ZipWriter& zip);
    bool writeOccurrences(ZipWriter& zip);
    bool writeMeasurements(ZipWriter& zip);
    QByteArray emlXml() const;
    // One row gone through (checked or written): false once the export is to stop.
    bool step();

    const Database& db;
    const DarwinCoreOptions& options;
    // The rows the export goes through: the samples checked, then the events, the
    // occurrences and the samples' measurements written.
    ExportCounter counter;
    // Sticky: once it is set, no further rows are checked or written, and run reports the export
    // as cancelled.
    bool stopped = false;
    DarwinCoreOutcome outcome;
    // The stored publication metadata, plus the identifier and, when the language is blank, the
    // default language.
    QMap<QString, QString> metadata;
    std::string prefix; // "<dataset uuid>:"
    // Simplified, so runs of whitespace in the sampling method become single spaces in every event
    // row.
    QByteArray samplingProtocol;
    QByteArray coordinateUncertainty;

    // Keyed by station ID, so each station is checked, and its problems listed, only once however
    // many samples it has.
    QHash<qint64, StationCheck> stations;
    // Samples that failed a check. All three writers skip them, and their lines count as
    // leftOutOccurrences.
    QSet<qint64> leftOutSamples;
    QSet<qint64> leftOutLines;
    // An occurrence whose taxon is not here is left out.
    QHash<qint64, TaxonColumns> taxa; // classified taxa only
    // Only taxa that appear in a written occurrence go into the taxonomic coverage of eml.xml.
    QSet<qint64> writtenTaxa;
    // A QMap keyed by CampaignKey, so campaign events come out in key order.
    QMap<QString, CampaignSpan> campaigns;
    DatasetCoverage coverage;
    // Ensures that each station's country and coordinates enter the coverage once.
    QSet<qint64> coveredStations;
};

bool ArchiveExport::step()
{
    // When `stopped` is already true, the short circuit skips counter.step(), so the counter is
    // never advanced after a stop.
    stopped = stopped || !counter.step();
    return !stopped;
}

void ArchiveExport::checkStation(const SampleStationRows& s, qint64 stationId)
{
    StationCheck check;
    const QString code = s.text(SampleColumn::StationCode);
    // Stations without a code are named by their ID in messages.
    const QString label = QStringLiteral("Estación %1").arg(Quoted(code.isEmpty() ? QString::number(stationId) : code));
    const QString country = s.text(SampleColumn::Country).trimmed();
    if (country.isEmpty()) {
        outcome.rowProblems << label + QStringLiteral(": no tiene país");
        check.usable = false;
    } else {
        // An empty code means the country name was not recognised, which is reported as a problem.
        check.countryCode = CountryCodeOf(country).toLatin1();
        if (check.countryCode.isEmpty()) {
            outcome.rowProblems << label + QStringLiteral(": el país %1 no es un país de la norma ISO 3166").arg(Quoted(country));
            check.usable = false;
        }
    }
    const std::pair<SampleColumn, const char*> texts[] = {
        {SampleColumn::StationCode, "Código"}, {SampleColumn::StationName, "Nombre"},
        {SampleColumn::Country, "País"},       {SampleColumn::Province, "Provincia"},
        {SampleColumn::Locality, "Localidad"}, {SampleColumn::River, "Río"}};
    for (const auto& [column, name] : texts) {
        if (HasControlCharacters(s.text(column))) {
            outcome.rowProblems << label + QStringLiteral(": «%1» tiene caracteres de control").arg(QString::fromUtf8(name));
            check.usable = false;
        }
    }
    const double lon = s.number(SampleColumn::CoordX), lat = s.number(SampleColumn::CoordY);
    // A coordinate of exactly 0 counts as unset and is not range-checked. Latitude 95 with
    // longitude -78 is rejected, but latitude 0 with longitude 200 passes.
    if (lon != 0 && lat != 0 && (std::abs(lat) > 90 || std::abs(lon) > 180)) {
        outcome.rowProblems << label + QStringLiteral(": coordenadas fuera de rango (latitud %1, longitud %2)").arg(lat).arg(lon);
        check.usable = false;
    }
    // Stored even when the station is unusable, so later samples of the same station reuse the
    // result without repeating its problems.
    stations.insert(stationId, check);
}

void ArchiveExport::checkSamples()
{
    SampleStationRows s(db, options.filter, MetricFields());
    // next() runs before step(), so only rows actually read are counted. When step() returns
    // false, the loop ends and `stopped` stays set.
    while (s.next() && step()) {
        const qint64 id = s.integer(SampleColumn::SampleId);
        const QString code = s.text(SampleColumn::SampleCode);
        const QString label = QStringLiteral("Muestra %1 (ID %2)").arg(Quoted(code)).arg(id);
        bool usable = true;
        const QDate date = StoredDate(s, SampleColumn::Date);
        if (!date.isValid()) {
            outcome.rowProblems << label + QStringLiteral(": no tiene fecha");
            usable = false;
        }
        for (const auto& [column, name] :
             {std::pair<SampleColumn, const char*>{SampleColumn::SampleCode, "Código de muestra"},
              {SampleColumn::Campaign, "Campaña"}, {SampleColumn::Remarks, "Observaciones"}, {SampleColumn::Author, "Autor"}}) {
            if (HasControlCharacters(s.text(column))) {
                outcome.rowProblems << label + QStringLiteral(": «%1» tiene caracteres de control").arg(QString::fromUtf8(name));
                usable = false;
            }
        }
        // Both the station ID and its code must be non-NULL for the sample to have a station.
        if (s.isNull(SampleColumn::StationId) || s.isNull(SampleColumn::StationCode)) {
            outcome.rowProblems << label + QStringLiteral(": no tiene estación");
            usable = false;
        } else {
            const qint64 station = s.integer(SampleColumn::StationId);
            if (!stations.contains(station))
                checkStation(s, station);
            // A station's problems are listed once, but every sample of that station is left out.
            usable = usable && stations.value(station).usable;
        }
        if (!usable) {
            leftOutSamples.insert(id);
            continue;
        }
        // What the metadata's coverage describes: the samples written.
        if (!coverage.first.isValid() || date < coverage.first)
            coverage.first = date;
        if (!coverage.last.isValid() || date > coverage.last)
            coverage.last = date;
        const qint64 station = s.integer(SampleColumn::StationId);
        // The first usable sample of each station adds its country, if that country is new, and
        // its coordinates to the coverage.
        if (!coveredStations.contains(station)) {
            coveredStations.insert(station);
            const QString country = s.text(SampleColumn::Country).trimmed();
            if (!coverage.countries.contains(country))
                coverage.countries << country;
            const double lon = s.number(SampleColumn::CoordX), lat = s.number(SampleColumn::CoordY);
            // The bounding box comes only from stations with both coordinates non-zero. Longitudes
            // -78.5 and -77.9 give west -78.5 and east -77.9.
            if (lon != 0 && lat != 0) {
                coverage.west = coverage.west ? std::min(*coverage.west, lon) : lon;
                coverage.east = coverage.east ? std::max(*coverage.east, lon) : lon;
                coverage.south = coverage.south ? std::min(*coverage.south, lat) : lat;
                coverage.north = coverage.north ? std::max(*coverage.north, lat) : lat;
            }
        }
        const QString campaign = s.text(SampleColumn::Campaign).trimmed();
        if (!campaign.isEmpty()) {
            // operator[] creates an empty span the first time a key is met. The span's name then
            // keeps that first spelling.
            CampaignSpan& span = campaigns[CampaignKey(campaign)];
            if (span.name.isEmpty())
                span.name = campaign;
            if (!span.first.isValid() || date < span.first)
                span.first = date;
            if (!span.last.isValid() || date > span.last)
                span.last = date;
        }
    }
    // Counts only stations with at least one usable sample.
    coverage.stations = int(coveredStations.size());
}

void ArchiveExport::checkTaxa()
{
    // One entry per taxon used by the filtered lines. `lines` only feeds the messages.
    for (const LineTaxonCount& taxon : LineTaxonCounts(db, options.filter)) {
        const qint64 id = taxon.taxonId;
        const qint64 lines = taxon.lines;
        const QString linesText = lines == 1 ? QStringLiteral("1 línea") : QStringLiteral("%1 líneas").arg(lines);
        // Unlisted and unclassified taxa are reported and not added to `taxa`, so writeOccurrences
        // leaves out all of their lines.
        if (!taxon.listed) {
            outcome.rowProblems << QStringLiteral("Taxón ID %1: no está en la lista de taxones de referencia (%2)").arg(id).arg(linesText);
            continue;
        }
        const std::optional<TaxonClassification> c = ClassifyTaxon(taxon.name, taxon.orderName);
        if (!c) {
            outcome.rowProblems << QStringLiteral("Taxón %1 (ID %2): no tiene clasificación superior (reino, filo, clase) (%3)")
                                       .arg(Quoted(taxon.name))
                                       .arg(id)
                                       .arg(linesText);
            continue;
        }
        std::string bytes;
        // The occurrence row ends with these bytes, so the order of these seven values must match
        // the order of the last seven occurrence columns.
        const QString values[] = {c->scientificName, c->taxonRank, c->kingdom, c->phylum, c->className, c->order, c->family};
        for (const QString& value : values) {
            // A tab goes before every value but the first: seven values, six tabs.
            if (&value != &values[0])
                bytes.push_back('\t');
            AppendClean(bytes, value);
        }
        taxa.insert(id, {QByteArray(bytes.data(), qsizetype(bytes.size())), *c});
    }
}

void ArchiveExport::checkPastedNames()
{
    // Each faulty line is reported and left out on its own. Its sample is still written.
    for (const PastedNameFault& fault : PastedNameFaults(db, options.filter)) {
        outcome.rowProblems << QStringLiteral("Línea ID %1 de la muestra %2 (ID %3): el nombre pegado tiene caracteres de control")
                                   .arg(fault.lineId)
                                   .arg(Quoted(fault.sampleCode))
                                   .arg(fault.sampleId);
        leftOutLines.insert(fault.lineId);
    }
}

bool ArchiveExport::writeEvents(ZipWriter& zip)
{
    // The header line goes first, straight to the zip, before any rows are buffered.
    if (!zip.beginEntry(EventFile().location) || !zip.write(HeaderLine(EventFile())))
        return false;
    EntryBuffer out(zip);
    std::string& row = out.row();
    // The campaigns first: the parents of their samples.
    for (auto it = campaigns.begin(); it != campaigns.end(); ++it) {
        int at = 0;
        row += prefix;
        row += "campana:";
        // The ID is the first 16 hex digits (64 bits) of the SHA-1 of the case-folded name. The
        // same computation in the sample rows makes each sample's parent ID match its campaign.
        row += QCryptographicHash::hash(it.key().toUtf8(), QCryptographicHash::Sha1).toHex().left(16).toStdString();
        TabTo(row, at, EventColumn::EventType);
        row += "Survey";
        TabTo(row, at, EventColumn::FieldNumber);
        AppendClean(row, it->name);
        TabTo(row, at, EventColumn::EventDate);
        // A campaign spanning several days writes a range such as "2021-03-01/2021-04-15". A
        // single day writes just that date.
        row += it->first.toString(Qt::ISODate).toStdString();
        if (it->last != it->first) {
            row += '/';
            row += it->last.toString(Qt::ISODate).toStdString();
        }
        TabTo(row, at, EventColumn::SamplingProtocol);
        AppendClean(row, QByteArrayView(samplingProtocol));
        // Pads the remaining columns, so every row has EventColumn::Count columns, that is Count -
        // 1 tabs.
        TabTo(row, at, EventColumn::Count - 1);
        ++outcome.campaigns;
        if (!out.endRow())
            return false;
    }
    // Reads the same filtered samples again. The left-out set from checkSamples decides which of
    // them are written.
    SampleStationRows s(db, options.filter, MetricFields());
    while (s.next()) {
        // step() comes before the left-out test, so left-out samples still advance the progress,
        // which expects three passes over every sample.
        if (!step())
            return false;
        const qint64 id = s.integer(SampleColumn::SampleId);
        if (leftOutSamples.contains(id))
            continue;
        int at = 0;
        row += prefix;
        row += "muestra:";
        AppendInteger(row, id);
        TabTo(row, at, EventColumn::EventType);
        row += "Sample";
        TabTo(row, at, EventColumn::ParentEventID);
        // A sample with no campaign leaves parentEventID empty.
        if (const QString campaign = s.text(SampleColumn::Campaign).trimmed(); !campaign.isEmpty()) {
            row += prefix;
            row += "campana:";
            row += QCryptographicHash::hash(CampaignKey(campaign).toUtf8(), QCryptographicHash::Sha1).toHex().left(16).toStdString();
        }
        TabTo(row, at, EventColumn::FieldNumber);
        AppendClean(row, s.utf8(SampleColumn::SampleCode));
        TabTo(row, at, EventColumn::EventDate);
        // The date is valid here, because samples without a date are in leftOutSamples.
        row += StoredDate(s, SampleColumn::Date).toString(Qt::ISODate).toStdString();
        TabTo(row, at, EventColumn::SamplingProtocol);
        AppendClean(row, QByteArrayView(samplingProtocol));
        // Individuals per square metre: each quantity is that of one square metre.
        if (!s.isNull(SampleColumn::Quantification) && s.integer(SampleColumn::Quantification) == 3) {
            TabTo(row, at, EventColumn::SampleSizeValue);
            row += "1";
            TabTo(row, at, EventColumn::SampleSizeUnit);
            row += "square metre";
        }
        TabTo(row, at, EventColumn::Habitat);
        const QString vegetation = s.text(SampleColumn::VegetationType);
        // Any other vegetation code leaves the habitat column empty.
        if (vegetation == QLatin1String("B"))
            row += "Bosque";
        else if (vegetation == QLatin1String("P"))
            row += "Páramo";
        TabTo(row, at, EventColumn::EventRemarks);
        AppendClean(row, s.utf8(SampleColumn::Remarks));
        TabTo(row, at, EventColumn::LocationID);
        row += prefix;
        row += "estacion:";
        AppendInteger(row, s.integer(SampleColumn::StationId));
        TabTo(row, at, EventColumn::Country);
        AppendClean(row, s.text(SampleColumn::Country).trimmed());
        TabTo(row, at, EventColumn::CountryCode);
        // The country code comes from the station check, not from the database row.
        row += stations.value(s.integer(SampleColumn::StationId)).countryCode.toStdString();
        TabTo(row, at, EventColumn::StateProvince);
        AppendClean(row, s.utf8(SampleColumn::Province));
        TabTo(row, at, EventColumn::Locality);
        // A blank locality falls back to the station's name.
        AppendClean(row, s.text(SampleColumn::Locality).trimmed().isEmpty() ? s.utf8(SampleColumn::StationName)
                                                                            : s.utf8(SampleColumn::Locality));
        TabTo(row, at, EventColumn::WaterBody);
        AppendClean(row, s.utf8(SampleColumn::River));
        // An altitude of 0 is one never typed (a new station's numbers start at 0).
        if (!s.isNull(SampleColumn::Altitude) && s.number(SampleColumn::Altitude) != 0) {
            TabTo(row, at, EventColumn::MinimumElevation);
            AppendNumber(row, s.number(SampleColumn::Altitude));
            TabTo(row, at, EventColumn::MaximumElevation);
            AppendNumber(row, s.number(SampleColumn::Altitude));
        }
        // A station not located (a coordinate NULL or exactly 0) is an event without a
        // place on the map.
        const double lon = s.number(SampleColumn::CoordX), lat = s.number(SampleColumn::CoordY);
        // A NULL or zero coordinate leaves latitude, longitude, datum and uncertainty empty.
        if (!s.isNull(SampleColumn::CoordX) && !s.isNull(SampleColumn::CoordY) && lon != 0 && lat != 0) {
            TabTo(row, at, EventColumn::DecimalLatitude);
            AppendNumber(row, lat);
            TabTo(row, at, EventColumn::DecimalLongitude);
            AppendNumber(row, lon);
            TabTo(row, at, EventColumn::GeodeticDatum);
            row += "WGS84";
            TabTo(row, at, EventColumn::CoordinateUncertainty);
            row += coordinateUncertainty.toStdString();
        }
        TabTo(row, at, EventColumn::Count - 1);
        ++outcome.events;
        if (!out.endRow())
            return false;
    }
    // Writes the rows still in the buffer, below the 1 MiB threshold.
    return out.flush();
}

bool ArchiveExport::writeOccurrences(ZipWriter& zip)
{
    if (!zip.beginEntry(OccurrenceFile().location) || !zip.write(HeaderLine(OccurrenceFile())))
        return false;
    EntryBuffer out(zip);
    std::string& row = out.row();
    using Column = LineOccurrenceColumn;
    LineOccurrenceRows s(db, options.filter);
    while (s.next()) {
        if (!step())
            return false;
        const qint64 id = s.integer(Column::LineId);
        const qint64 sample = s.integer(Column::SampleId);
        const qint64 taxon = s.isNull(Column::TaxonId) ? 0 : s.integer(Column::TaxonId);
        const auto classified = taxa.constFind(taxon);
        // A line is left out when its sample is left out, when its taxon is not classified, or
        // when its pasted name was faulty. Each such line counts once.
        if (leftOutSamples.contains(sample) || classified == taxa.constEnd() || leftOutLines.contains(id)) {
            ++outcome.leftOutOccurrences;
            continue;
        }
        // Records the taxon only when its line is actually written.
        writtenTaxa.insert(taxon);
        int at = 0;
        row += prefix;
        row += "muestra:";
        AppendInteger(row, sample);
        TabTo(row, at, OccurrenceColumn::OccurrenceID);
        row += prefix;
        row += "linea:";
        AppendInteger(row, id);
        TabTo(row, at, OccurrenceColumn::BasisOfRecord);
        row += BasisOfRecord;
        TabTo(row, at, OccurrenceColumn::RecordedBy);
        AppendClean(row, s.utf8(Column::Author));
        // A NULL quantification becomes -1, which matches no quantity type.
        const qint64 type = s.isNull(Column::Quantification) ? -1 : s.integer(Column::Quantification);
        const double quantity = s.number(Column::Quantity);
        TabTo(row, at, OccurrenceColumn::OrganismQuantity);
        // Types 1, 2 and 3 get a quantity type. Any other type, such as presence and absence, gets
        // nullptr, and no quantity is written.
        const char* quantityType = type == 1 ? "abundance class (1-5)"
                                   : type == 2 ? "% of individuals"
                                   : type == 3 ? "individuals per square metre"
                                               : nullptr;
        // Presence and absence has no quantity beyond the status.
        if (quantityType && !s.isNull(Column::Quantity)) {
            AppendNumber(row, quantity);
            TabTo(row, at, OccurrenceColumn::OrganismQuantityType);
            row += quantityType;
        }
        TabTo(row, at, OccurrenceColumn::OccurrenceStatus);
        // The status depends only on the quantity: 2.5 writes "present", and 0 or a negative
        // number writes "absent".
        row += quantity > 0 ? "present" : "absent";
        TabTo(row, at, OccurrenceColumn::VerbatimIdentification);
        AppendClean(row, s.utf8(Column::PastedName));
        TabTo(row, at, OccurrenceColumn::ScientificName);
        // The classification columns end the row, so no padding to Count - 1 follows.
        row.append(classified->bytes.constData(), size_t(classified->bytes.size()));
        ++outcome.occurrences;
        if (!out.endRow())
            return false;
    }
    return out.flush();
}

bool ArchiveExport::writeMeasurements(ZipWriter& zip)
{
    if (!zip.beginEntry(MeasurementFile().location) || !zip.write(HeaderLine(MeasurementFile())))
        return false;
    EntryBuffer out(zip);
    std::string& row = out.row();
    // Writes one measurement row of six tab-separated fields: the sample's event ID, a measurement
    // ID of that event ID followed by the field, the type, the value, the unit and the method. It
    // returns false when the zip write fails.
    const auto add = [&](qint64 sample, const QString& field, const QString& type, const std::string& value,
                         const char* unit, const char* method) {
        row += prefix;
        row += "muestra:";
        AppendInteger(row, sample);
        row += '\t';
        row += prefix;
        row += "muestra:";
        AppendInteger(row, sample);
        row += ':';
        row += field.toStdString();
        row += '\t';
        AppendClean(row, type);
        row += '\t';
        row += value;
        row += '\t';
        row += unit;
        row += '\t';
        row += method;
        ++outcome.measurements;
        return out.endRow();
    };
    SampleStationRows s(db, options.filter, MetricFields());
    while (s.next()) {
        if (!step())
            return false;
        const qint64 id = s.integer(SampleColumn::SampleId);
        if (leftOutSamples.contains(id))
            continue;
        // NULL metrics produce no row, so a sample can have fewer measurements than
        // MetricRowCount.
        for (int i = 0; i < MetricRowCount; ++i) {
            if (s.isNull(SampleStationRows::resultColumn(i)))
                continue;
            const MetricRowInfo& metric = MetricRows()[size_t(i)];
            const MeasurementInfo* info = MeasurementInfoOf(metric.resultField);
            std::string value;
            AppendNumber(value, s.number(SampleStationRows::resultColumn(i)));
            // Fields missing from MeasurementInfos get an empty unit and method.
            if (!add(id, metric.resultField, metric.caption, value, info ? info->unit : "", info ? info->method : ""))
                return false;
        }
        // StoredIndexVariant chooses from which of the two index columns is non-NULL. With no
        // variant, the sample gets no IMEERA rows.
        const std::optional<VegetationType> variant = StoredIndexVariant(!s.isNull(SampleColumn::ForestIndex), !s.isNull(SampleColumn::ParamoIndex));
        if (!variant)
            continue;
        const bool forest = *variant == VegetationType::Forest;
        const double index = s.number(forest ? SampleColumn::ForestIndex : SampleColumn::ParamoIndex);
        const QString name = forest ? QStringLiteral("IMEERA-B") : QStringLiteral("IMEERA-P");
        std::string value;
        AppendNumber(value, index);
        if (!add(id, forest ? QStringLiteral("R_IMEERA_B") : QStringLiteral("R_IMEERA_P"), name, value, "", ImeeraMethod))
            return false;
        std::string word;
        // Each sample with a variant gets two rows: the index value and the quality class word
        // that ClassifyIndex gives for it.
        AppendClean(word, ClassifyIndex(*variant, index).classWord);
        if (!add(id, forest ? QStringLiteral("ClaseIMEERA_B") : QStringLiteral("ClaseIMEERA_P"),
                 QStringLiteral("Clase de calidad ") + name, word, "", ImeeraMethod))
            return false;
    }
    return out.flush();
}

QByteArray ArchiveExport::emlXml() const
{
    // A copy, because emlXml is const and adds the taxa to the coverage.
    DatasetCoverage c = coverage;
    // The QMap keeps one classification per scientific name, the last inserted, sorted by name.
    QMap<QString, TaxonClassification> byName; // each published name once, in order
    for (qint64 id : writtenTaxa) {
        const TaxonClassification& t = taxa.value(id).classification;
        byName.insert(t.scientificName, t);
    }
    c.taxa = byName.values();
    // The current date is passed to EmlXml with the metadata and coverage.
    return EmlXml(metadata, c, QDate::currentDate());
}

DarwinCoreOutcome ArchiveExport::run(const QString& path)
{
    try {
        // Writes a new identifier to the database when none is stored, so this may be the export's
        // only write to it.
        const QString identifier = EnsureDatasetIdentifier(db);
        metadata = ReadPublicationMetadata(db);
        metadata.insert(MetadataKey::Identifier, identifier);
        if (metadata.value(MetadataKey::Language).trimmed().isEmpty())
            metadata.insert(MetadataKey::Language, DefaultMetadataLanguage);
        outcome.metadataProblems = MetadataProblems(metadata);
        prefix = identifier.toStdString() + ":";
        // The total is counted only when progress is reported: three passes over the samples
        // (check, events, measurements) plus one per line.
        if (counter.progress) {
            const qint64 samples = ExportRows(db, ExportTable::Results, options.filter).count();
            counter.total = 3 * samples + ExportRows(db, ExportTable::Lines, options.filter).count();
        }
        samplingProtocol = metadata.value(MetadataKey::SamplingMethod).simplified().toUtf8();
        coordinateUncertainty = metadata.value(MetadataKey::CoordinateUncertainty).trimmed().toUtf8();

        checkSamples();
        // When the sample check was stopped, the taxon and pasted-name checks are skipped.
        if (!stopped) {
            checkTaxa();
            checkPastedNames();
        }
    } catch (const DatabaseError& e) {
        outcome.error = e.message();
        return outcome;
    }
    if (stopped) {
        outcome.cancelled = true;
        return outcome;
    }
    // Set before the early returns, so callers see it even when the export is refused for row
    // problems.
    outcome.leftOutEvents = leftOutSamples.size();
    // Metadata problems always stop the export, `anyway` or not.
    if (!outcome.metadataProblems.isEmpty()) {
        outcome.error = QStringLiteral("faltan datos de los metadatos del conjunto de datos");
        return outcome;
    }
    // Row problems stop the export unless `anyway` is set. With it, the faulty rows stay left out.
    if (!outcome.rowProblems.isEmpty() && !options.anyway) {
        outcome.error = QStringLiteral("hay datos que no se pueden publicar");
        return outcome;
    }

    // The archive is written to the PendingFile's temporary path and only renamed to `path` by
    // commit().
    PendingFile file(path);
    if (!file.create()) {
        outcome.error = file.error();
        return outcome;
    }
    ZipWriter zip;
    bool written = false;
    try {
        // The && chain stops at the first failure, so later entries are not begun once one write
        // fails or the progress is stopped.
        written = zip.open(file.temporaryPath()) && zip.beginEntry(QStringLiteral("meta.xml")) && zip.write(MetaXml())
                  && writeEvents(zip) && writeOccurrences(zip) && writeMeasurements(zip)
                  && zip.beginEntry(QStringLiteral("eml.xml")) && zip.write(emlXml());
        // close() is attempted even after a failure, and a failed close also makes `written`
        // false.
        written = zip.close() && written;
    } catch (const DatabaseError& e) {
        // Closes the zip and drops the temporary file before reporting the database error.
        zip.close();
        file.discard();
        outcome.error = e.message();
        return outcome;
    }
    // A stop during writing, or a false result from counter.finish() after a complete write,
    // discards the file as cancelled.
    if (stopped || (written && !counter.finish())) {
        file.discard();
        outcome.cancelled = true;
        return outcome;
    }
    // An archive without sample events is discarded even when fully written. This case is reported
    // before any write failure.
    if (outcome.events == 0) {
        file.discard();
        outcome.error = QStringLiteral("no hay muestras que exportar");
        return outcome;
    }
    if (!written) {
        // The zip's own error number is passed on when it has one, otherwise a generic message.
        if (zip.errorNumber())
            file.fail(zip.errorNumber());
        else
            file.fail(QStringLiteral("no se pudo escribir el archivo zip"));
        file.discard();
        outcome.error = file.error();
        return outcome;
    }
    // Only a successful commit makes the archive appear at `path`.
    if (!file.commit()) {
        outcome.error = file.error();
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace

QString EnsureDatasetIdentifier(const Database& db)
{
    // A blank or whitespace-only identifier counts as none, and a new UUID without braces is
    // stored.
    QString identifier = ReadPublicationMetadata(db).value(MetadataKey::Identifier).trimmed();
    if (identifier.isEmpty()) {
        identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
        WritePublicationMetadata(db, {{MetadataKey::Identifier, identifier}});
    }
    return identifier;
}

DarwinCoreOutcome ExportDarwinCoreArchive(const Database& db, const QString& path, const DarwinCoreOptions& options,
                                          const ExportProgress& progress)
{
    // A temporary ArchiveExport serves one run, so no check state carries over between exports.
    return ArchiveExport(db, options, progress).run(path);
}
