#pragma once
#include "import/TableFile.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// A long table has one row per sample and taxon: its columns say which station, date,
// campaign, taxon and quantity a row is. The mapping tells which column holds each of
// these, or gives one fixed value for every row, and may translate a column's values
// (a region "Puna argentina" read as the vegetation type "P").

enum class LongField { Station, Date, Campaign, Taxon, Quantity, Type, Vegetation };
inline constexpr int LongFieldCount = 7;
inline constexpr std::array<LongField, LongFieldCount> AllLongFields = {
    LongField::Station, LongField::Date, LongField::Campaign, LongField::Taxon,
    LongField::Quantity, LongField::Type, LongField::Vegetation};

// The name of a field on the command line and in the settings ("station", "date",
// "campaign", "taxon", "quantity", "type", "vegetation").
QString LongFieldKey(LongField field);
std::optional<LongField> LongFieldOfKey(const QString& key);
// Its label in the mapping window ("Estación", "Fecha", "Campaña", ...).
QString LongFieldLabel(LongField field);

struct FieldSource {
    int column = -1;    // the file's column; -1 for none
    QString fixedValue; // the value of every row when no column is given
    // A value as the file holds it (trimmed) -> the value imported instead.
    QMap<QString, QString> translations;
    bool operator==(const FieldSource&) const = default;
};

struct ColumnMapping {
    std::array<FieldSource, LongFieldCount> sources;

    FieldSource& operator[](LongField field) { return sources[std::size_t(field)]; }
    const FieldSource& operator[](LongField field) const { return sources[std::size_t(field)]; }
    bool operator==(const ColumnMapping&) const = default;
};

// The columns a header suggests: Sitio, Estación or Código for the station; Fecha; Campaña,
// Estación del año or Temporada for the campaign (and an "estación" column whose values
// are seasons: verano, otoño, invierno, primavera); Taxón or Taxon; Abundancia or
// Cantidad; Tipo de datos or Cuantificación; Vegetación, Tipo de vegetación or Región.
// Letter case, accents and underscores do not matter.
ColumnMapping GuessColumnMapping(const TableFile& table);

// Whether a table is a long table: its header names a taxon and a quantity column, and
// it has a third column at least (a list of names and quantities alone is one sample's,
// read as a paste would be).
bool LooksLikeLongTable(const TableFile& table, const ColumnMapping& guess);

// The translation a vegetation value suggests: "P" for P, Páramo or Puna..., "B" for B
// or Bosque...; empty when none.
QString SuggestedVegetation(const QString& value);

// The key under which the mapping of a header is remembered: a hash of its titles.
QString HeaderKey(const QStringList& header);

// The mapping as one line of text for the settings file (columns by their titles), and
// back for a table with that header; nothing when the text is no mapping or names a
// column the header does not have.
QString MappingToText(const ColumnMapping& mapping, const QStringList& header);
std::optional<ColumnMapping> MappingFromText(const QString& text, const TableFile& table);

// The command line's options, applied to a mapping; each returns an error text, empty
// when the option was taken.
//   --map     FIELD=COLUMN[,FIELD=COLUMN...]        COLUMN: a title of the header (letter
//                                                   case and accents ignored), or "-" for none
//   --value   FIELD=FROM:TO[;FROM:TO...]            translations (the last ':' of each pair
//                                                   separates them)
//   --fixed   FIELD=VALUE[,FIELD=VALUE...]          one value for every row (the column is dropped)
QString ApplyMapOption(ColumnMapping& mapping, const TableFile& table, const QString& option);
QString ApplyValueOption(ColumnMapping& mapping, const QString& option);
QString ApplyFixedOption(ColumnMapping& mapping, const QString& option);

// "estación: columna C «sitio»; fecha: (ninguna); tipo: 3 (fijo); ..." for the user.
QStringList DescribeMapping(const ColumnMapping& mapping, const TableFile& table);
