/*
 * Writes tables as tab-separated text with CRLF line ends, in the layout a clipboard paste takes.
 * WideTableText writes a table as it stands. ConvertLongTable reads a long table, with one row per
 * taxon quantity and each field taken from a column or a fixed value. It pivots that into header
 * lines (Estación, Tipo, Fecha, optionally Campaña), then one column per sample and one line per
 * taxon row. It checks the mapping first, then every row, grouping valid rows into samples by
 * station, date and campaign; any error leaves the text empty and returns only the first errors.
 * Numbers are written in the given locale.
 */
#include "import/TableFileLayout.h"

#include <QHash>

#include <vector>

namespace {

constexpr QChar Tab = QLatin1Char('\t');
const QString LineEnd = QStringLiteral("\r\n");
constexpr int MaxCampaignLength = 100;
// A file full of mistakes gets its first errors told, not thousands of lines.
constexpr int MaxErrorsTold = 50;

// A tab or a line break inside a value would split it in the clipboard's layout.
QString OneLine(QString text)
{
    // Each tab or line break becomes a space in place, so a value never adds cells or lines.
    for (QChar& c : text)
        if (c == Tab || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

// Dates come out as yyyy-mm-dd and numbers in the given locale, so a file's "3.5" becomes "3,5"
// under a comma locale. Text is only flattened to one line.
QString CellText(const TableCell& cell, const QLocale& locale)
{
    switch (cell.kind) {
    case TableCell::Kind::Empty:
        return {};
    case TableCell::Kind::Date:
        return cell.date.toString(Qt::ISODate);
    case TableCell::Kind::Number:
        return LocaleNumberText(cell.number, locale);
    case TableCell::Kind::Text:
        break;
    }
    return OneLine(cell.text);
}

// One value of a row as the mapping gives it: the cell translated, or the fixed value.
struct MappedValue {
    TableCell cell;    // typed as the file holds it, or as the translation reads
    bool fromColumn = false;
};

// With no column, the fixed value is typed anew for each row. A column cell is looked up in the
// translations by its trimmed text, exactly, and a translated value is retyped, so a translation
// to "B" or "3" reads as text or a number.
MappedValue ValueOf(const TableRow& row, const FieldSource& source)
{
    MappedValue v;
    if (source.column < 0) {
        v.cell = TypedTableCell(source.fixedValue);
        return v;
    }
    v.fromColumn = true;
    v.cell = row.cell(source.column);
    if (const auto it = source.translations.constFind(v.cell.text); it != source.translations.constEnd())
        v.cell = TypedTableCell(*it);
    return v;
}

// occurrences lets the same taxon appear on several rows of one sample: each repeat goes on a
// further taxon line instead of merging.
struct Sample {
    QString station;
    QString vegetation;
    QString date; // ISO, or empty
    QString campaign;
    QHash<QString, int> occurrences; // taxon -> rows of it read so far
};

} // namespace

// Fifteen significant digits print 0.1 as "0.1", not with binary noise. Group separators are left
// out, so a thousand never reads as two cells or a decimal.
QString LocaleNumberText(double value, const QLocale& locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(value, 'g', 15);
}

QString WideTableText(const TableFile& table, const QLocale& locale)
{
    QString text;
    // Rows keep their own length, so a line may have fewer tabs than the header line.
    auto addLine = [&](const QList<TableCell>& cells) {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0)
                text += Tab;
            text += CellText(cells[c], locale);
        }
        text += LineEnd;
    };
    QList<TableCell> header;
    // Header titles are typed like cells, so a title that reads as a number or date is rewritten
    // the same way.
    for (const QString& title : table.header)
        header.append(TypedTableCell(title));
    addLine(header);
    for (const TableRow& row : table.rows)
        addLine(row.cells);
    return text;
}

