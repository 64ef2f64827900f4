// How a plan reads in the assistant: the short summary and the detail of every sample.
#include "import/ImportPlanSummary.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One case for JoinNamesCut: the names, the character budget and the exact text expected, in which
// "…" replaces every name that did not fit.
struct CutCase {
    QStringList names;
    int maxChars;
    QString expected;
};

class NamesCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(NamesCut, KeepsWhatFitsAndEndsTheRestWithAnEllipsis)
{
    EXPECT_EQ(JoinNamesCut(GetParam().names, GetParam().maxChars), GetParam().expected);
}

// Budget arithmetic: "PUNA-1, PUNA-2" is 6 + 2 + 6 = 14 characters, which just fits a budget of
// 14. With a third name, the same 14 characters are kept and ", …" follows, so the ellipsis is not
// counted against the budget. An empty list gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Lists, NamesCut,
    ::testing::Values(CutCase{{}, 20, QString()}, CutCase{{"PUNA-1", "PUNA-2"}, 14, "PUNA-1, PUNA-2"},
                      CutCase{{"PUNA-1", "PUNA-2", "PUNA-3"}, 14, "PUNA-1, PUNA-2, …"},
                      // The first name is given even when longer than the room.
                      CutCase{{"ESTACIÓN-DE-NOMBRE-LARGO", "B"}, 5, "ESTACIÓN-DE-NOMBRE-LARGO, …"}));

// Builds one planned sample dated 15/02/2019 with two lines. stationsWithCode is 1 only when an
// existing station ID above zero is given. The tests pass newStation -1 for a sample on an
// existing station.
PlannedSample sample(int column, const QString& code, int newStation, int existingId = 0)
{
    PlannedSample s;
    s.gridColumn = column;
    s.code = code;
    s.newStationIndex = newStation;
    s.existingStationId = existingId;
    s.stationsWithCode = existingId > 0 ? 1 : 0;
    s.date = QDate(2019, 2, 15);
    // Two lines per sample: this is why four samples total 8 lines and three total 6 in the
    // summary.
    s.lines = {PlannedLine{4, 1101, 3, {}, {}}, PlannedLine{5, 1912, 7, {}, {}}};
    return s;
}

// Three columns go to one new station (named once), one to an existing station that
// already holds a sample on that date.
ImportPlan multiSamplePlan()
{
    ImportPlan plan;
    plan.multiSample = true;
    plan.stationsToCreate = {PlannedStation{"PUNA-12", "P", {}}};
    plan.samples = {sample(3, "PUNA-12", 0), sample(4, "PUNA-12", 0), sample(5, "PUNA-12", 0), sample(6, "E1", -1, 1)};
    // Without a date, the detail test expects sample 2 to read "fecha del día".
    plan.samples[1].date.reset();
    // Only the fourth sample, on the existing station E1, has a stored sample on the same date, so
    // it is the single duplicate.
    plan.samples[3].sameStationAndDate = {ExistingSample{12, "E1-15/2/2019"}};
    // Columns 3 to 6 are samples 1 to 4, so the detail names column 7 as "muestra 5".
    plan.emptyColumns = {7};
    return plan;
}

TEST(PlanSummary, MultiSampleNamesEachNewStationOnceAndFollowsTheDuplicateChoice)
{
    ImportPlan plan = multiSamplePlan();
    // Under the default policy the duplicate is left out: 3 samples × 2 lines = 6 lines, plus one
    // sentence for the omitted sample and one for the empty column.
    EXPECT_EQ(SummariseImportPlan(plan), (QStringList{"Se crearán 3 muestreos y 1 estación nueva: PUNA-12",
                                                      "En total, 6 líneas de taxones.",
                                                      "Se omite 1 muestreo que ya existe.",
                                                      "1 columna sin taxones ni cantidades no crea nada."}));
    // With Create, the duplicate counts again (4 samples, 8 lines). The omitted-sample sentence
    // gives way to one naming the existing station, and the date-reading statement comes right
    // after the first sentence.
    plan.duplicates = DuplicatePolicy::Create;
    plan.dateReading = QStringLiteral("Fechas leídas como mes/día/año: 04/15/23 → 15/04/2023");
    EXPECT_EQ(SummariseImportPlan(plan),
              (QStringList{"Se crearán 4 muestreos y 1 estación nueva: PUNA-12",
                           "Fechas leídas como mes/día/año: 04/15/23 → 15/04/2023", "En total, 8 líneas de taxones.",
                           "1 muestreo va a una estación que ya existe: E1",
                           "1 columna sin taxones ni cantidades no crea nada."}));
}

