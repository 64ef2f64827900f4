/*
 * Turns the sums and quantities of one sample's lines into the 16 values of the results grid and
 * the index of the station's vegetation. ComputeSampleMetrics checks the type of quantification
 * first, then whether percentages add up to 100, then whether there is any abundance and richness,
 * and stops at the first check that fails. Otherwise it fills the rows one by one and ends with
 * the index, rounded by RoundHalfAway. MetricRows, IndexMetricRows and MetricCaptions describe the
 * grid in MetricRow order. ResultFieldNames and ResultFieldValues pair the values with the 19
 * stored fields in their own order.
 */
#include "metrics/SampleMetrics.h"

#include <cmath>

// Every formula below is evaluated in the order it is written, on long double
// (extended precision on x86), and rounded to double only where a value is kept:
// published assessments are compared to the last shown decimal, so the order of
// the operations is part of the result.

std::optional<VegetationType> ParseVegetationType(const QString& text)
{
    if (text == QLatin1String("B"))
        return VegetationType::Forest;
    if (text == QLatin1String("P"))
        return VegetationType::Paramo;
    return std::nullopt;
}

QString VegetationLetter(VegetationType vegetation)
{
    return vegetation == VegetationType::Forest ? QStringLiteral("B") : QStringLiteral("P");
}

double RoundHalfAway(double x, int decimals)
{
    // f is the size of the last kept decimal; 2 decimals give 0.01, 0 gives 1. For example,
    // 50.275877 at 2 decimals scales to 5027.5877, plus 0.5 gives 5028.0877, truncation gives
    // 5028, and times 0.01 gives 50.28. -25.5 at 0 decimals goes to -26.0, which truncates to -26.
    const long double f = decimals == 0 ? 1.0L : 1.0L / std::pow(10.0L, static_cast<long double>(decimals));
    const long double scaled = static_cast<long double>(x) / f;
    const long double whole = x >= 0 ? std::trunc(scaled + 0.5L) : std::trunc(scaled - 0.5L);
    return static_cast<double>(whole * f);
}

const std::array<MetricRowInfo, MetricRowCount>& MetricRows()
{
    // Built once on first call. The entries must stay in MetricRow order, because callers index
    // this array by row.
    static const std::array<MetricRowInfo, MetricRowCount> rows = {{
        {QStringLiteral("Abundancia"), 2, QStringLiteral("R_Abundancia")},
        {QStringLiteral("Riqueza (S)"), 0, QStringLiteral("R_Riqueza_S")},
        {QStringLiteral("Colectores (% ind.)"), 2, QStringLiteral("R_Colectores")},
        {QStringLiteral("Depredadores (% ind.)"), 2, QStringLiteral("R_Depredadores")},
        {QStringLiteral("Trituradores (% ind.)"), 2, QStringLiteral("R_Trituradores")},
        {QStringLiteral("Filtradores (% ind.)"), 2, QStringLiteral("R_Filtradores")},
        {QStringLiteral("Raspadores (% ind.)"), 2, QStringLiteral("R_Raspadores")},
        {QStringLiteral("Trepadores (% ind.)"), 2, QStringLiteral("R_Trepadores")},
        {QStringLiteral("Fijadores (% ind.)"), 2, QStringLiteral("R_Fijadores")},
        {QStringLiteral("Taxa Tolerantes (%S)"), 2, QStringLiteral("R_TaxaTolerantes")},
        {QStringLiteral("Taxa Intolerante"), 2, QStringLiteral("R_TaxaIntolerantes")},
        {QStringLiteral("Taxa EPT"), 2, QStringLiteral("R_TaxaEPT")},
        {QStringLiteral("ABI"), 0, QStringLiteral("R_ABI")},
        {QStringLiteral("Divers. Shannon-Wiener (H')"), 2, QStringLiteral("R_DivShannon_H")},
        {QStringLiteral("Diversidad de Margalef"), 2, QStringLiteral("R_DivMargalef")},
        {QStringLiteral("Equitatividad (J)"), 2, QStringLiteral("R_Equitatividad_J")},
    }};
    return rows;
}

std::vector<int> IndexMetricRows(VegetationType vegetation)
{
    // These are exactly the metrics read by the index formulas of ComputeSampleMetrics: six for
    // forest and four for paramo.
    if (vegetation == VegetationType::Forest)
        return {RowFijadores, RowTrepadores, RowTaxaTolerantes, RowTaxaIntolerantes, RowTaxaEPT, RowABI};
    return {RowRiqueza, RowTaxaTolerantes, RowTaxaIntolerantes, RowABI};
}

QStringList MetricCaptions(std::optional<VegetationType> marked)
{
    QStringList captions;
    for (const MetricRowInfo& row : MetricRows())
        captions << row.caption;
    if (marked) {
        // Captions are indexed by row, which works because MetricRows lists the rows in enum
        // order.
        for (int row : IndexMetricRows(*marked))
            captions[row].prepend(QStringLiteral("(*)"));
    }
    return captions;
}

