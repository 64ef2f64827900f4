/*
 * Describes the columns of the archive's three tab-separated files and writes the meta.xml that
 * declares them. EventFile, OccurrenceFile and MeasurementFile each return a function-local static
 * term list, built on the first call and shared by every caller after it. HeaderLine turns a list
 * into the file's header line, and MetaXml turns the same lists into field declarations through
 * WriteFile. Because both read the one list, a column's position in the header and its index in
 * meta.xml always agree, and both must follow the column enums of the header file.
 */
#include "export/DarwinCoreTerms.h"

#include <QXmlStreamWriter>

namespace {

QString Dwc(const char* name)
{
    // Prefixes a bare term name with the Darwin Core terms namespace URI, so "eventID" becomes
    // that URI followed by "eventID".
    return QStringLiteral("http://rs.tdwg.org/dwc/terms/") + QString::fromLatin1(name);
}

QString TermName(const QString& uri)
{
    // Keeps the text after the last slash, so a full term URI ending in "/eventDate" gives
    // "eventDate"; a string with no slash comes back whole.
    return uri.section(QLatin1Char('/'), -1);
}

void WriteFile(QXmlStreamWriter& xml, const DarwinCoreFile& file, bool core)
{
    // The event file is the core and its column 0 is declared as "id"; the other files are
    // extensions, whose column 0 is "coreid", the event each row belongs to.
    xml.writeStartElement(core ? QStringLiteral("core") : QStringLiteral("extension"));
    xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("UTF-8"));
    xml.writeAttribute(QStringLiteral("fieldsTerminatedBy"), QStringLiteral("\\t"));
    xml.writeAttribute(QStringLiteral("linesTerminatedBy"), QStringLiteral("\\n"));
    // Values are never quoted: a tab or line break inside one is replaced instead.
    xml.writeAttribute(QStringLiteral("fieldsEnclosedBy"), QString());
    xml.writeAttribute(QStringLiteral("ignoreHeaderLines"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("rowType"), file.rowType);
    xml.writeStartElement(QStringLiteral("files"));
    xml.writeTextElement(QStringLiteral("location"), file.location);
    xml.writeEndElement();
    xml.writeEmptyElement(core ? QStringLiteral("id") : QStringLiteral("coreid"));
    xml.writeAttribute(QStringLiteral("index"), QStringLiteral("0"));
    for (int i = 0; i < file.terms.size(); ++i) {
        // A column with an empty term gets no field element and is declared only through coreid.
        // The index is still i, so later columns keep their positions: measurementID stays at
        // index 1.
        if (file.terms[i].isEmpty())
            continue;
        xml.writeEmptyElement(QStringLiteral("field"));
        xml.writeAttribute(QStringLiteral("index"), QString::number(i));
        xml.writeAttribute(QStringLiteral("term"), file.terms[i]);
    }
    xml.writeEndElement();
}

} // namespace

const DarwinCoreFile& EventFile()
{
    // The term order must match EventColumn, since rows are written by those enum values.
    static const DarwinCoreFile file{
        QStringLiteral("event.txt"),
        Dwc("Event"),
        {Dwc("eventID"), Dwc("eventType"), Dwc("parentEventID"), Dwc("fieldNumber"), Dwc("eventDate"),
         Dwc("samplingProtocol"), Dwc("sampleSizeValue"), Dwc("sampleSizeUnit"), Dwc("habitat"), Dwc("eventRemarks"),
         Dwc("locationID"), Dwc("country"), Dwc("countryCode"), Dwc("stateProvince"), Dwc("locality"),
         Dwc("waterBody"), Dwc("minimumElevationInMeters"), Dwc("maximumElevationInMeters"), Dwc("decimalLatitude"),
         Dwc("decimalLongitude"), Dwc("geodeticDatum"), Dwc("coordinateUncertaintyInMeters")}};
    return file;
}

const DarwinCoreFile& OccurrenceFile()
{
    static const DarwinCoreFile file{
        QStringLiteral("occurrence.txt"),
        Dwc("Occurrence"),
        {Dwc("eventID"), Dwc("occurrenceID"), Dwc("basisOfRecord"), Dwc("recordedBy"), Dwc("organismQuantity"),
         Dwc("organismQuantityType"), Dwc("occurrenceStatus"), Dwc("verbatimIdentification"), Dwc("scientificName"),
         Dwc("taxonRank"), Dwc("kingdom"), Dwc("phylum"), Dwc("class"), Dwc("order"), Dwc("family")}};
    return file;
}

const DarwinCoreFile& MeasurementFile()
{
    // The measurement list has no term for the event's id: the column is the core id alone.
    static const DarwinCoreFile file{QStringLiteral("measurementorfact.txt"),
                                     Dwc("MeasurementOrFact"),
                                     {QString(), Dwc("measurementID"), Dwc("measurementType"), Dwc("measurementValue"),
                                      Dwc("measurementUnit"), Dwc("measurementMethod")}};
    return file;
}

QByteArray HeaderLine(const DarwinCoreFile& file)
{
    QStringList names;
    for (const QString& term : file.terms)
        names << (term.isEmpty() ? QStringLiteral("eventID") : TermName(term));
    // Tabs, one line feed and UTF-8, matching the fieldsTerminatedBy, linesTerminatedBy and
    // encoding attributes that WriteFile declares.
    return names.join(QLatin1Char('\t')).toUtf8() + '\n';
}

QByteArray MetaXml()
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("archive"));
    xml.writeDefaultNamespace(QStringLiteral("http://rs.tdwg.org/dwc/text/"));
    xml.writeAttribute(QStringLiteral("metadata"), QStringLiteral("eml.xml"));
    // The event file is written as the core, and the two files after it are extensions pointing to
    // it.
    WriteFile(xml, EventFile(), true);
    WriteFile(xml, OccurrenceFile(), false);
    WriteFile(xml, MeasurementFile(), false);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}
