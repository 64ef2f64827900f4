#include "export/ExportRows.h"

#include "metrics/IndexClass.h"
#include "metrics/SampleMetrics.h"
#include "store/Database.h"
#include "store/SchemaUpgrade.h"
#include "store/SqliteStatement.h"

#include <QFileInfo>

namespace {

// Results columns worked out from other values rather than read as they are.
enum ResultsColumn : int {
    ColCoordX = 8,
    ColCoordY = 9,
    ColQuantification = 16,
    FirstMetricColumn = 18,
    ColIndexVariant = FirstMetricColumn + MetricRowCount,
    ColIndexValue,
    ColIndexClass,
    // Read but not written: the stored index of each variant.
    SqlIndexB = ColIndexVariant,
    SqlIndexP,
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

QString ResultsSelect(const QString& campaign)
{
    QString sql = QStringLiteral(
        "SELECT e.Codigo, e.Nombre, e.Pais, e.Provincia, e.Localidad, e.Cuenca, e.Rio, e.TipoFormVegetal,"
        " e.CoordX, e.CoordY, e.Altitud, m.ID, m.CodMuestra, m.Fecha, %1, m.Autor, m.TipoCuantificacion,"
        " m.Observaciones").arg(campaign);
    for (const MetricRowInfo& row : MetricRows())
        sql += QStringLiteral(", m.") + row.resultField;
    sql += QStringLiteral(", m.R_IMEERA_B, m.R_IMEERA_P");
    return sql;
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

std::string_view TextOf(const SqliteStatement& s, int column)
{
    const QByteArrayView text = s.utf8Text(column);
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
ExportCell StoredCell(const SqliteStatement& s, int column, CellKind kind)
{
    using Kind = SqliteStatement::Kind;
    ExportCell cell;
    const Kind type = s.type(column);
    if (type == Kind::Null)
        return cell;
    const bool numeric = type == Kind::Integer || type == Kind::Real;
    if (kind == CellKind::Integer && numeric) {
        cell.kind = CellKind::Integer;
        cell.integer = s.int64(column);
        if (type == Kind::Real && double(cell.integer) != s.real(column)) {
            cell.kind = CellKind::Number;
            cell.number = s.real(column);
        }
        return cell;
    }
    if (kind == CellKind::Number && numeric) {
        cell.kind = CellKind::Number;
        cell.number = s.real(column);
        return cell;
    }
    cell.kind = CellKind::Text;
    cell.text = TextOf(s, column);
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
    QString sql;
    // A database of an earlier version opened read-only may lack the campaigns.
    const QString campaign = TableHasColumn(db, QStringLiteral("Tbl_Muestra"), QStringLiteral("Campana"))
                                 ? QStringLiteral("m.Campana")
                                 : QStringLiteral("NULL");
    if (table == ExportTable::Results) {
        sql = ResultsSelect(campaign)
              + QStringLiteral(" FROM Tbl_Muestra m LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion");
    } else {
        // Que_MuestraDAT gives every line its taxon's flags and score (all false and no
        // score for a taxon missing from the reference list); lines of no sample are
        // not part of any result and stay out.
        // A database of an earlier version opened read-only may lack the pasted names.
        const bool pastedNames =
            TableHasColumn(db, QStringLiteral("Tbl_MuestraDat"), QStringLiteral("TextoOriginal"));
        sql = QStringLiteral(
                  "SELECT d.IDMuestra, m.CodMuestra, e.Codigo, m.Fecha, %2, d.IDTaxon, t.NombreOrden, t.Nombre, %1,"
                  " d.Cantidad, d.EsColector, d.EsDepredador, d.EsFijador, d.EsFiltrador, d.EsRaspador, d.EsEscalador,"
                  " d.EsTriturador, d.EsTolerant, d.EsIntolerant, d.EsEPT, d.IMEERA_ABI"
                  " FROM Que_MuestraDAT d JOIN Tbl_Muestra m ON m.ID = d.IDMuestra"
                  " LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion"
                  " LEFT JOIN Que_Taxones t ON t.ID = d.IDTaxon")
                  .arg(pastedNames ? QStringLiteral("(SELECT o.TextoOriginal FROM Tbl_MuestraDat o WHERE o.ID = d.ID)")
                                   : QStringLiteral("NULL"),
                       campaign);
    }
    // What the rows are counted on: the same samples, without the columns.
    countSql = table == ExportTable::Results
                   ? QStringLiteral("SELECT COUNT(*) FROM Tbl_Muestra m LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion")
                   : QStringLiteral("SELECT COUNT(*) FROM Tbl_MuestraDat d JOIN Tbl_Muestra m ON m.ID = d.IDMuestra"
                                    " LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion");
    const QString conditions = ExportFilterConditions(filter);
    if (!conditions.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + conditions;
        countSql += QStringLiteral(" WHERE ") + conditions;
    }
    sql += table == ExportTable::Results ? QStringLiteral(" ORDER BY m.ID") : QStringLiteral(" ORDER BY d.IDMuestra, d.ID");
    statement = std::make_unique<SqliteStatement>(db, sql);
    bindFilter(*statement);
}

ExportRows::~ExportRows() = default;

void ExportRows::bindFilter(SqliteStatement& s) const
{
    int index = 0;
    // An empty code is looked for as an empty text, never as NULL.
    for (const QString& code : filter.stationCodes)
        s.bindText(index++, code.isNull() ? QStringLiteral("") : code);
    for (const QDate& date : {filter.from, filter.to}) {
        if (date.isValid())
            s.bindText(index++, date.toString(Qt::ISODate));
    }
}

const QList<ExportColumnInfo>& ExportRows::columns() const
{
    return table == ExportTable::Results ? ResultsColumns() : LinesColumns();
}

qint64 ExportRows::count() const
{
    SqliteStatement counter(db, countSql);
    bindFilter(counter);
    return counter.next() ? counter.int64(0) : 0;
}

bool ExportRows::next()
{
    if (!statement->next())
        return false;
    if (table != ExportTable::Results)
        return true;

    quantificationText.clear();
    if (statement->isInteger(ColQuantification)) {
        if (const char* word = QuantificationWord(statement->int64(ColQuantification)))
            quantificationText = word;
    }
    // The index stored is that of the variant it was computed for; a sample never
    // computed still names its station's variant, with no value and no class.
    std::optional<VegetationType> variant =
        StoredIndexVariant(!statement->isNull(SqlIndexB), !statement->isNull(SqlIndexP));
    hasIndex = variant.has_value();
    if (hasIndex) {
        indexValue = statement->real(*variant == VegetationType::Forest ? SqlIndexB : SqlIndexP);
    } else {
        const std::string_view letter = TextOf(*statement, 7);
        variant = ParseVegetationType(QString::fromUtf8(letter.data(), qsizetype(letter.size())));
    }
    variantText = variant ? QByteArray("IMEERA-") + VegetationLetter(*variant).toLatin1() : QByteArray();
    classText = hasIndex && variant ? ClassifyIndex(*variant, indexValue).classWord.toUtf8() : QByteArray();
    return true;
}

ExportCell ExportRows::cell(int column) const
{
    if (table == ExportTable::Lines)
        return StoredCell(*statement, column, LinesColumns().at(column).kind);
    switch (column) {
    case ColCoordX:
    case ColCoordY: {
        // A station not located (a coordinate NULL or exactly 0) has no coordinates to
        // plot: both cells stay empty rather than put it in the sea at 0, 0.
        for (int c : {int(ColCoordX), int(ColCoordY)}) {
            if (statement->isNull(c) || statement->real(c) == 0.0)
                return {};
        }
        return StoredCell(*statement, column, CellKind::Number);
    }
    case ColQuantification:
        if (quantificationText.isEmpty())
            return StoredCell(*statement, column, CellKind::Integer);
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
        return StoredCell(*statement, column, ResultsColumns().at(column).kind);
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

QString ExportFilterConditions(const ExportFilter& filter)
{
    QStringList conditions;
    if (!filter.stationCodes.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < filter.stationCodes.size(); ++i)
            marks << QStringLiteral("?");
        // Codigo compares without regard to letter case, as everywhere in the program.
        conditions << QStringLiteral("e.Codigo IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    if (filter.from.isValid())
        conditions << QStringLiteral("substr(m.Fecha, 1, 10) >= ?");
    if (filter.to.isValid())
        conditions << QStringLiteral("substr(m.Fecha, 1, 10) <= ?");
    return conditions.join(QStringLiteral(" AND "));
}
