/*
 * Describes each Tbl_Estaciones column a Station holds as a RecordField: its name, field type and
 * size, a getter that gives NULL for an unset member, and a setter that writes a QVariant back.
 * The list is built once, on first use, and looked up by name in any letter case.
 */
#include "store/StationFields.h"

#include "store/StoredValues.h"

namespace {

FieldInfo Column(const char* name, FieldType type, int size = 0)
{
    // Column names here are ASCII literals, read as Latin-1.
    return ColumnInfo(QString::fromLatin1(name), type, size);
}

} // namespace

// A size above zero gives a sized Text column and zero gives Memo, so "Codigo" is Text of 15 and
// "ComoLlegar" is Memo; a null string reads as NULL.
#define TEXT_FIELD(column, size, member)                                                                     \
    RecordField<Station>{Column(column, size > 0 ? FieldType::Text : FieldType::Memo, size),                          \
                 [](const Station& s) { return s.member.isNull() ? QVariant() : QVariant(s.member); },          \
                 [](Station& s, const QVariant& v) { s.member = TextOrNull(v); }}
#define NUMBER_FIELD(column, member)                                                                         \
    RecordField<Station>{Column(column, FieldType::Double), [](const Station& s) { return NumberOrNull(s.member); },   \
                 [](Station& s, const QVariant& v) { s.member = OptionalNumber(v); }}
// Only a null array reads as NULL; the setter stores the value's bytes as given.
#define PICTURE_FIELD(column, member)                                                                        \
    RecordField<Station>{Column(column, FieldType::Blob),                                                             \
                 [](const Station& s) { return s.member.isNull() ? QVariant() : QVariant(s.member); },          \
                 [](Station& s, const QVariant& v) { s.member = v.toByteArray(); }}

const std::vector<RecordField<Station>>& StationRecordFields()
{
    static const std::vector<RecordField<Station>> fields = {
        RecordField<Station>{Column("ID", FieldType::Integer), [](const Station& s) { return s.id ? QVariant(s.id) : QVariant(); },
                     [](Station& s, const QVariant& v) { s.id = v.toInt(); }},
        TEXT_FIELD("Codigo", 15, code),
        TEXT_FIELD("Nombre", 255, name),
        TEXT_FIELD("Pais", 100, country),
        TEXT_FIELD("Provincia", 100, province),
        NUMBER_FIELD("CoordX", longitude),
        NUMBER_FIELD("CoordY", latitude),
        NUMBER_FIELD("Altitud", altitude),
        TEXT_FIELD("ComoLlegar", 0, directions),
        TEXT_FIELD("Observaciones", 0, remarks),
        PICTURE_FIELD("ImgMapaSituacion", situationMap),
        TEXT_FIELD("Localidad", 100, locality),
        PICTURE_FIELD("ImgMapaEmplazamiento", siteMap),
        PICTURE_FIELD("ImgOrtoEmplazamiento", siteOrtho),
        TEXT_FIELD("TipoFormVegetal", 1, vegetationType),
        TEXT_FIELD("Cuenca", 100, basin),
        TEXT_FIELD("Rio", 100, river),
    };
    return fields;
}

#undef TEXT_FIELD
#undef NUMBER_FIELD
#undef PICTURE_FIELD

const RecordField<Station>* FindStationField(const QString& column)
{
    // A linear search; the pointer returned points into the static list, so it stays valid for the
    // program's life.
    for (const RecordField<Station>& f : StationRecordFields())
        if (f.info.name.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}