QString WarningText(MetricsWarning warning)
{
    // Each enumerator has its own case. The trailing return covers a value cast into the enum that
    // matches none of them.
    switch (warning) {
    case MetricsWarning::None:
        return {};
    case MetricsWarning::TypeNotSet:
        return QStringLiteral("No se estableció el tipo de los datos");
    case MetricsWarning::TypeLimitsMetrics:
        return QStringLiteral("El sistema de cuantificación seleccionado impide el cálculo de algunas métricas");
    case MetricsWarning::NoStation:
        return QStringLiteral("Falta indicar el código de la estacion");
    case MetricsWarning::StationMissing:
        return QStringLiteral("La estación de la muestra no existe (se eliminó): indique otra estación");
    case MetricsWarning::NoVegetation:
        return QStringLiteral("Falta indicar el tipo de formación vegetal en la estación seleccionada");
    case MetricsWarning::NoDate:
        return QStringLiteral("Falta indicar fecha");
    case MetricsWarning::PercentNot100:
        return QStringLiteral("El porcentaje no suma 100%");
    case MetricsWarning::NotEnoughData:
        return QStringLiteral("No hay datos suficientes");
    case MetricsWarning::WrongRange:
        return QStringLiteral("Se detectaron elementos con el rango erróneo");
    case MetricsWarning::WrongPercentage:
        return QStringLiteral("Se detectaron elementos con porcentaje erróneo");
    case MetricsWarning::FaultyTaxa:
        return QStringLiteral("La muestra tiene taxones con puntuación o indicadores erróneos en la lista de "
                              "referencia: no se calcula");
    case MetricsWarning::RuntimeError:
        return QStringLiteral("Se produjo un error en tiempo de ejecución que impide el cálculo de las métricas");
    }
    return {};
}

bool IsStopWarning(MetricsWarning warning)
{
    // Only None and the three continuing warnings let the computation go on. Any other value stops
    // it, including values outside the enum.
    switch (warning) {
    case MetricsWarning::None:
    case MetricsWarning::TypeLimitsMetrics:
    case MetricsWarning::WrongRange:
    case MetricsWarning::WrongPercentage:
        return false;
    default:
        return true;
    }
}

namespace {

// 100 x part / whole, as a percentage is always written.
double Percent(double part, double whole)
{
    // Callers divide only after N and S have been checked as non-zero.
    return static_cast<double>(100.0L * part / whole);
}

} // namespace

