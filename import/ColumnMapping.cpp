/*
 * Guesses which table columns feed each field of a long-format import, saves and restores that
 * choice as compact JSON, applies text options that override it, and describes it line by line.
 * Header titles are compared in a folded form (case-folded, accents dropped, underscores and dots
 * read as spaces, single spaces), both when guessing and in HeaderKey. GuessColumnMapping gives
 * each column to at most one field, trying the fields in a fixed order. Each Apply*Option function
 * returns an empty string on success or a Spanish message on the first bad pair; pairs before that
 * one have already changed the mapping.
 */
#include "import/ColumnMapping.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <functional>

namespace {

// Both tables are indexed by int(field), so their entries must follow the LongField order;
// LongFieldKey, LongFieldOfKey and LongFieldLabel all rely on it.
const char* const fieldKeys[LongFieldCount] = {"station", "date", "campaign", "taxon", "quantity", "type", "vegetation"};
const char* const fieldLabels[LongFieldCount] = {"Estación", "Fecha", "Campaña", "Taxón", "Cantidad",
                                                 "Tipo de datos", "Tipo de vegetación"};

// Lower case, without accents, underscores and dots as spaces, single spaces.
QString Folded(const QString& text)
{
    // NFD splits an accented letter into its base letter and a non-spacing mark, and dropping the
    // marks turns "Estación" into "estacion". Example: "Cod._Est" becomes "cod  est", and
    // simplified() makes it "cod est".
    const QString decomposed = text.toCaseFolded().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        out.append(c == QLatin1Char('_') || c == QLatin1Char('.') ? QLatin1Char(' ') : c);
    }
    return out.simplified();
}

// A word fits only the whole folded title or its opening words followed by a space. So "fecha
// muestreo" fits "fecha", while "fechas" and "estacionalidad" fit neither "fecha" nor "estacion".
bool StartsWithAny(const QString& folded, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        const QLatin1String w(word);
        if (folded == w || folded.startsWith(w + QLatin1Char(' ')))
            return true;
    }
    return false;
}

// A column whose values are all season names: the season of the sampling, not a
// station, in files where "estación" means the season.
bool HoldsSeasons(const TableFile& table, int column)
{
    // Only the first word of each non-empty value is checked, so "verano 2019" counts as a season.
    // The scan stops after 200 non-empty values, and a column with no non-empty value gives false.
    static const QSet<QString> seasons = {QStringLiteral("verano"), QStringLiteral("otono"), QStringLiteral("invierno"),
                                          QStringLiteral("primavera"), QStringLiteral("seca"), QStringLiteral("lluvias"),
                                          QStringLiteral("humeda"), QStringLiteral("estiaje"), QStringLiteral("crecida")};
    int seen = 0;
    for (const TableRow& row : table.rows) {
        const QString value = Folded(row.cell(column).text);
        if (value.isEmpty())
            continue;
        if (!seasons.contains(value.section(QLatin1Char(' '), 0, 0)))
            return false;
        if (++seen >= 200)
            break;
    }
    return seen > 0;
}

QString ColumnMissing(const QString& title, const TableFile& table)
{
    return QStringLiteral("la columna «%1» no está en el archivo; columnas: «%2»")
        .arg(title, table.header.join(QStringLiteral("», «")));
}

// The key is trimmed before matching. On failure, error receives a message listing the known keys,
// and nothing is returned.
std::optional<LongField> FieldOrError(const QString& key, QString& error)
{
    const std::optional<LongField> field = LongFieldOfKey(key.trimmed());
    if (!field)
        error = QStringLiteral("campo desconocido «%1»; se esperan station, date, campaign, taxon, quantity, type o "
                               "vegetation")
                    .arg(key.trimmed());
    return field;
}

} // namespace

QString LongFieldKey(LongField field) { return QString::fromLatin1(fieldKeys[int(field)]); }

// The match ignores letter case but does not trim; the first equal key wins.
std::optional<LongField> LongFieldOfKey(const QString& key)
{
    for (int i = 0; i < LongFieldCount; ++i)
        if (key.compare(QLatin1String(fieldKeys[i]), Qt::CaseInsensitive) == 0)
            return LongField(i);
    return std::nullopt;
}

QString LongFieldLabel(LongField field) { return QString::fromUtf8(fieldLabels[int(field)]); }

