#include "export/ExportRows.h"

#include "metrics/IndexClass.h"
#include "metrics/SampleMetrics.h"
#include "store/Database.h"
#include "store/SampleLineRows.h"
#include "store/SampleStationRows.h"

#include <QFileInfo>

namespace {

// Results columns worked out from other values rather than read as they are. The
// columns before the metrics are those of the sample rows read, in their order.
enum ResultsColumn : int {
    ColCoordX = int(SampleStationColumn::CoordX),
    ColCoordY = int(SampleStationColumn::CoordY),
    ColQuantification = int(SampleStationColumn::Quantification),
    FirstMetricColumn = int(SampleStationColumn::Remarks) + 1,
    ColIndexVariant = FirstMetricColumn + MetricRowCount,
    ColIndexValue,
    ColIndexClass,
};

const QList<ExportColumnInfo>& ResultsColumns()
{
    static const QList<ExportColumnInfo> columns = [] {
        QList<ExportColumnInfo> c = {
            {QStringLiteral("CodigoEstacion"), CellKind::Text},
            {QStringLiteral("NombreEstacion"), CellKind::Text},
            {QStringLiteral("Pais"), CellKind::Text},
            {QStringLiteral("Provincia"), CellKind::Text},
            {QStringLiteral("Localidad"), CellKind::Text},
            {QStringLiteral("Cuenca"), CellKind::Text},
            {QStringLiteral("Rio"), CellKind::Text},
            {QStringLiteral("TipoFormVegetal"), CellKind::Text},
            {QStringLiteral("CoordX"), CellKind::Number},
            {QStringLiteral("CoordY"), CellKind::Number},
            {QStringLiteral("Altitud"), CellKind::Number},
            {QStringLiteral("IDMuestra"), CellKind::Integer},
            {QStringLiteral("CodMuestra"), CellKind::Text},
            {QStringLiteral("Fecha"), CellKind::Date},
            {QStringLiteral("Campana"), CellKind::Text}, // the field campaign; the only time a dateless sample has
            {QStringLiteral("Autor"), CellKind::Text},
            {QStringLiteral("TipoCuantificacion"), CellKind::Text},
            {QStringLiteral("Observaciones"), CellKind::Text},
        };
        // The metrics in the results grid's order, named by their stored fields.
        for (const MetricRowInfo& row : MetricRows())
            c.append({row.resultField.mid(2), CellKind::Number});
        c.append({QStringLiteral("Indice"), CellKind::Text});
        c.append({QStringLiteral("ValorIndice"), CellKind::Number});
        c.append({QStringLiteral("ClaseIndice"), CellKind::Text});
        return c;
    }();
    return columns;
}

const QList<ExportColumnInfo>& LinesColumns()
{
    static const QList<ExportColumnInfo> columns = {
        {QStringLiteral("IDMuestra"), CellKind::Integer},
        {QStringLiteral("CodMuestra"), CellKind::Text},
        {QStringLiteral("CodigoEstacion"), CellKind::Text},
        {QStringLiteral("Fecha"), CellKind::Date},
        {QStringLiteral("Campana"), CellKind::Text},
        {QStringLiteral("IDTaxon"), CellKind::Integer},
        {QStringLiteral("Orden"), CellKind::Text},
        {QStringLiteral("Taxon"), CellKind::Text},
        {QStringLiteral("TextoOriginal"), CellKind::Text}, // the name as pasted, when the line came from a paste
        {QStringLiteral("Cantidad"), CellKind::Number},
        {QStringLiteral("EsColector"), CellKind::Integer},
        {QStringLiteral("EsDepredador"), CellKind::Integer},
        {QStringLiteral("EsFijador"), CellKind::Integer},
        {QStringLiteral("EsFiltrador"), CellKind::Integer},
        {QStringLiteral("EsRaspador"), CellKind::Integer},
        {QStringLiteral("EsEscalador"), CellKind::Integer},
        {QStringLiteral("EsTriturador"), CellKind::Integer},
        {QStringLiteral("EsTolerant"), CellKind::Integer},
        {QStringLiteral("EsIntolerant"), CellKind::Integer},
        {QStringLiteral("EsEPT"), CellKind::Integer},
        {QStringLiteral("IMEERA_ABI"), CellKind::Number},
    };
    return columns;
}

// The stored results read with each sample: the metrics, in the results grid's order.
QStringList MetricFields()
{
    QStringList fields;
    for (const MetricRowInfo& row : MetricRows())
        fields << row.resultField;
    return fields;
}

// The sample rows' column of a stored results column.
SampleStationColumn StoredResultsColumn(int column)
{
    return column < FirstMetricColumn ? SampleStationColumn(column)
                                      : SampleStationRows::resultColumn(column - FirstMetricColumn);
}

const char* QuantificationWord(qint64 type)
{
    switch (type) {
    case 0: return "Pres./absencia";
    case 1: return "Rango (1-5)";
    case 2: return "Porcent. (%)";
    case 3: return "Cant. (ind/m2)";
    default: return nullptr;
    }
}

template <typename Rows, typename Column>
std::string_view TextOf(const Rows& s, Column column)
{
    const QByteArrayView text = s.utf8(column);
    return text.data() ? std::string_view(text.data(), size_t(text.size())) : std::string_view();
}

int Digits(std::string_view t, size_t from, size_t count)
{
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return -1;
        value = value * 10 + (t[i] - '0');
    }
    return value;
}