TEST(PlanSummary, CountsInTheSingularAndWhenNothingIsCreated)
{
    ImportPlan plan;
    plan.multiSample = true;
    // An empty multi-sample plan is summed up in one sentence.
    EXPECT_EQ(SummariseImportPlan(plan), QStringList{"No se creará ningún muestreo."});
    plan.samples = {sample(3, "E1", -1, 1)};
    // Dropping one of the two lines leaves exactly 1, so both counts take the singular form.
    plan.samples[0].lines.removeLast();
    EXPECT_EQ(SummariseImportPlan(plan).mid(0, 2),
              (QStringList{"Se creará 1 muestreo y ninguna estación nueva.", "En total, 1 línea de taxones."}));

    // A default plan is single-sample: it adds lines to the current sample, and with none to add
    // it says so.
    ImportPlan single;
    EXPECT_EQ(SummariseImportPlan(single), QStringList{"No se añadirá ninguna línea al muestreo actual."});
    single.lines = {PlannedLine{1, 1101, 3, {}, {}}, PlannedLine{2, 1201, 1, {}, {}}};
    // One combined entry is summarised as a single repeated taxon sentence, which points to the
    // detail list.
    single.combined = {CombinedLine{3, {1, 3}, {"Baetis", "Baetidae"}, 1101, "Baetidae", 3, "Baetis + Baetidae → Baetidae: 3"}};
    EXPECT_EQ(SummariseImportPlan(single),
              (QStringList{"Se añadirán 2 líneas de taxones al muestreo actual.",
                           "1 taxón repetido en las filas se pega en una sola línea (ver la lista)."}));
}

TEST(PlanDetail, OneLinePerSampleThenTheEmptyColumnsAndTheNotesUnderTheirHeadings)
{
    ImportPlan plan = multiSamplePlan();
    plan.combined = {CombinedLine{3, {4, 9}, {"Hyalella sp.", "Hyalellidae"}, 2101, "Hyalellidae", 5,
                                  "muestra 1: Hyalella sp. + Hyalellidae → Hyalellidae: 5"}};
    using Kind = PlanDetailLine::Kind;
    // Turns each detail line into "kind text", so the whole list, kinds included, is compared in
    // one assertion.
    auto described = [](const QList<PlanDetailLine>& lines) {
        QStringList out;
        for (const PlanDetailLine& l : lines)
            out << QString::number(int(l.kind)) + QLatin1Char(' ') + l.text;
        return out;
    };
    auto line = [](Kind kind, const QString& text) { return QString::number(int(kind)) + QLatin1Char(' ') + text; };
    // Samples come in column order, then the empty column, then the combined rows under their
    // heading. The undated sample reads "fecha del día", and the duplicate has its own kind.
    EXPECT_EQ(described(DetailImportPlan(plan)),
              (QStringList{
                  line(Kind::Sample, "muestra 1: estación nueva «PUNA-12», fecha 15/02/2019, 2 líneas"),
                  line(Kind::Sample, "muestra 2: estación nueva «PUNA-12», fecha del día, 2 líneas"),
                  line(Kind::Sample, "muestra 3: estación nueva «PUNA-12», fecha 15/02/2019, 2 líneas"),
                  line(Kind::Duplicate, "muestra 4: estación «E1» (ID 1), fecha 15/02/2019, 2 líneas — ya existe: ID 12 "
                                        "«E1-15/2/2019» (se omite)"),
                  line(Kind::EmptyColumn, "muestra 5: sin taxones ni cantidades: no se crea nada"),
                  line(Kind::Heading, "Filas del mismo taxón combinadas:"),
                  line(Kind::Note, "muestra 1: Hyalella sp. + Hyalellidae → Hyalellidae: 5"),
              }));
    plan.duplicates = DuplicatePolicy::Create;
    // Index 3 is the duplicate's line; under Create only its closing words change.
    EXPECT_TRUE(DetailImportPlan(plan)[3].text.endsWith("(se crea de nuevo)"));

    // A campaign follows the date; a sample with a campaign and no date says so.
    plan.samples[0].campaign = "verano 2019";
    plan.samples[1].campaign = "otoño";
    // Built once, then both campaign lines are checked: the dated one keeps its date before the
    // campaign.
    const QList<PlanDetailLine> withCampaigns = DetailImportPlan(plan);
    EXPECT_EQ(withCampaigns[0].text, "muestra 1: estación nueva «PUNA-12», fecha 15/02/2019, campaña «verano 2019», 2 líneas");
    EXPECT_EQ(withCampaigns[1].text, "muestra 2: estación nueva «PUNA-12», sin fecha, campaña «otoño», 2 líneas");
}

TEST(PlanSummary, TheCurrentSampleTakesTheCampaignOrKeepsItsOwn)
{
    ImportPlan plan;
    plan.lines = {PlannedLine{1, 1101, 3, {}, "Baetidae"}};
    // A campaign on a single-sample plan adds a second sentence about the current sample.
    plan.campaign = "seca 2024";
    EXPECT_EQ(SummariseImportPlan(plan), (QStringList{"Se añadirá 1 línea de taxones al muestreo actual.",
                                                      "La muestra actual tomará la campaña «seca 2024»."}));
    plan.campaign.clear();
    // With no campaign to take, the campaignKept text becomes the second sentence word for word.
    plan.campaignKept = "La muestra actual ya tiene la campaña «x»: se mantiene; no se pega «seca 2024».";
    EXPECT_EQ(SummariseImportPlan(plan).value(1), plan.campaignKept);
}

} // namespace