ColumnMapping GuessColumnMapping(const TableFile& table)
{
    ColumnMapping m;
    QSet<int> taken;
    // take gives the field the first column not yet taken whose folded title fits. When no column
    // fits, it leaves the field's source unchanged.
    auto take = [&](LongField field, const std::function<bool(int column, const QString& folded)>& fits) {
        for (int c = 0; c < table.header.size(); ++c) {
            if (taken.contains(c))
                continue;
            if (fits(c, Folded(table.header.at(c)))) {
                m[field].column = c;
                taken.insert(c);
                return;
            }
        }
    };
    // The campaign first: an "estación" of seasons is no station.
    take(LongField::Campaign, [&](int c, const QString& f) {
        // A column titled only "estacion" goes to the campaign only when its values are seasons.
        // Otherwise it stays free for the Station test, which runs last for this reason.
        return StartsWithAny(f, {"campana", "estacion del ano", "temporada", "season", "campaign"}) ||
               (StartsWithAny(f, {"estacion"}) && HoldsSeasons(table, c));
    });
    take(LongField::Taxon, [](int, const QString& f) { return StartsWithAny(f, {"taxon", "taxa", "taxones", "familia", "especie", "nombre del taxon"}); });
    take(LongField::Quantity, [](int, const QString& f) {
        return StartsWithAny(f, {"abundancia", "cantidad", "individuos", "densidad", "abundance"});
    });
    take(LongField::Date, [](int, const QString& f) { return StartsWithAny(f, {"fecha", "date"}); });
    take(LongField::Type, [](int, const QString& f) {
        return StartsWithAny(f, {"tipo de datos", "tipo de cuantificacion", "cuantificacion", "tipo cuantificacion"});
    });
    take(LongField::Vegetation, [](int, const QString& f) {
        return StartsWithAny(f, {"tipo de vegetacion", "vegetacion", "formacion vegetal", "tipo formacion vegetal",
                                 "p o b", "region", "ecorregion"});
    });
    take(LongField::Station, [](int, const QString& f) {
        return StartsWithAny(f, {"sitio", "estacion", "codigo", "cod est", "punto", "site", "station"});
    });
    return m;
}

// A table looks long-format when it has at least three columns and the guess found both a taxon
// and a quantity column.
bool LooksLikeLongTable(const TableFile& table, const ColumnMapping& guess)
{
    return table.header.size() >= 3 && guess[LongField::Taxon].column >= 0 && guess[LongField::Quantity].column >= 0;
}

// Returns "P" for a lone "p" or a value beginning with páramo or puna, "B" for a lone "b" or
// bosque, and empty otherwise. Folding lets "Páramo húmedo" give "P".
QString SuggestedVegetation(const QString& value)
{
    const QString f = Folded(value);
    if (f == QLatin1String("p") || f.startsWith(QLatin1String("paramo")) || f.startsWith(QLatin1String("puna")))
        return QStringLiteral("P");
    if (f == QLatin1String("b") || f.startsWith(QLatin1String("bosque")))
        return QStringLiteral("B");
    return {};
}