SampleMetrics ComputeSampleMetrics(const MetricsInput& in, VegetationType vegetation)
{
    SampleMetrics m;
    m.variant = vegetation;
    const int type = in.type;
    // Stopping here leaves every value at NoDataValue and rowsShown at 0.
    if (type < 0 || type > 3) {
        m.stop = MetricsWarning::TypeNotSet;
        return m;
    }

    // N is a copy because types 0 and 1 overwrite it with NoDataValue below.
    double N = in.N;
    const double S = in.S;
    // Percentages must add up to 100 within a tenth of a percent either way.
    if (type == 2 && (N * 0.999L > 100.01L || N * 1.001L < 99.99L)) {
        // For example, N = 100.2 stops here because 100.2 × 0.999 = 100.0998 exceeds 100.01. N =
        // 100.1 gives 99.9999 and passes. Accepted totals run from about 99.89 to 100.11.
        m.stop = MetricsWarning::PercentNot100;
        return m;
    }
    // Presence and abundance classes carry no abundance.
    if (type < 2)
        N = NoDataValue;

    auto& v = m.values;
    // Abundance is a real value only for individuals. For percentages it would just be the total
    // near 100, and types 0 and 1 already hold NoDataValue.
    v[RowAbundancia] = type == 2 ? NoDataValue : N;
    v[RowRiqueza] = S;
    m.rowsShown = 2;
    // For types 0 and 1, N is NoDataValue (-9999) and never 0, so only S = 0 stops them. For type
    // 2, N was already held near 100.
    if (N == 0 || S == 0) {
        m.stop = MetricsWarning::NotEnoughData;
        return m;
    }

    // Each feeding group is a percentage of N: a group summing 5 out of N = 20 gives 25. Types 0
    // and 1 leave all groups at NoDataValue.
    auto group = [&](double G) { return type < 2 ? NoDataValue : Percent(G, N); };
    v[RowColectores] = group(in.G_Col);
    v[RowDepredadores] = group(in.G_Dep);
    v[RowFijadores] = group(in.G_Fij);
    v[RowFiltradores] = group(in.G_Fil);
    v[RowRaspadores] = group(in.G_Ras);
    v[RowTrepadores] = group(in.G_Esc);
    v[RowTrituradores] = group(in.G_Tri);
    // Tolerance is counted in lines, not quantities, for every type. For example, 3 tolerant lines
    // out of S = 12 gives 25.
    const double Tol = Percent(in.n_Tol, S);
    v[RowTaxaTolerantes] = Tol;
    v[RowTaxaIntolerantes] = in.n_Intol;
    v[RowTaxaEPT] = in.n_EPT;
    v[RowABI] = in.ABI;

    // Shannon-Wiener: proportions against 100 for percentages, against N for
    // individuals; lines without a positive quantity add nothing.
    double H = NoDataValue;
    // The range checks run on every line, so a single bad quantity sets lineWarning. For types 0
    // and 1 no term is added to H.
    for (double q : in.quantities) {
        if (type == 0)
            q = 1;
        if (type == 1 && (q < 1 || q > 5))
            m.lineWarning = MetricsWarning::WrongRange;
        if (type == 2 && (q < 0 || q > 100))
            m.lineWarning = MetricsWarning::WrongPercentage;
        // H starts at NoDataValue and becomes 0 only at the first positive quantity, so a sample
        // with none keeps NoDataValue. For example, with type 3 and quantities 2 and 2 (N = 4), p
        // is 0.5 each and H = 2 × 0.5 × ln 2 ≈ 0.6931.
        if (type >= 2 && q > 0) {
            const double p = type == 2 ? static_cast<double>(q / 100.0L) : static_cast<double>(q / static_cast<long double>(N));
            if (H < 0)
                H = 0;
            H = static_cast<double>(H - std::log(static_cast<long double>(p)) * p);
        }
    }
    v[RowShannon] = H;
    // N > 1 keeps ln N positive. For example, S = 5 and N = 20 give 4 / ln 20 ≈ 1.335.
    v[RowMargalef] = type == 3 && S > 0 && N > 1
                         ? static_cast<double>((S - 1.0L) / std::log(static_cast<long double>(N)))
                         : NoDataValue;
    // S > 1 keeps ln S from being 0. For example, H = 0.6931 with S = 2 gives 1.
    v[RowEquitatividad] = type >= 2 && H != NoDataValue && S > 1
                              ? static_cast<double>(H / std::log(static_cast<long double>(S)))
                              : NoDataValue;
    m.rowsShown = MetricRowCount;

    // These are read back from the stored doubles, so the index uses the same rounded values the
    // grid shows.
    const long double nEPT = v[RowTaxaEPT], nIntol = v[RowTaxaIntolerantes], ABI = v[RowABI];
    if (vegetation == VegetationType::Forest) {
        // For types 0 and 1, the climber and attached rows hold NoDataValue, so the forest index
        // stays NoDataValue.
        if (type >= 2) {
            const long double Trep = v[RowTrepadores], Fij = v[RowFijadores];
            const long double raw = 100.0L * nEPT / 6 + 100.0L * Trep / 22.03L + 100.0L * Fij / 35.68L
                                    + 100.0L * nIntol / 7 + 100.0L * ABI / 106 + (71.4L - Tol) * 100 / 58.9L;
            m.index = RoundHalfAway(static_cast<double>(raw / 6), 2);
        }
    } else {
        // Worked example: S = 20, nIntol = 5, ABI = 82.8 and Tol = 14 make each of the four terms
        // 100, so raw is 400 and the index is 100.
        const long double raw = 100.0L * S / 20 + 100.0L * nIntol / 5 + 100.0L * ABI / 82.8L + (66.0L - Tol) * 100 / 52;
        // The paramo index is kept as a whole number, while the forest index keeps two decimals.
        m.index = RoundHalfAway(static_cast<double>(raw / 4), 0);
    }
    return m;
}

const QStringList& ResultFieldNames()
{
    // This order is not MetricRow order (R_Fijadores comes fifth). ResultFieldValues builds its
    // array in this same order, so the two lists must change together.
    static const QStringList names = {
        QStringLiteral("R_Abundancia"),      QStringLiteral("R_Riqueza_S"),        QStringLiteral("R_Colectores"),
        QStringLiteral("R_Depredadores"),    QStringLiteral("R_Fijadores"),        QStringLiteral("R_Filtradores"),
        QStringLiteral("R_Raspadores"),      QStringLiteral("R_Trepadores"),       QStringLiteral("R_Trituradores"),
        QStringLiteral("R_TaxaTolerantes"),  QStringLiteral("R_TaxaIntolerantes"), QStringLiteral("R_TaxaEPT"),
        QStringLiteral("R_ABI"),             QStringLiteral("R_DivShannon_H"),     QStringLiteral("R_DivMargalef"),
        QStringLiteral("R_Equitatividad_J"), QStringLiteral("R_ASPT"),             QStringLiteral("R_IMEERA_B"),
        QStringLiteral("R_IMEERA_P"),
    };
    return names;
}

std::array<double, ResultFieldCount> ResultFieldValues(const SampleMetrics& m)
{
    const bool forest = m.variant == VegetationType::Forest;
    // R_ASPT always receives NoDataValue and so is cleared. The index goes to the field of its
    // variant, and the other index field is cleared.
    return {m[RowAbundancia],     m[RowRiqueza],   m[RowColectores],  m[RowDepredadores],     m[RowFijadores],
            m[RowFiltradores],    m[RowRaspadores], m[RowTrepadores], m[RowTrituradores],     m[RowTaxaTolerantes],
            m[RowTaxaIntolerantes], m[RowTaxaEPT], m[RowABI],         m[RowShannon],          m[RowMargalef],
            m[RowEquitatividad],  NoDataValue,     forest ? m.index : NoDataValue, forest ? NoDataValue : m.index};
}