// A stored value as a cell of the column's kind; a value of another type (text in
// a number column) is written as the text it is.
template <typename Rows, typename Column>
ExportCell StoredCell(const Rows& s, Column column, CellKind kind)
{
    using Kind = StoredKind;
    ExportCell cell;
    // One call into the engine per cell: a large export asks for millions of them.
    const StoredValue value = s.value(column);
    const Kind type = value.kind;
    if (type == Kind::Null)
        return cell;
    const bool numeric = type == Kind::Integer || type == Kind::Real;
    if (kind == CellKind::Integer && numeric) {
        cell.kind = CellKind::Integer;
        if (type == Kind::Integer) {
            cell.integer = value.integer;
            return cell;
        }
        // A real is a whole number when the engine's own conversion keeps it whole.
        cell.integer = s.integer(column);
        if (double(cell.integer) != value.real) {
            cell.kind = CellKind::Number;
            cell.number = value.real;
        }
        return cell;
    }
    if (kind == CellKind::Number && numeric) {
        cell.kind = CellKind::Number;
        cell.number = type == Kind::Integer ? double(value.integer) : value.real;
        return cell;
    }
    cell.kind = CellKind::Text;
    // A number in a text column is written in the engine's own words for it.
    cell.text = numeric ? TextOf(s, column) : std::string_view(value.bytes, size_t(value.size));
    if (kind == CellKind::Date && cell.text.size() >= 10 && cell.text[4] == '-' && cell.text[7] == '-') {
        const int y = Digits(cell.text, 0, 4), m = Digits(cell.text, 5, 2), d = Digits(cell.text, 8, 2);
        if (y > 0 && QDate::isValid(y, m, d)) {
            cell.kind = CellKind::Date;
            cell.text = cell.text.substr(0, 10);
            cell.year = y;
            cell.month = m;
            cell.day = d;
        }
    }
    return cell;
}

ExportCell TextCell(const QByteArray& text)
{
    ExportCell cell;
    if (!text.isEmpty()) {
        cell.kind = CellKind::Text;
        cell.text = std::string_view(text.constData(), size_t(text.size()));
    }
    return cell;
}

} // namespace

ExportRows::ExportRows(const Database& db, ExportTable table, const ExportFilter& filter)
    : db(db), table(table), filter(filter)
{
    if (table == ExportTable::Results)
        results = std::make_unique<SampleStationRows>(db, filter, MetricFields());
    else
        lines = std::make_unique<SampleLineRows>(db, filter);
}

ExportRows::~ExportRows() = default;

const QList<ExportColumnInfo>& ExportRows::columns() const
{
    return table == ExportTable::Results ? ResultsColumns() : LinesColumns();
}

qint64 ExportRows::count() const
{
    return table == ExportTable::Results ? SampleStationRows::rowCount(db, filter) : SampleLineRows::rowCount(db, filter);
}

bool ExportRows::next()
{
    if (table != ExportTable::Results)
        return lines->next();
    if (!results->next())
        return false;

    using Column = SampleStationColumn;
    quantificationText.clear();
    if (results->kind(Column::Quantification) == StoredKind::Integer) {
        if (const char* word = QuantificationWord(results->integer(Column::Quantification)))
            quantificationText = word;
    }
    // The index stored is that of the variant it was computed for; a sample never
    // computed still names its station's variant, with no value and no class.
    std::optional<VegetationType> variant =
        StoredIndexVariant(!results->isNull(Column::ForestIndex), !results->isNull(Column::ParamoIndex));
    hasIndex = variant.has_value();
    if (hasIndex) {
        indexValue = results->real(*variant == VegetationType::Forest ? Column::ForestIndex : Column::ParamoIndex);
    } else {
        const std::string_view letter = TextOf(*results, Column::VegetationType);
        variant = ParseVegetationType(QString::fromUtf8(letter.data(), qsizetype(letter.size())));
    }
    variantText = variant ? QByteArray("IMEERA-") + VegetationLetter(*variant).toLatin1() : QByteArray();
    classText = hasIndex && variant ? ClassifyIndex(*variant, indexValue).classWord.toUtf8() : QByteArray();
    return true;
}

ExportCell ExportRows::cell(int column) const
{
    if (table == ExportTable::Lines)
        return StoredCell(*lines, SampleLineColumn(column), LinesColumns().at(column).kind);
    return resultCell(column);
}

ExportCell ExportRows::resultCell(int column) const
{
    switch (column) {
    case ColCoordX:
    case ColCoordY: {
        // A station not located (a coordinate NULL or exactly 0) has no coordinates to
        // plot: both cells stay empty rather than put it in the sea at 0, 0.
        for (SampleStationColumn c : {SampleStationColumn::CoordX, SampleStationColumn::CoordY}) {
            if (results->isNull(c) || results->real(c) == 0.0)
                return {};
        }
        return StoredCell(*results, StoredResultsColumn(column), CellKind::Number);
    }
    case ColQuantification:
        if (quantificationText.isEmpty())
            return StoredCell(*results, SampleStationColumn::Quantification, CellKind::Integer);
        return TextCell(quantificationText);
    default:
        return computedResultCell(column);
    }
}

ExportCell ExportRows::computedResultCell(int column) const
{
    switch (column) {
    case ColIndexVariant:
        return TextCell(variantText);
    case ColIndexValue: {
        ExportCell cell;
        if (hasIndex) {
            cell.kind = CellKind::Number;
            cell.number = indexValue;
        }
        return cell;
    }
    case ColIndexClass:
        return TextCell(classText);
    default:
        return StoredCell(*results, StoredResultsColumn(column), ResultsColumns().at(column).kind);
    }
}

QString LinesCsvPath(const QString& resultsCsvPath)
{
    const QFileInfo info(resultsCsvPath);
    const QString base = info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0
                             ? resultsCsvPath.left(resultsCsvPath.size() - info.suffix().size() - 1)
                             : resultsCsvPath;
    return base + QStringLiteral("-lineas.csv");
}
