/*
 * Writes the archive's eml.xml from the user's metadata map, the coverage computed from the
 * exported rows and a publication date. EmlXml drives one QXmlStreamWriter through the document in
 * a fixed order, with small helpers doing the parts. Value trims each map entry, WritePara splits
 * typed text into para elements, and WriteAgent writes a person or organisation. WriteCoverage
 * writes the bounding box, date range and taxa. EmlXml leaves out optional parts whose values are
 * empty, but it does not itself check required items; those are expected to have passed
 * MetadataProblems.
 */
#include "export/EmlDocument.h"

#include "export/DatasetMetadata.h"

#include <QXmlStreamWriter>

namespace {

// The way the program computes what the measurements hold, with the works it follows.
const QString IndexMethod = QStringLiteral(
    "Métricas biológicas e índice multimétrico IMEERA (variante B de bosque o P de páramo según la formación "
    "vegetal de la estación) calculados con HIDROVAL a partir de la lista de taxones de cada muestra: abundancia, "
    "riqueza, grupos tróficos, taxones tolerantes, intolerantes y EPT, ABI, Shannon-Wiener (logaritmo natural), "
    "Margalef y equitatividad de Pielou. IMEERA: Villamarín, C., Rieradevall, M., Paul, M.J., Barbour, M.T. & Prat, "
    "N. (2013). A tool to assess the ecological condition of tropical high Andean streams in Ecuador and Peru: the "
    "IMEERA index. Ecological Indicators 29: 79-92. ABI: Ríos-Touma, B., Acosta, R. & Prat, N. (2014). The Andean "
    "Biotic Index (ABI): revised tolerance to pollution values for macroinvertebrate families and index performance "
    "evaluation. Revista de Biología Tropical 62 (Suppl. 2): 249-273.");

QString Value(const QMap<QString, QString>& m, const QString& key)
{
    // A missing key yields an empty QString, so an absent item and a blank one look the same to
    // every caller.
    return m.value(key).trimmed();
}

void WritePara(QXmlStreamWriter& xml, const QString& text)
{
    // One paragraph per paragraph the user typed.
    const QStringList paragraphs = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& p : paragraphs) {
        // A line of only spaces survives SkipEmptyParts, so it is dropped here; each kept
        // paragraph is written trimmed.
        if (!p.trimmed().isEmpty())
            xml.writeTextElement(QStringLiteral("para"), p.trimmed());
    }
}

void WriteAgent(QXmlStreamWriter& xml, const QString& element, const QString& given, const QString& surname,
                const QString& organization, const QString& email)
{
    xml.writeStartElement(element);
    // individualName is written only when there is a surname, so a given name without a surname is
    // left out. An agent with no parts at all is written as an empty element.
    if (!surname.isEmpty()) {
        xml.writeStartElement(QStringLiteral("individualName"));
        if (!given.isEmpty())
            xml.writeTextElement(QStringLiteral("givenName"), given);
        xml.writeTextElement(QStringLiteral("surName"), surname);
        xml.writeEndElement();
    }
    if (!organization.isEmpty())
        xml.writeTextElement(QStringLiteral("organizationName"), organization);
    if (!email.isEmpty())
        xml.writeTextElement(QStringLiteral("electronicMailAddress"), email);
    xml.writeEndElement();
}

QString Decimal(double value)
{
    // Uses fixed notation with six decimals and a dot whatever the locale, so -78.5 becomes
    // "-78.500000".
    return QString::number(value, 'f', 6);
}

void WriteDate(QXmlStreamWriter& xml, const QString& element, const QDate& date)
{
    xml.writeStartElement(element);
    xml.writeTextElement(QStringLiteral("calendarDate"), date.toString(Qt::ISODate));
    xml.writeEndElement();
}