LongTableConversion ConvertLongTable(const TableFile& table, const ColumnMapping& mapping, const QLocale& locale)
{
    LongTableConversion out;
    auto fail = [&](const QString& error) {
        if (out.errors.size() < MaxErrorsTold)
            out.errors << error;
    };
    const FieldSource& station = mapping[LongField::Station];
    const FieldSource& taxon = mapping[LongField::Taxon];
    const FieldSource& quantity = mapping[LongField::Quantity];
    // Station may be a column or a fixed value, taxon must be a column, and quantity a column or a
    // fixed value. Mapping errors stop before any row is read.
    if (station.column < 0 && station.fixedValue.isEmpty())
        fail(QStringLiteral("falta la estación: indique su columna o un valor fijo"));
    if (taxon.column < 0)
        fail(QStringLiteral("falta la columna del taxón"));
    if (quantity.column < 0 && quantity.fixedValue.isEmpty())
        fail(QStringLiteral("falta la columna de la cantidad"));
    for (const LongField field : AllLongFields) {
        const int column = mapping[field].column;
        // A column is checked against the header width only; -1 (no column) always passes.
        if (column >= table.header.size())
            fail(QStringLiteral("%1: la columna %2 no está en el archivo")
                     .arg(LongFieldLabel(field), SpreadsheetColumnLetters(column)));
    }
    if (!out.errors.isEmpty())
        return out;

    std::vector<Sample> samples;
    QHash<QString, int> sampleIndex;          // station, date, campaign -> sample
    QHash<QString, QString> stationVegetation; // station -> P or B, with the row that said so
    QHash<QString, int> stationVegetationRow;
    QStringList taxonRows;                    // "name\x1fk": the k-th row of a name
    QHash<QString, int> taxonRowIndex;
    struct Value {
        int sample;
        int taxonRow;
        QString quantity;
    };
    std::vector<Value> values;
    values.reserve(size_t(table.rows.size()));
    int typeRow = 0;

    for (const TableRow& row : table.rows) {
        auto where = [&](LongField field) {
            const int column = mapping[field].column;
            return column >= 0 ? table.cellName(row.fileRow, column)
                               : QStringLiteral("fila %1, %2 (valor fijo)").arg(row.fileRow).arg(LongFieldLabel(field).toLower());
        };
        // Checks go on after a failure, so one row can report several errors, up to MaxErrorsTold
        // in all.
        bool rowOk = true;
        auto rowFail = [&](const QString& error) {
            fail(error);
            rowOk = false;
        };

        const MappedValue q = ValueOf(row, quantity);
        const MappedValue name = ValueOf(row, taxon);
        // A row with neither value is skipped silently. A row with a taxon but no quantity is also
        // skipped, as an absence, and never counts as an error.
        if (q.cell.isEmpty() && name.cell.isEmpty())
            continue; // a row of other columns only: nothing to import from it
        if (q.cell.isEmpty())
            continue; // the taxon was not found in this sample
        // Dates type as Date, so a quantity such as "1/2/2019" is refused as no number.
        if (q.cell.kind != TableCell::Kind::Number)
            rowFail(QStringLiteral("%1: «%2» no es un número").arg(where(LongField::Quantity), q.cell.text));
        else if (q.cell.number < 0)
            rowFail(QStringLiteral("%1: cantidad negativa (%2)").arg(where(LongField::Quantity), q.cell.text));
        if (name.cell.isEmpty())
            rowFail(QStringLiteral("%1: taxón vacío").arg(where(LongField::Taxon)));

        const MappedValue st = ValueOf(row, station);
        if (st.cell.isEmpty())
            rowFail(QStringLiteral("%1: estación vacía").arg(where(LongField::Station)));

        QString date;
        // The date is optional; rows without one group under an empty date.
        const MappedValue d = ValueOf(row, mapping[LongField::Date]);
        if (d.cell.kind == TableCell::Kind::Date)
            date = d.cell.date.toString(Qt::ISODate);
        else if (!d.cell.isEmpty())
            rowFail(QStringLiteral("%1: «%2» no es una fecha (día/mes/año o año-mes-día)").arg(where(LongField::Date), d.cell.text));

        const MappedValue c = ValueOf(row, mapping[LongField::Campaign]);
        const QString campaign = c.cell.text;
        if (campaign.size() > MaxCampaignLength)
            rowFail(QStringLiteral("%1: la campaña pasa de %2 caracteres").arg(where(LongField::Campaign)).arg(MaxCampaignLength));

        const MappedValue v = ValueOf(row, mapping[LongField::Vegetation]);
        // Upper-casing lets "p" and "b" pass. When vegetation is not mapped, the text stays empty
        // and no check runs.
        const QString vegetation = v.cell.text.toUpper();
        const bool vegetationGiven = mapping[LongField::Vegetation].column >= 0 || !mapping[LongField::Vegetation].fixedValue.isEmpty();
        if (vegetationGiven && vegetation != QLatin1String("P") && vegetation != QLatin1String("B"))
            rowFail(QStringLiteral("%1: «%2» no es un tipo de vegetación (P o B); tradúzcalo a P o B")
                        .arg(where(LongField::Vegetation), v.cell.text));
        else if (vegetationGiven && !st.cell.isEmpty()) {
            // The first row naming a station fixes its type, and a later row with another type
            // fails, citing that first row. Stations are compared by exact text.
            const auto known = stationVegetation.constFind(st.cell.text);
            if (known == stationVegetation.constEnd()) {
                stationVegetation.insert(st.cell.text, vegetation);
                stationVegetationRow.insert(st.cell.text, row.fileRow);
            } else if (*known != vegetation)
                rowFail(QStringLiteral("%1: la estación «%2» es de tipo %3 en la fila %4 y de tipo %5 aquí")
                            .arg(where(LongField::Vegetation), st.cell.text, *known)
                            .arg(stationVegetationRow.value(st.cell.text))
                            .arg(vegetation));
        }

        const MappedValue t = ValueOf(row, mapping[LongField::Type]);
        if (!t.cell.isEmpty()) {
            // The type must be a whole number from 0 to 3. The first row giving one fixes
            // out.quantificationType for the whole file, and a different type later fails, naming
            // that row.
            if (t.cell.kind != TableCell::Kind::Number || t.cell.number != int(t.cell.number) || t.cell.number < 0 ||
                t.cell.number > 3)
                rowFail(QStringLiteral("%1: «%2» no es un tipo de cuantificación (0 presencia, 1 rango 1-5, 2 "
                                       "porcentaje, 3 ind/m2)")
                            .arg(where(LongField::Type), t.cell.text));
            else if (!out.quantificationType) {
                out.quantificationType = int(t.cell.number);
                typeRow = row.fileRow;
            } else if (*out.quantificationType != int(t.cell.number))
                rowFail(QStringLiteral("%1: tipo de cuantificación %2, pero %3 en la fila %4; importe cada tipo por separado")
                            .arg(where(LongField::Type))
                            .arg(int(t.cell.number))
                            .arg(*out.quantificationType)
                            .arg(typeRow));
        }
        if (!rowOk)
            continue;

        // Rows with the same station, date and campaign share one sample. The sample's vegetation
        // is its first row's, which the station check above keeps the same for the rest.
        const QString key = st.cell.text + QChar(0x1F) + date + QChar(0x1F) + campaign;
        int sample = sampleIndex.value(key, -1);
        if (sample < 0) {
            sample = int(samples.size());
            sampleIndex.insert(key, sample);
            samples.push_back({st.cell.text, vegetation, date, campaign, {}});
        }
        // Post-increment gives 0 for a taxon's first row in a sample. The taxon line is keyed by
        // name and occurrence, so lines are shared across samples. If sample A has X twice and
        // sample B once, there are two X lines, and B's value sits on the first.
        const int occurrence = samples[size_t(sample)].occurrences[name.cell.text]++;
        const QString taxonKey = name.cell.text + QChar(0x1F) + QString::number(occurrence);
        int taxonRow = taxonRowIndex.value(taxonKey, -1);
        if (taxonRow < 0) {
            taxonRow = int(taxonRows.size());
            taxonRowIndex.insert(taxonKey, taxonRow);
            taxonRows << name.cell.text;
        }
        // rowsRead counts only the rows that became a value.
        values.push_back({sample, taxonRow, LocaleNumberText(q.cell.number, locale)});
        ++out.rowsRead;
    }
    if (!out.errors.isEmpty())
        return out;
    // Reached when every row was skipped for lacking a quantity.
    if (samples.empty()) {
        out.errors << QStringLiteral("el archivo no tiene ninguna fila con taxón y cantidad");
        return out;
    }

    out.samples = int(samples.size());
    // The Campaña line appears whenever a campaign is mapped, even if every value is empty.
    out.campaignRow = mapping[LongField::Campaign].column >= 0 || !mapping[LongField::Campaign].fixedValue.isEmpty();
    // One line per taxon row, its cells filled sample by sample.
    std::vector<QStringList> cells(size_t(taxonRows.size()), QStringList());
    for (QStringList& line : cells)
        line.resize(samples.size());
    for (const Value& v : values)
        cells[size_t(v.taxonRow)][v.sample] = v.quantity;

    QString& text = out.text;
    // The member pointer picks which sample field a header line shows.
    auto headerLine = [&](const QString& label, QString Sample::*member) {
        text += label;
        for (const Sample& s : samples)
            text += Tab + OneLine(s.*member);
        // One sample alone would read as a list of names and quantities: an empty
        // column after it keeps the layout multi-sample and creates nothing.
        if (samples.size() == 1)
            text += Tab;
        text += LineEnd;
    };
    headerLine(QStringLiteral("Estación"), &Sample::station);
    headerLine(QStringLiteral("Tipo"), &Sample::vegetation);
    headerLine(QStringLiteral("Fecha"), &Sample::date);
    if (out.campaignRow)
        headerLine(QStringLiteral("Campaña"), &Sample::campaign);
    for (qsizetype r = 0; r < taxonRows.size(); ++r)
        text += OneLine(taxonRows[r]) + Tab + cells[size_t(r)].join(Tab) + LineEnd;
    return out;
}
