// The metric formulas, the index and their shown values, from line figures alone.
#include "metrics/MetricFormat.h"
#include "metrics/SampleMetrics.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <vector>

namespace {

// One bit per taxon property, combined with | in Line::flags.
enum Flag : unsigned {
    Col = 1, Dep = 2, Fij = 4, Fil = 8, Ras = 16, Esc = 32, Tri = 64, Tol = 128, Intol = 256, EPT = 512
};

// One sample line: its quantity, its property bits and the taxon's ABI score.
struct Line {
    double quantity;
    unsigned flags;
    double score;
};

// Sums the lines the way the store reader does: in order, one line after another.
MetricsInput InputOf(int type, const std::vector<Line>& lines)
{
    // S counts every line, including those with quantity 0. The G_ groups add up quantities, while
    // tolerant, intolerant and EPT count lines. With Example() this gives N 100, S 4, G_Col 40,
    // G_Esc 30, G_Fij 20, G_Dep 10, n_Tol 2, n_Intol 1, n_EPT 2 and ABI 27.
    MetricsInput in;
    in.type = type;
    for (const Line& l : lines) {
        in.quantities.push_back(l.quantity);
        in.N += l.quantity;
        in.S += 1;
        if (l.flags & Col) in.G_Col += l.quantity;
        if (l.flags & Dep) in.G_Dep += l.quantity;
        if (l.flags & Fij) in.G_Fij += l.quantity;
        if (l.flags & Fil) in.G_Fil += l.quantity;
        if (l.flags & Ras) in.G_Ras += l.quantity;
        if (l.flags & Esc) in.G_Esc += l.quantity;
        if (l.flags & Tri) in.G_Tri += l.quantity;
        if (l.flags & Tol) in.n_Tol += 1;
        if (l.flags & Intol) in.n_Intol += 1;
        if (l.flags & EPT) in.n_EPT += 1;
        in.ABI += l.score;
    }
    return in;
}

// The four lines of the worked example, with the quantities given.
std::vector<Line> Example(double a = 40, double b = 30, double c = 20, double d = 10)
{
    // Same taxa and scores as the CLI fixture's four taxa.
    return {{a, Col | EPT | Intol, 10}, {b, Esc | EPT, 8}, {c, Fij | Tol, 5}, {d, Dep | Tol, 4}};
}

// Formats each row with its own decimals in the Spanish locale, giving comma decimals and N/D for
// missing values, so a whole sample compares as one string.
QStringList ShownTexts(const SampleMetrics& m)
{
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    QStringList texts;
    for (int r = 0; r < MetricRowCount; ++r)
        texts << FormatMetric(m[r], MetricRows()[size_t(r)].decimals, es);
    return texts;
}

const QString ND = QStringLiteral("N/D");

// Rows: Abundancia, Riqueza, Colectores, Depredadores, Trituradores, Filtradores,
// Raspadores, Trepadores, Fijadores, Tolerantes, Intolerantes, EPT, ABI, H', Margalef, J.
struct Case {
    const char* name;
    int type;
    VegetationType vegetation;
    std::vector<Line> lines;
    QStringList shown;
    double index;
    // stop halts the computation; lineWarning is only reported and the values are still computed.
    MetricsWarning stop = MetricsWarning::None;
    MetricsWarning lineWarning = MetricsWarning::None;
};

// Group rows are percentages of N (40/100 gives 40,00), and tolerant is 2 of 4 taxa, giving 50,00.
// Margalef is (S-1)/ln N = 3/ln 100 ≈ 0,65, and J is H'/ln S = 1,28/ln 4 ≈ 0,92.
const QStringList exampleIndividuals = {"100,00", "4", "40,00", "10,00", "0,00", "0,00", "0,00", "30,00",
                                        "20,00", "50,00", "1,00", "2,00", "27", "1,28", "0,65", "0,92"};
// Percentages leave abundance and Margalef without a value; every other row matches the
// individuals case.
const QStringList examplePercent = {ND, "4", "40,00", "10,00", "0,00", "0,00", "0,00", "30,00",
                                    "20,00", "50,00", "1,00", "2,00", "27", "1,28", ND, "0,92"};
// Class and presence types keep only the rows built from counts of taxa and ABI.
const QStringList exampleNoQuantities = {ND, "4", ND, ND, ND, ND, ND, ND, ND, "50,00", "1,00", "2,00", "27", ND, ND, ND};
const QStringList nothingShown = {ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND};

std::vector<Case> Cases()
{
    const auto B = VegetationType::Forest, P = VegetationType::Paramo;
    const auto stopData = MetricsWarning::NotEnoughData, stopPercent = MetricsWarning::PercentNot100;
    // The presence páramo case gives odd quantities and still matches, because presence ignores
    // quantities. The forest index has no value for classes or presence, while páramo still gives
    // 26. Accepted percentages are rescaled by their sum, so 10/99.9 is shown as 10,01. Some
    // expected indexes are worked out in long double and rounded like the code: 2 decimals for
    // forest, 0 for páramo.
    return {
        // The worked example under every quantification type, both variants.
        {"individuals forest", 3, B, Example(), exampleIndividuals, 50.28},
        {"individuals paramo", 3, P, Example(), exampleIndividuals, 26},
        {"percent forest", 2, B, Example(), examplePercent, 50.28},
        {"percent paramo", 2, P, Example(), examplePercent, 26},
        {"classes forest", 1, B, Example(5, 4, 3, 1), exampleNoQuantities, NoDataValue},
        {"classes paramo", 1, P, Example(5, 4, 3, 1), exampleNoQuantities, 26},
        {"presence forest", 0, B, Example(1, 1, 1, 1), exampleNoQuantities, NoDataValue},
        {"presence paramo", 0, P, Example(7, 0, -2, 1), exampleNoQuantities, 26},
        // Percentages must add up to 100 within the window 99.89..100.11.
        {"percent 99.9 accepted", 2, P, Example(39.9, 30, 20, 10),
         {ND, "4", "39,94", "10,01", "0,00", "0,00", "0,00", "30,03", "20,02", "50,00", "1,00", "2,00", "27", "1,28", ND, "0,92"}, 26},
        {"percent 100.1 accepted", 2, P, Example(40.1, 30, 20, 10),
         {ND, "4", "40,06", "9,99", "0,00", "0,00", "0,00", "29,97", "19,98", "50,00", "1,00", "2,00", "27", "1,28", ND, "0,92"}, 26},
        {"percent 99.8 refused", 2, P, Example(39.8, 30, 20, 10), nothingShown, NoDataValue, stopPercent},
        {"percent 100.2 refused", 2, B, Example(40.2, 30, 20, 10), nothingShown, NoDataValue, stopPercent},
        // Out-of-range quantities are reported, and everything is computed anyway.
        {"class 0 and 6", 1, P, Example(6, 4, 0, 1), exampleNoQuantities, 26, MetricsWarning::None, MetricsWarning::WrongRange},
        {"percent below 0 and above 100", 2, B, Example(105, 0, -5, 0),
         {ND, "4", "105,00", "0,00", "0,00", "0,00", "0,00", "0,00", "-5,00", "50,00", "1,00", "2,00", "27", "-0,05", ND, "-0,04"},
         RoundHalfAway(static_cast<double>((100.0L * 2 / 6 + 0 + 100.0L * -5 / 35.68L + 100.0L * 1 / 7 + 100.0L * 27 / 106
                                            + (71.4L - 50) * 100 / 58.9L) / 6), 2),
         MetricsWarning::None, MetricsWarning::WrongPercentage},
        // A quantity of 0 counts in S and in the tolerant, intolerant and EPT figures,
        // but adds nothing to H'.
        {"quantity 0", 3, P, {{10, Col, 6}, {0, Tol | Intol | EPT, 9}},
         {"10,00", "2", "100,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "50,00", "1,00", "1,00", "15", "0,00", "0,43", "0,00"},
         RoundHalfAway(static_cast<double>((100.0L * 2 / 20 + 100.0L * 1 / 5 + 100.0L * 15 / 82.8L + (66.0L - 50) * 100 / 52) / 4), 0)},
        {"single line", 3, B, {{5, 0, 0}},
         {"5,00", "1", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0", "0,00", "0,00", ND},
         20.2},
        {"single line paramo", 3, P, {{5, 0, 0}},
         {"5,00", "1", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0", "0,00", "0,00", ND},
         33},
        // Not enough data: the abundance and richness rows stay shown.
        {"no lines", 3, B, {}, {"0,00", "0", ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND}, NoDataValue, stopData},
        {"no lines, presence", 0, P, {}, {ND, "0", ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND}, NoDataValue, stopData},
        {"all quantities 0", 3, P, {{0, Tol, 1}, {0, 0, 2}}, {"0,00", "2", ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND, ND},
         NoDataValue, stopData},
        {"percent without lines", 2, P, {}, nothingShown, NoDataValue, stopPercent},
        // Abundance 1 leaves Margalef without a value (ln 1 = 0).
        {"abundance 1", 3, P, {{0.5, 0, 0}, {0.5, 0, 0}},
         {"1,00", "2", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0", "0,69", ND, "1,00"},
         RoundHalfAway(static_cast<double>((100.0L * 2 / 20 + 0 + 0 + 66.0L * 100 / 52) / 4), 0)},
    };
}

// Joining the shown texts gives a readable diff when any row differs. The index is compared
// exactly because it is already rounded.
TEST(ComputeSampleMetrics, TableOfCases)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const SampleMetrics m = ComputeSampleMetrics(InputOf(c.type, c.lines), c.vegetation);
        EXPECT_EQ(ShownTexts(m).join(" | ").toStdString(), c.shown.join(" | ").toStdString());
        EXPECT_EQ(m.index, c.index);
        EXPECT_EQ(m.stop, c.stop);
        EXPECT_EQ(m.lineWarning, c.lineWarning);
        EXPECT_EQ(m.variant, c.vegetation);
    }
}

TEST(ComputeSampleMetrics, WorkedExampleValues)
{
    const SampleMetrics b = ComputeSampleMetrics(InputOf(3, Example()), VegetationType::Forest);
    EXPECT_NEAR(b[RowShannon], 1.27985, 1e-5);
    // Margalef is (S-1)/ln N with S 4 and N 100.
    EXPECT_NEAR(b[RowMargalef], 3 / std::log(100.0), 1e-15);
    EXPECT_NEAR(b[RowEquitatividad], 0.92322, 1e-5);
    EXPECT_EQ(b.index, 50.28);
    const SampleMetrics p = ComputeSampleMetrics(InputOf(3, Example()), VegetationType::Paramo);
    EXPECT_EQ(p.index, 26.0);

    // What is stored: the variant's index only, no ASPT, no abundance for percentages.
    const auto fields = ResultFieldValues(b);
    ASSERT_EQ(ResultFieldNames().size(), ResultFieldCount);
    // Slot 17 holds the forest index and slot 18 the páramo one; the slot of the variant not
    // computed stays NoDataValue.
    EXPECT_EQ(fields[0], 100.0);
    EXPECT_EQ(fields[4], 20.0); // R_Fijadores
    EXPECT_EQ(fields[8], 0.0);  // R_Trituradores
    EXPECT_EQ(fields[16], NoDataValue);
    EXPECT_EQ(fields[17], 50.28);
    EXPECT_EQ(fields[18], NoDataValue);
    const auto paramoFields = ResultFieldValues(p);
    EXPECT_EQ(paramoFields[17], NoDataValue);
    EXPECT_EQ(paramoFields[18], 26.0);
    // A percentage sample stores no abundance.
    EXPECT_EQ(ResultFieldValues(ComputeSampleMetrics(InputOf(2, Example()), VegetationType::Forest))[0], NoDataValue);
}

// The lines are summed in their order, so the result depends on nothing else.
TEST(ComputeSampleMetrics, IndexNotCapped)
{
    // Ten intolerant EPT taxa with high scores push the forest index above 100.
    std::vector<Line> lines;
    // Ten equal lines, each intolerant, EPT and climber with score 10.
    for (int i = 0; i < 10; ++i)
        lines.push_back({10, Intol | EPT | Esc, 10});
    const SampleMetrics m = ComputeSampleMetrics(InputOf(3, lines), VegetationType::Forest);
    EXPECT_GT(m.index, 100);
}

// Only types 0 to 3 are known; 4 and -1 stop with TypeNotSet instead of guessing.
TEST(ComputeSampleMetrics, TypeOutsideTheFourStops)
{
    EXPECT_EQ(ComputeSampleMetrics(InputOf(4, Example()), VegetationType::Forest).stop, MetricsWarning::TypeNotSet);
    EXPECT_EQ(ComputeSampleMetrics(InputOf(-1, Example()), VegetationType::Paramo).stop, MetricsWarning::TypeNotSet);
}

// Each variant marks with (*) the rows its index uses: six for forest, a different set for páramo.
// Called without a variant, no caption is marked.
TEST(MetricCaptions, MarksTheRowsOfEachIndex)
{
    const QStringList forest = MetricCaptions(VegetationType::Forest);
    EXPECT_EQ(forest[8], "(*)Fijadores (% ind.)");
    EXPECT_EQ(forest[7], "(*)Trepadores (% ind.)");
    EXPECT_EQ(forest[1], "Riqueza (S)");
    QStringList marked;
    for (const QString& c : forest)
        if (c.startsWith("(*)")) marked << c;
    EXPECT_EQ(marked.size(), 6);
    const QStringList paramo = MetricCaptions(VegetationType::Paramo);
    EXPECT_EQ(paramo[1], "(*)Riqueza (S)");
    EXPECT_EQ(paramo[9], "(*)Taxa Tolerantes (%S)");
    EXPECT_EQ(paramo[10], "(*)Taxa Intolerante");
    EXPECT_EQ(paramo[12], "(*)ABI");
    EXPECT_EQ(paramo[7], "Trepadores (% ind.)");
    EXPECT_FALSE(MetricCaptions().join("").contains("(*)"));
}

// 0.125 is exact in binary, so it checks the half case itself. -0.4 must round to zero, and ==
// also accepts -0.0.
TEST(RoundHalfAway, HalvesGoAwayFromZero)
{
    struct { double x; int decimals; double expected; } cases[] = {
        {25.5, 0, 26}, {-25.5, 0, -26}, {50.275877, 2, 50.28}, {25.4999, 0, 25}, {-0.4, 0, 0},
        {130.25, 0, 130}, {0.125, 2, 0.13}, {-0.125, 2, -0.13}, {72.49, 0, 72}, {72.5, 0, 73},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RoundHalfAway(c.x, c.decimals), c.expected);
    }
}

TEST(FormatMetric, SpanishAndEnglish)
{
    const QLocale es(QLocale::Spanish, QLocale::Spain), en(QLocale::English, QLocale::UnitedStates);
    struct { double value; int decimals; const char* spanish; const char* english; } cases[] = {
        {1234.5, 2, "1.234,50", "1,234.50"},
        {1234.5, 0, "1.235", "1,235"},
        {1234567.891, 2, "1.234.567,89", "1,234,567.89"},
        {NoDataValue, 2, "N/D", "N/D"},
        {NoDataValue, 0, "N/D", "N/D"},
        {-9998.5, 2, "-9.998,50", "-9,998.50"},
        {-9998.5, 0, "-9.999", "-9,999"},
        {0.5, 0, "1", "1"},
        {-0.5, 0, "-1", "-1"},
        {0.005, 2, "0,01", "0.01"},
        {-0.004, 2, "0,00", "0.00"},
        {2.675, 2, "2,68", "2.68"},
        {999.995, 2, "1.000,00", "1,000.00"},
        {7, 2, "7,00", "7.00"},
        {0.25, 1, "0,3", "0.3"},
        {1.5, 6, "1,500000", "1.500000"},
        {12.3456, 7, "12,3456", "12.3456"},
        {12345.5, -1, "12345,5", "12345.5"},
        {1e-7, 2, "0,00", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " / " + std::to_string(c.decimals));
        EXPECT_EQ(FormatMetric(c.value, c.decimals, es), QString::fromUtf8(c.spanish));
        EXPECT_EQ(FormatMetric(c.value, c.decimals, en), QString::fromUtf8(c.english));
    }
}

// Spanish leaves day and month unpadded, UK English pads them to two digits, and the year always
// has four.
TEST(SampleDateText, ShortDateWithFullYear)
{
    const QLocale es(QLocale::Spanish, QLocale::Spain), en(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(SampleDateText(QDate(2012, 12, 18), es), "18/12/2012");
    EXPECT_EQ(SampleDateText(QDate(2012, 3, 5), es), "5/3/2012");
    EXPECT_EQ(SampleDateText(QDate(2012, 12, 18), en), "12/18/2012");
    EXPECT_EQ(SampleDateText(QDate(1999, 1, 2), QLocale(QLocale::English, QLocale::UnitedKingdom)), "02/01/1999");
}

} // namespace
