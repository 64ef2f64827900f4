/*
 * Lists, checks and reads the metadata items a user gives for the dataset's eml.xml. MetadataItems
 * and AcceptedLicences are static tables built on the first call. MetadataProblems walks the item
 * table and reports missing required values and control characters, then checks the licence
 * through LicenceOf and the coordinate uncertainty as a positive number. ReadMetadataFile loads a
 * JSON object into the same key-to-text map and accepts only the table's keys plus the identifier.
 * Its result is therefore in the form MetadataProblems and EmlXml expect.
 */
#include "export/DatasetMetadata.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

const QList<MetadataItemInfo>& MetadataItems()
{
    using namespace MetadataKey;
    // Each entry holds the key, the Spanish label, whether the item is required, and whether it is
    // multi-line. The list's order is the order in which problems are reported.
    static const QList<MetadataItemInfo> items = {
        {Title, QStringLiteral("Título"), true, false},
        {Abstract, QStringLiteral("Resumen"), true, true},
        {CreatorGivenName, QStringLiteral("Nombre del autor"), false, false},
        {CreatorSurname, QStringLiteral("Apellidos del autor"), true, false},
        {CreatorOrganization, QStringLiteral("Institución del autor"), false, false},
        {CreatorEmail, QStringLiteral("Correo del autor"), true, false},
        {ContactGivenName, QStringLiteral("Nombre del contacto"), false, false},
        {ContactSurname, QStringLiteral("Apellidos del contacto"), false, false},
        {ContactEmail, QStringLiteral("Correo del contacto"), false, false},
        {Publisher, QStringLiteral("Institución que publica"), true, false},
        {Licence, QStringLiteral("Licencia"), true, false},
        {Language, QStringLiteral("Idioma"), true, false},
        {SamplingMethod, QStringLiteral("Método de muestreo"), true, true},
        {StudyExtent, QStringLiteral("Área de estudio"), false, true},
        {CoordinateUncertainty, QStringLiteral("Incertidumbre de las coordenadas (m)"), false, false},
    };
    return items;
}

const QList<LicenceInfo>& AcceptedLicences()
{
    static const QList<LicenceInfo> licences = {
        {QStringLiteral("CC0-1.0"), QStringLiteral("Public Domain (CC0 1.0)"),
         QStringLiteral("http://creativecommons.org/publicdomain/zero/1.0/legalcode")},
        {QStringLiteral("CC-BY-4.0"), QStringLiteral("Creative Commons Attribution (CC-BY) 4.0"),
         QStringLiteral("http://creativecommons.org/licenses/by/4.0/legalcode")},
        {QStringLiteral("CC-BY-NC-4.0"), QStringLiteral("Creative Commons Attribution Non Commercial (CC-BY-NC) 4.0"),
         QStringLiteral("http://creativecommons.org/licenses/by-nc/4.0/legalcode")},
    };
    return licences;
}

std::optional<LicenceInfo> LicenceOf(const QString& code)
{
    for (const LicenceInfo& l : AcceptedLicences()) {
        // The code is trimmed and compared without case, so " cc-by-4.0 " matches. The table's own
        // entry is returned, carrying the canonical code, name and URL.
        if (l.code.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return l;
    }
    return std::nullopt;
}

bool HasControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Flags code units below 0x20 other than tab, line feed and carriage return, and also
        // 0x7f. For example, "a\tb" passes and "a\x01b" does not.
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7f)
            return true;
    }
    return false;
}

QStringList MetadataProblems(const QMap<QString, QString>& values)
{
    QStringList problems;
    for (const MetadataItemInfo& item : MetadataItems()) {
        const QString value = values.value(item.key).trimmed();
        // Values are trimmed first, so a required item holding only spaces counts as missing.
        // Because of the else, a missing item is never also reported for control characters.
        if (item.required && value.isEmpty())
            problems << QStringLiteral("Metadatos: falta «%1»").arg(item.label);
        else if (HasControlCharacters(value))
            problems << QStringLiteral("Metadatos: «%1» tiene caracteres de control").arg(item.label);
    }
    const QString licence = values.value(MetadataKey::Licence).trimmed();
    // An empty licence is skipped here because the required check above has already reported it.
    if (!licence.isEmpty() && !LicenceOf(licence))
        problems << QStringLiteral("Metadatos: la licencia «%1» no es una de las que acepta GBIF (CC0-1.0, CC-BY-4.0, "
                                   "CC-BY-NC-4.0)")
                        .arg(licence);
    const QString uncertainty = values.value(MetadataKey::CoordinateUncertainty).trimmed();
    if (!uncertainty.isEmpty()) {
        bool ok = false;
        const double metres = uncertainty.toDouble(&ok);
        // Written as !(metres > 0) so that NaN, which compares false, is rejected along with 0 and
        // negatives: "0" and "-5" fail, while "12.5" passes.
        if (!ok || !(metres > 0))
            problems << QStringLiteral("Metadatos: la incertidumbre de las coordenadas «%1» no es un número de metros "
                                       "mayor que 0")
                            .arg(uncertainty);
    }
    return problems;
}

QMap<QString, QString> ReadMetadataFile(const QString& path, QString* error)
{
    QFile file(path);
    // error must not be null, since every failure branch writes through it.
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no se puede leer \"%1\": %2").arg(path, file.errorString());
        return {};
    }
    // A metadata file is a few paragraphs; anything far larger is not one.
    if (file.size() > 1024 * 1024) {
        *error = QStringLiteral("\"%1\" pasa de 1 MiB: no es un archivo de metadatos").arg(path);
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Malformed text gives a null document, and a valid array or scalar is not an object either,
    // so both cases end here.
    if (!document.isObject()) {
        *error = QStringLiteral("\"%1\" no es un objeto JSON de metadatos: %2").arg(path, parseError.errorString());
        return {};
    }
    QMap<QString, QString> values;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The identifier is accepted even though it is not in MetadataItems. Every other key is
        // looked up linearly in the item table.
        const bool known = it.key() == MetadataKey::Identifier
                           || std::any_of(MetadataItems().begin(), MetadataItems().end(),
                                          [&](const MetadataItemInfo& i) { return i.key == it.key(); });
        // The first bad member ends the read and an empty map is returned, so a caller never gets
        // a partial set. A number or null under a known key is reported as not being text.
        if (!known || !it.value().isString()) {
            *error = known ? QStringLiteral("\"%1\": el valor de \"%2\" no es un texto").arg(path, it.key())
                           : QStringLiteral("\"%1\": dato desconocido \"%2\" (se admiten: %3)")
                                 .arg(path, it.key(), [] {
                                     // Builds the list of accepted keys for the message from the
                                     // item table only, so the identifier is not named in it.
                                     QStringList keys;
                                     for (const MetadataItemInfo& i : MetadataItems())
                                         keys << i.key;
                                     return keys.join(QStringLiteral(", "));
                                 }());
            return {};
        }
        // Values are stored untrimmed; MetadataProblems and EmlXml trim them when they read them.
        values.insert(it.key(), it.value().toString());
    }
    return values;
}
