#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What a dataset published to GBIF says about itself (its eml.xml), item by item. The
// values are kept in the database (PublicationMetadataStore) under the item names
// below, which are also the keys of a metadata file given to hidroval-cli dwca.
namespace MetadataKey {
inline const QString Identifier = QStringLiteral("identificador"); // made once per database
inline const QString Title = QStringLiteral("titulo");
inline const QString Abstract = QStringLiteral("resumen");
inline const QString CreatorGivenName = QStringLiteral("creador_nombre");
inline const QString CreatorSurname = QStringLiteral("creador_apellidos");
inline const QString CreatorOrganization = QStringLiteral("creador_organizacion");
inline const QString CreatorEmail = QStringLiteral("creador_correo");
inline const QString ContactGivenName = QStringLiteral("contacto_nombre");
inline const QString ContactSurname = QStringLiteral("contacto_apellidos");
inline const QString ContactEmail = QStringLiteral("contacto_correo");
inline const QString Publisher = QStringLiteral("publicador");
inline const QString Licence = QStringLiteral("licencia");
inline const QString Language = QStringLiteral("idioma");
inline const QString SamplingMethod = QStringLiteral("metodo_muestreo");
inline const QString StudyExtent = QStringLiteral("area_estudio");
inline const QString CoordinateUncertainty = QStringLiteral("incertidumbre_m");
} // namespace MetadataKey

struct MetadataItemInfo {
    QString key;
    QString label; // as the metadata window and the list of problems name it
    bool required;
    bool multiLine;
};
// Every item the user gives, in the window's order (the identifier is not one of them).
const QList<MetadataItemInfo>& MetadataItems();

// The three licences GBIF accepts for a dataset.
struct LicenceInfo {
    QString code; // as stored: "CC0-1.0", "CC-BY-4.0", "CC-BY-NC-4.0"
    QString name; // "Creative Commons Attribution (CC-BY) 4.0"...
    QString url;
};
const QList<LicenceInfo>& AcceptedLicences();
std::optional<LicenceInfo> LicenceOf(const QString& code);

// The language written when none is given.
inline const QString DefaultMetadataLanguage = QStringLiteral("es");

// What keeps these values from describing a dataset, one text per fault: a required
// item missing, a licence not among the three, an uncertainty that is no positive
// number, control characters in a text. Empty when they are complete.
QStringList MetadataProblems(const QMap<QString, QString>& values);

// Whether a text holds a control character other than tab, line feed and carriage
// return (which the archive's files replace, and the metadata keeps).
bool HasControlCharacters(const QString& text);

// A metadata file: a JSON object whose members are item names and text values. Empty
// with error set when the file cannot be read, is not such an object, or names an
// item that does not exist.
QMap<QString, QString> ReadMetadataFile(const QString& path, QString* error);