void WriteCoverage(QXmlStreamWriter& xml, const DatasetCoverage& c)
{
    // Every part of the coverage must be there, or none.
    if (!c.west || !c.first.isValid() || c.taxa.isEmpty())
        return;
    xml.writeStartElement(QStringLiteral("coverage"));
    xml.writeStartElement(QStringLiteral("geographicCoverage"));
    // The singular is used for exactly one station. Three stations in two countries A and B give
    // "3 estaciones de muestreo en A, B".
    QString where = c.stations == 1 ? QStringLiteral("1 estación de muestreo")
                                    : QStringLiteral("%1 estaciones de muestreo").arg(c.stations);
    if (!c.countries.isEmpty())
        where += QStringLiteral(" en ") + c.countries.join(QStringLiteral(", "));
    xml.writeTextElement(QStringLiteral("geographicDescription"), where);
    xml.writeStartElement(QStringLiteral("boundingCoordinates"));
    xml.writeTextElement(QStringLiteral("westBoundingCoordinate"), Decimal(*c.west));
    xml.writeTextElement(QStringLiteral("eastBoundingCoordinate"), Decimal(*c.east));
    xml.writeTextElement(QStringLiteral("northBoundingCoordinate"), Decimal(*c.north));
    xml.writeTextElement(QStringLiteral("southBoundingCoordinate"), Decimal(*c.south));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("temporalCoverage"));
    xml.writeStartElement(QStringLiteral("rangeOfDates"));
    WriteDate(xml, QStringLiteral("beginDate"), c.first);
    WriteDate(xml, QStringLiteral("endDate"), c.last);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("taxonomicCoverage"));
    // A fixed general description, followed by one classification per taxon in the order of the
    // taxa list.
    xml.writeTextElement(QStringLiteral("generalTaxonomicCoverage"), QStringLiteral("Macroinvertebrados bentónicos"));
    for (const TaxonClassification& t : c.taxa) {
        xml.writeStartElement(QStringLiteral("taxonomicClassification"));
        xml.writeTextElement(QStringLiteral("taxonRankName"), t.taxonRank);
        xml.writeTextElement(QStringLiteral("taxonRankValue"), t.scientificName);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

QByteArray EmlXml(const QMap<QString, QString>& m, const DatasetCoverage& coverage, const QDate& published)
{
    using namespace MetadataKey;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Only the root element is qualified with the eml prefix; the dataset and everything below it
    // are written without a namespace.
    const QString eml = QStringLiteral("https://eml.ecoinformatics.org/eml-2.2.0");
    xml.writeNamespace(eml, QStringLiteral("eml"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    xml.writeStartElement(eml, QStringLiteral("eml"));
    xml.writeAttribute(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("schemaLocation"),
                       QStringLiteral("https://eml.ecoinformatics.org/eml-2.2.0 "
                                      "http://rs.gbif.org/schema/eml-gbif-profile/1.3/eml.xsd"));
    // Both packageId and alternateIdentifier come from the identifier, and both are empty when the
    // map lacks it.
    xml.writeAttribute(QStringLiteral("packageId"), Value(m, Identifier));
    xml.writeAttribute(QStringLiteral("system"), QStringLiteral("http://gbif.org"));
    xml.writeAttribute(QStringLiteral("scope"), QStringLiteral("system"));
    // The language falls back to DefaultMetadataLanguage. The result is used for the root's
    // xml:lang, the title's xml:lang and the language element.
    const QString language = Value(m, Language).isEmpty() ? DefaultMetadataLanguage : Value(m, Language);
    xml.writeAttribute(QStringLiteral("xml:lang"), language);

    xml.writeStartElement(QStringLiteral("dataset"));
    xml.writeTextElement(QStringLiteral("alternateIdentifier"), Value(m, Identifier));
    xml.writeStartElement(QStringLiteral("title"));
    xml.writeAttribute(QStringLiteral("xml:lang"), language);
    xml.writeCharacters(Value(m, Title));
    xml.writeEndElement();
    WriteAgent(xml, QStringLiteral("creator"), Value(m, CreatorGivenName), Value(m, CreatorSurname),
               Value(m, CreatorOrganization), Value(m, CreatorEmail));
    // The contact, when one is given, also answers for the metadata; else the creator.
    const bool ownContact = !Value(m, ContactSurname).isEmpty();
    const auto writeContact = [&](const QString& element) {
        if (ownContact)
            WriteAgent(xml, element, Value(m, ContactGivenName), Value(m, ContactSurname), QString(),
                       Value(m, ContactEmail));
        else
            WriteAgent(xml, element, Value(m, CreatorGivenName), Value(m, CreatorSurname),
                       Value(m, CreatorOrganization), Value(m, CreatorEmail));
    };
    writeContact(QStringLiteral("metadataProvider"));
    xml.writeTextElement(QStringLiteral("pubDate"), published.toString(Qt::ISODate));
    xml.writeTextElement(QStringLiteral("language"), language);
    xml.writeStartElement(QStringLiteral("abstract"));
    WritePara(xml, Value(m, Abstract));
    xml.writeEndElement();

    // A licence that is not among the accepted ones, or an empty licence, leaves
    // intellectualRights out entirely. LicenceOf trims and ignores case, so a stored "cc0-1.0"
    // still matches. The sentence around the link is fixed English text.
    if (const std::optional<LicenceInfo> licence = LicenceOf(Value(m, Licence))) {
        xml.writeStartElement(QStringLiteral("intellectualRights"));
        xml.writeStartElement(QStringLiteral("para"));
        xml.writeCharacters(QStringLiteral("This work is licensed under a "));
        xml.writeStartElement(QStringLiteral("ulink"));
        xml.writeAttribute(QStringLiteral("url"), licence->url);
        xml.writeTextElement(QStringLiteral("citetitle"), licence->name + QStringLiteral(" License"));
        xml.writeEndElement();
        xml.writeCharacters(QStringLiteral("."));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // The dataset's children follow the schema's sequence: coverage after the rights and before
    // contact, then publisher and methods. Moving a block can make the document invalid.
    WriteCoverage(xml, coverage);
    writeContact(QStringLiteral("contact"));
    // The publisher is written as an organisation name only.
    WriteAgent(xml, QStringLiteral("publisher"), QString(), QString(), Value(m, Publisher), QString());

    xml.writeStartElement(QStringLiteral("methods"));
    xml.writeStartElement(QStringLiteral("methodStep"));
    xml.writeStartElement(QStringLiteral("description"));
    WritePara(xml, Value(m, SamplingMethod));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("methodStep"));
    xml.writeStartElement(QStringLiteral("description"));
    // The second method step is always the fixed IndexMethod text, which has no line breaks and so
    // becomes one paragraph.
    WritePara(xml, IndexMethod);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("sampling"));
    xml.writeStartElement(QStringLiteral("studyExtent"));
    xml.writeStartElement(QStringLiteral("description"));
    QString extent = Value(m, StudyExtent);
    // When the user gives no study extent, it is built from the coverage, for example "2
    // estaciones de muestreo en A, de <first> a <last>.". Without a valid first date, the date
    // part is omitted, and in that case WriteCoverage has written nothing either.
    if (extent.isEmpty()) {
        extent = coverage.stations == 1 ? QStringLiteral("1 estación de muestreo")
                                        : QStringLiteral("%1 estaciones de muestreo").arg(coverage.stations);
        if (!coverage.countries.isEmpty())
            extent += QStringLiteral(" en ") + coverage.countries.join(QStringLiteral(", "));
        if (coverage.first.isValid())
            extent += QStringLiteral(", de %1 a %2").arg(coverage.first.toString(Qt::ISODate), coverage.last.toString(Qt::ISODate));
        extent += QLatin1Char('.');
    }
    WritePara(xml, extent);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("samplingDescription"));
    // Makes a single paragraph: line feeds become spaces and simplified collapses any remaining
    // whitespace runs, so "A\r\nB" becomes "A B".
    xml.writeTextElement(QStringLiteral("para"), QString(Value(m, SamplingMethod)).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified());
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement(); // methods

    xml.writeEndElement(); // dataset
    xml.writeEndElement(); // eml
    xml.writeEndDocument();
    return bytes;
}