// The key is the first 16 hex digits of the SHA-1 of the folded titles joined by tabs. Headers
// that differ only in case, accents, underscores or dots therefore share a key.
QString HeaderKey(const QStringList& header)
{
    QStringList folded;
    for (const QString& title : header)
        folded << Folded(title);
    return QString::fromLatin1(
        QCryptographicHash::hash(folded.join(QLatin1Char('\t')).toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// Columns are saved by header title rather than index, so a saved mapping still fits a file whose
// columns were reordered. A field with no column, no fixed value and no translations is left out.
QString MappingToText(const ColumnMapping& mapping, const QStringList& header)
{
    QJsonObject object;
    for (const LongField field : AllLongFields) {
        const FieldSource& s = mapping[field];
        QJsonObject entry;
        if (s.column >= 0)
            entry.insert(QStringLiteral("column"), header.value(s.column));
        if (!s.fixedValue.isEmpty())
            entry.insert(QStringLiteral("fixed"), s.fixedValue);
        if (!s.translations.isEmpty()) {
            QJsonObject values;
            for (auto it = s.translations.cbegin(); it != s.translations.cend(); ++it)
                values.insert(it.key(), it.value());
            entry.insert(QStringLiteral("values"), values);
        }
        if (!entry.isEmpty())
            object.insert(LongFieldKey(field), entry);
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Gives nothing when the text is not a JSON object or a saved column title is not exactly in this
// header. A field absent from the JSON gets an empty fixed value and no translations, and keeps
// its default column.
std::optional<ColumnMapping> MappingFromText(const QString& text, const TableFile& table)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    ColumnMapping m;
    const QJsonObject object = document.object();
    for (const LongField field : AllLongFields) {
        const QJsonObject entry = object.value(LongFieldKey(field)).toObject();
        FieldSource& s = m[field];
        if (entry.contains(QStringLiteral("column"))) {
            s.column = int(table.header.indexOf(entry.value(QStringLiteral("column")).toString()));
            if (s.column < 0)
                return std::nullopt;
        }
        s.fixedValue = entry.value(QStringLiteral("fixed")).toString();
        const QJsonObject values = entry.value(QStringLiteral("values")).toObject();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            s.translations.insert(it.key(), it.value().toString());
    }
    return m;
}

QString ApplyMapOption(ColumnMapping& mapping, const TableFile& table, const QString& option)
{
    // Each comma-separated pair is FIELD=TITLE, as in "taxon=Especie,date=-". A "-" clears the
    // column and keeps the fixed value. A title sets the column and clears the fixed value;
    // translations are kept. An "=" that is missing or first in the pair is rejected.
    for (const QString& pair : option.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return QStringLiteral("«%1» no es CAMPO=COLUMNA").arg(pair);
        QString error;
        const std::optional<LongField> field = FieldOrError(pair.left(eq), error);
        if (!field)
            return error;
        const QString title = pair.mid(eq + 1).trimmed();
        if (title == QLatin1String("-")) {
            mapping[*field].column = -1;
            continue;
        }
        // A title not found makes the message list every column of the header.
        const int column = table.columnOf(title);
        if (column < 0)
            return ColumnMissing(title, table);
        mapping[*field].column = column;
        mapping[*field].fixedValue.clear();
    }
    return {};
}

// One field per option. The text after "=" splits at ";" into VALUE:NEW pairs, each split at its
// last colon, so "a:b:c" translates "a:b" to "c". The new pairs are added to the field's existing
// translations.
QString ApplyValueOption(ColumnMapping& mapping, const QString& option)
{
    const qsizetype eq = option.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return QStringLiteral("«%1» no es CAMPO=VALOR:NUEVO;VALOR:NUEVO").arg(option);
    QString error;
    const std::optional<LongField> field = FieldOrError(option.left(eq), error);
    if (!field)
        return error;
    for (const QString& pair : option.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = pair.lastIndexOf(QLatin1Char(':'));
        if (colon <= 0)
            return QStringLiteral("«%1» no es VALOR:NUEVO").arg(pair);
        mapping[*field].translations.insert(pair.left(colon).trimmed(), pair.mid(colon + 1).trimmed());
    }
    return {};
}

// A fixed value replaces the column. An empty value after "=" leaves the field with neither a
// column nor a fixed value.
QString ApplyFixedOption(ColumnMapping& mapping, const QString& option)
{
    for (const QString& pair : option.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return QStringLiteral("«%1» no es CAMPO=VALOR").arg(pair);
        QString error;
        const std::optional<LongField> field = FieldOrError(pair.left(eq), error);
        if (!field)
            return error;
        mapping[*field].column = -1;
        mapping[*field].fixedValue = pair.mid(eq + 1).trimmed();
    }
    return {};
}

// Gives one line per field, in AllLongFields order: the column name, else the fixed value, else
// "(ninguna)", followed by each translation.
QStringList DescribeMapping(const ColumnMapping& mapping, const TableFile& table)
{
    QStringList lines;
    for (const LongField field : AllLongFields) {
        const FieldSource& s = mapping[field];
        QString line = LongFieldLabel(field) + QStringLiteral(": ");
        if (s.column >= 0)
            line += table.columnName(s.column);
        else if (!s.fixedValue.isEmpty())
            line += QStringLiteral("«%1» (fijo)").arg(s.fixedValue);
        else
            line += QStringLiteral("(ninguna)");
        for (auto it = s.translations.cbegin(); it != s.translations.cend(); ++it)
            line += QStringLiteral("; «%1» → «%2»").arg(it.key(), it.value());
        lines << line;
    }
    return lines;
}
