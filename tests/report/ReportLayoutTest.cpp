// The report's pages as layout objects: what goes where, what is left empty, how a
// long taxa list flows, and how values are written in two locales.
#include "metrics/IndexClass.h"
#include "report/ReportBuilder.h"
#include "report/ReportData.h"
#include "tests/report/ReportFixture.h"

#include <gtest/gtest.h>

namespace {

// Spanish writes comma decimals and dot thousands, and English the reverse. Most value checks
// compare both.
const QLocale spanish(QLocale::Spanish, QLocale::Spain);
const QLocale english(QLocale::English, QLocale::UnitedStates);

// The bands end where the page footer begins, 5 above the bottom margin.
constexpr double bottomLimit = 297.0 - 10.0 - 5.0;

// Loads one sample and lays it out on its own, in Spanish unless another locale is passed.
QList<LayoutPage> layOut(ReportFixture& f, qint64 id, const QLocale& locale = spanish)
{
    return LayOutSample(LoadReportSample(f.db(), id), 0, locale);
}

// Answers "<absent>" when no item has the role, so a missing item shows as that text in a failed
// comparison instead of a null dereference.
QString text(const LayoutPage& page, const QString& role)
{
    const LayoutItem* item = ItemWithRole(page, role);
    return item ? item->text : QStringLiteral("<absent>");
}

// Compares an item's rectangle in millimetres to within 1e-9. The ASSERT returns only from this
// helper, so the calling test goes on with its other checks.
void expectAt(const LayoutPage& page, const QString& role, double x, double y, double width, double height)
{
    const LayoutItem* item = ItemWithRole(page, role);
    ASSERT_TRUE(item) << role.toStdString();
    EXPECT_NEAR(item->rect.x(), x, 1e-9) << role.toStdString();
    EXPECT_NEAR(item->rect.y(), y, 1e-9) << role.toStdString();
    EXPECT_NEAR(item->rect.width(), width, 1e-9) << role.toStdString();
    EXPECT_NEAR(item->rect.height(), height, 1e-9) << role.toStdString();
}

TEST(ReportLayout, SampleWithAllFieldsFillsOnePageAtTheTemplatePlaces)
{
    ReportFixture f;
    // Two entries (one row) stay within the master band's own height.
    const qint64 id = f.addSample(2, true);
    const QList<LayoutPage> pages = layOut(f, id);
    ASSERT_EQ(pages.size(), 1);
    const LayoutPage& p = pages.first();

    // Bands start at the left margin (20); the page header at the top margin (10),
    // the master band below it (25); the results band under the master band (159).
    expectAt(p, QStringLiteral("logo"), 21.9, 11.2, 43.4, 10.0);
    expectAt(p, QStringLiteral("emblem"), 135.1, 11.9, 16.1, 8.3);
    expectAt(p, QStringLiteral("label:CoordX"), 166.3, 33.0, 28, 3.5);
    expectAt(p, QStringLiteral("value:CoordX"), 166.0, 36.6, 28, 5);
    expectAt(p, QStringLiteral("value:Tbl_Muestra.Observaciones"), 157.0, 133.3, 39, 5);
    expectAt(p, QStringLiteral("map:ImgOrtoEmplazamiento"), 142.0, 68.0, 50, 50);
    // Results are placed at 159 plus an offset inside the results band, where 159 is the master
    // band's top of 25 plus its height of 134.
    expectAt(p, QStringLiteral("caption:R_DivShannon_H"), 144.0, 159 + 16.1, 36, 5);
    expectAt(p, QStringLiteral("result:R_DivShannon_H"), 180.0, 159 + 15.9, 16, 5);
    expectAt(p, QStringLiteral("index-picture:R_GraphResult"), 146.2, 159 + 39.1, 49, 10);
    expectAt(p, QStringLiteral("index-name:NombreIndice"), 144.1, 159 + 33.3, 50, 5);

    // Expected Spanish texts: coordinates keep seven decimals, Altitud 3950.5 becomes "3.950,50",
    // 91.675 rounds to "91,68", 0 prints "0,00", and the stored vegetation type 'P' prints as
    // "Páramo".
    const struct {
        const char* role;
        const char* text;
    } values[] = {
        {"value:IDEstacion", "7"},
        {"value:Codigo", "PUNA-01"},
        {"value:Nombre", "Río Grande en Tres Cruces"},
        {"value:CoordX", "-65,5876543"},
        {"value:CoordY", "-22,9123456"},
        {"value:Altitud", "3.950,50"},
        {"value:TipoFormVegetalDescripcion", "Páramo"},
        {"value:Fecha", "15/4/2019"},
        {"value:Autor", "G. Rodríguez"},
        {"value:Tbl_Muestra.Observaciones", "Aguas claras"},
        {"label:CoordY", "LATITUD"},
        {"result:R_Abundancia", "1.234,50"},
        {"result:R_Colectores", "91,68"},
        {"result:R_Depredadores", "2,38"},
        {"result:R_Fijadores", "0,00"},
        {"caption:R_DivShannon_H", "Div. Sannon-Wiener (H')"},
        {"index-name:NombreIndice", "IMEERA-P (páramo)"},
    };
    for (const auto& v : values)
        EXPECT_EQ(text(p, QString::fromLatin1(v.role)), QString::fromUtf8(v.text)) << v.role;
    for (const char* map : {"map:ImgMapaSituacion", "map:ImgMapaEmplazamiento", "map:ImgOrtoEmplazamiento"})
        EXPECT_FALSE(ItemWithRole(p, QString::fromLatin1(map))->picture.isEmpty()) << map;
    // One frame per map picture, three in all.
    EXPECT_EQ(ItemsWithRole(p, QStringLiteral("map-frame")).size(), 3);
    // The 16 results, each with its caption.
    int results = 0;
    // Counts every item whose role starts with result:, so an extra or missing result item fails
    // the exact count.
    for (const LayoutItem& item : p.items)
        results += item.role.startsWith(QLatin1String("result:")) ? 1 : 0;
    EXPECT_EQ(results, 16);
    ASSERT_TRUE(ItemWithRole(p, QStringLiteral("index-picture:R_GraphResult")));
    // The index picture is drawn with white treated as transparent.
    EXPECT_TRUE(ItemWithRole(p, QStringLiteral("index-picture:R_GraphResult"))->whiteTransparent);
    // The shared picture itself, not the reference the sample keeps to it.
    EXPECT_EQ(ItemWithRole(p, QStringLiteral("index-picture:R_GraphResult"))->picture,
              IndexClassPicture(VegetationType::Paramo, 74));
}

TEST(ReportLayout, TaxaListInTwoColumnsOfTheTemplateWidths)
{
    ReportFixture f;
    const qint64 id = f.addSample(5, true);
    const LayoutPage p = layOut(f, id).first();
    const QList<LayoutItem> names = ItemsWithRole(p, QStringLiteral("taxon:NomCompuesto"));
    const QList<LayoutItem> quantities = ItemsWithRole(p, QStringLiteral("quantity:Cantidad"));
    ASSERT_EQ(names.size(), 5);
    ASSERT_EQ(quantities.size(), 5);
    // Down the left column first (three), then the right one (two), 5 high each.
    const double left = 25.0, right = 25.0 + 82.5 + 5.0, top = 25.0 + 127.0;
    const QPointF expected[] = {{left, top}, {left, top + 5}, {left, top + 10}, {right, top}, {right, top + 5}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(names[i].text, QStringLiteral("Orden - Taxón %1").arg(i + 1, 3, 10, QLatin1Char('0')));
        EXPECT_NEAR(names[i].rect.x(), expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(names[i].rect.y(), expected[i].y(), 1e-9) << i;
        // The quantity box starts 64 right of its name, inside the 65-wide name box, and is
        // right-aligned within its 18 width.
        EXPECT_NEAR(quantities[i].rect.x(), expected[i].x() + 64.0, 1e-9) << i;
        EXPECT_DOUBLE_EQ(names[i].rect.width(), 65.0);
        EXPECT_DOUBLE_EQ(quantities[i].rect.width(), 18.0);
    }
    EXPECT_EQ(quantities[0].text, QStringLiteral("1,50"));
    EXPECT_TRUE(quantities[0].style.alignment & Qt::AlignRight);
    // The list grows the master band: the results band starts under the list.
    const LayoutItem* title = nullptr;
    for (const LayoutItem& item : p.items)
        if (item.role == QLatin1String("title") && item.text == QLatin1String("RESULTADOS"))
            title = &item;
    ASSERT_TRUE(title);
    // Three rows end at 152+15=167, and the results title sits 3.8 below that, at 170.8. The band
    // under the list moves down with the list.
    EXPECT_NEAR(title->rect.y(), top + 15.0 + 3.8, 1e-9);
}

TEST(ReportLayout, SampleWithoutStoredResultsPrintsEmptyValuesAndNoIndexPicture)
{
    ReportFixture f;
    const qint64 id = f.addSample(3, false);
    const LayoutPage p = layOut(f, id).first();
    // Without stored results no result item is laid out at all, not even one with empty text.
    for (const LayoutItem& item : p.items)
        EXPECT_FALSE(item.role.startsWith(QLatin1String("result:"))) << item.role.toStdString();
    EXPECT_FALSE(ItemWithRole(p, QStringLiteral("index-picture:R_GraphResult")));
    // Captions, station and sample data and the list still print.
    EXPECT_EQ(text(p, QStringLiteral("caption:R_ABI")), QStringLiteral("ABI"));
    EXPECT_EQ(text(p, QStringLiteral("value:Codigo")), QStringLiteral("PUNA-01"));
    EXPECT_EQ(ItemsWithRole(p, QStringLiteral("taxon:NomCompuesto")).size(), 3);
}

TEST(ReportLayout, SampleWithoutLinesPrintsTheListHeaderOnly)
{
    ReportFixture f;
    const qint64 id = f.addSample(0, true);
    const QList<LayoutPage> pages = layOut(f, id);
    ASSERT_EQ(pages.size(), 1);
    const LayoutPage& p = pages.first();
    QStringList header;
    for (const LayoutItem& item : ItemsWithRole(p, QStringLiteral("list-header")))
        header << item.text;
    // Two NOMBRE/VALOR pairs, one per column, are printed even when the list has no entries.
    EXPECT_EQ(header, (QStringList{"NOMBRE", "VALOR", "NOMBRE", "VALOR"}));
    EXPECT_TRUE(ItemsWithRole(p, QStringLiteral("taxon:NomCompuesto")).isEmpty());
    // The master band keeps its height of 134: results at 25 + 134.
    const LayoutItem* abundance = ItemWithRole(p, QStringLiteral("caption:R_Abundancia"));
    ASSERT_TRUE(abundance);
    // With no entries the master band keeps its height of 134, so the abundance caption sits at
    // 159+10.
    EXPECT_NEAR(abundance->rect.y(), 159.0 + 10.0, 1e-9);
}

TEST(ReportLayout, LongTaxaListFlowsOntoFurtherPagesWithoutLosingAnEntry)
{
    ReportFixture f;
    const qint64 id = f.addSample(150, true);
    const QList<LayoutPage> pages = layOut(f, id);
    // 52 entries fit under the master band (26 rows of two above the footer), 100 on
    // a page of their own; the results band no longer fits under the last of them.
    ASSERT_EQ(pages.size(), 3);
    QStringList names;
    QList<int> perPage;
    for (const LayoutPage& p : pages) {
        const QList<LayoutItem> entries = ItemsWithRole(p, QStringLiteral("taxon:NomCompuesto"));
        perPage << int(entries.size());
        for (const LayoutItem& e : entries)
            names << e.text;
        // Every item on every page must end by bottomLimit, 282 mm, the top of the footer.
        for (const LayoutItem& item : p.items)
            EXPECT_LE(item.rect.bottom(), bottomLimit + 1e-9) << item.role.toStdString() << " " << item.text.toStdString();
        // Every page has the page header; the list's header repeats over its continuation.
        EXPECT_TRUE(ItemWithRole(p, QStringLiteral("logo")));
    }
    EXPECT_EQ(perPage, (QList<int>{52, 98, 0}));
    ASSERT_EQ(names.size(), 150);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(names[i], QStringLiteral("Orden - Taxón %1").arg(i + 1, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(ItemsWithRole(pages[1], QStringLiteral("list-header")).size(), 4);
    const QList<LayoutItem> second = ItemsWithRole(pages[1], QStringLiteral("taxon:NomCompuesto"));
    // On the continuation page the list restarts 6.2 below the band top at 25, under its repeated
    // header.
    EXPECT_NEAR(second.first().rect.y(), 25.0 + 6.2, 1e-9);
    // Station data only on the first page, results only on the last.
    EXPECT_TRUE(ItemWithRole(pages[0], QStringLiteral("value:Codigo")));
    EXPECT_FALSE(ItemWithRole(pages[1], QStringLiteral("value:Codigo")));
    EXPECT_FALSE(ItemWithRole(pages[1], QStringLiteral("result:R_ABI")));
    const LayoutItem* abi = ItemWithRole(pages[2], QStringLiteral("result:R_ABI"));
    ASSERT_TRUE(abi);
    // On the results-only page the band starts at 25, right under the page header, so ABI stands
    // at its offset of 10 from there.
    EXPECT_NEAR(abi->rect.y(), 25.0 + 10.0, 1e-9);
}

TEST(ReportLayout, ResultsBandMovesToANewPageOnlyWhenItDoesNotFit)
{
    ReportFixture f;
    // 52 entries fill the first page's list exactly: the results go to page 2. With
    // 40 (20 rows, list ending at 252) the band of 52.6 no longer fits either; with
    // 22 (11 rows, ending at 207) it does. The footer takes the last 5 above the
    // margin: 30 entries (ending at 227) leave room for the band, 32 (ending at 232)
    // would have it run into the footer.
    const struct {
        int lines;
        int pages;
    } cases[] = {{52, 2}, {40, 2}, {32, 2}, {30, 1}, {22, 1}, {14, 1}};
    // The list ends at 152 + 5 × ceil(n/2), and the band of 52.6 must end by 282. For example, 30
    // entries end at 227 and 279.6 fits, 32 end at 232 and 284.6 does not, and 14 end at 187. Each
    // case adds and lays out a sample of its own, so earlier cases do not affect it.
    for (const auto& c : cases) {
        const qint64 id = f.addSample(c.lines, true);
        EXPECT_EQ(layOut(f, id).size(), c.pages) << c.lines;
    }
}

TEST(ReportLayout, SelectedSamplesComeInTheOrderOfTheSampleQueryEachOnNewPages)
{
    ReportFixture f;
    const qint64 a = f.addSample(2, true, QStringLiteral("A"));
    const qint64 b = f.addSample(60, true, QStringLiteral("B"));
    const qint64 c = f.addSample(0, false, QStringLiteral("C"));
    f.addSample(1, true, QStringLiteral("not chosen"));
    QList<qint64> missing;
    // IDs that are not found go to missing, while the found samples come back in the sample
    // query's order, not the order asked for (c, a, b).
    const QList<ReportSample> samples = LoadReportSamples(f.db(), {c, a, b, 999}, &missing);
    EXPECT_EQ(missing, QList<qint64>{999});
    ASSERT_EQ(samples.size(), 3);
    const ReportLayout layout = LayOutReport(samples, spanish);
    QStringList codes;
    QList<int> sectionOfPage;
    for (const LayoutPage& p : layout.pages) {
        // p.sample is the position of the page's sample in the loaded list, not its ID, which is
        // why both of B's pages read 1.
        sectionOfPage << p.sample;
        // Only the first page of each sample carries its code, so codes gets one entry per sample.
        if (const LayoutItem* code = ItemWithRole(p, QStringLiteral("value:CodMuestra")))
            codes << code->text;
    }
    EXPECT_EQ(codes, (QStringList{"A", "B", "C"}));
    // B's 60 entries take a second page.
    EXPECT_EQ(sectionOfPage, (QList<int>{0, 1, 1, 2}));
}

TEST(ReportLayout, UnlocatedStationSaysSoInsteadOfCoordinatesAndMaps)
{
    ReportFixture f;
    const qint64 id = f.addSample(2, true);
    // A null double variant writes SQL NULL into the coordinate columns.
    const QVariant null{QMetaType(QMetaType::Double)};
    // The station keeps its three stored map pictures throughout: a station that is
    // not located shows none of them (they can only show latitude 0, longitude 0).
    const struct {
        const char* name;
        QVariant x, y;
        const char* xText; // nullptr: not printed
        const char* yText;
    } cases[] = {
        {"located", -65.5876543, -22.9123456, "-65,5876543", "-22,9123456"},
        {"near 0 is located", 0.0000001, -0.0000001, "0,0000001", "-0,0000001"},
        {"longitude NULL", null, -22.9123456, nullptr, nullptr},
        {"latitude NULL", -65.5876543, null, nullptr, nullptr},
        {"both NULL", null, null, nullptr, nullptr},
        {"longitude 0", 0.0, -22.9123456, nullptr, nullptr},
        {"latitude 0", -65.5876543, 0.0, nullptr, nullptr},
        {"both 0", 0.0, 0.0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.db().exec(QStringLiteral("UPDATE Tbl_Estaciones SET CoordX=?, CoordY=? WHERE ID=7"), {c.x, c.y});
        const LayoutPage p = layOut(f, id).first();
        // A case counts as located exactly when it has expected coordinate text. Only an exact 0
        // or NULL in either coordinate is unlocated, so 0.0000001 still prints in seven decimals.
        const bool located = c.xText;
        EXPECT_EQ(text(p, QStringLiteral("label:CoordX")), QStringLiteral("LONGITUD"));
        EXPECT_EQ(text(p, QStringLiteral("label:CoordY")), QStringLiteral("LATITUD"));
        EXPECT_EQ(text(p, QStringLiteral("value:CoordX")), located ? QString::fromUtf8(c.xText) : QStringLiteral("<absent>"));
        EXPECT_EQ(text(p, QStringLiteral("value:CoordY")), located ? QString::fromUtf8(c.yText) : QStringLiteral("<absent>"));
        int maps = 0;
        for (const char* map : {"map:ImgMapaSituacion", "map:ImgMapaEmplazamiento", "map:ImgOrtoEmplazamiento"})
            maps += ItemWithRole(p, QString::fromLatin1(map)) ? 1 : 0;
        EXPECT_EQ(maps, located ? 3 : 0);
        EXPECT_EQ(ItemsWithRole(p, QStringLiteral("map-frame")).size(), located ? 3 : 0);
        const QList<LayoutItem> note = ItemsWithRole(p, QStringLiteral("no-coordinates"));
        ASSERT_EQ(note.size(), located ? 0 : 1);
        if (!located) {
            // Across the row where the frames stand, centred.
            expectAt(p, QStringLiteral("no-coordinates"), 27.0, 68.0, 165.0, 50.0);
            EXPECT_EQ(note.first().text, QStringLiteral("sin coordenadas"));
            EXPECT_EQ(note.first().style.alignment, Qt::AlignHCenter | Qt::AlignVCenter);
        }
        // Whatever the case, no item may show a coordinate rounded to seven zero decimals.
        for (const LayoutItem& item : p.items)
            EXPECT_NE(item.text, QStringLiteral("0,0000000")) << item.role.toStdString();
        // The rest of the station still prints.
        EXPECT_EQ(text(p, QStringLiteral("value:Codigo")), QStringLiteral("PUNA-01"));
    }
}

TEST(ReportLayout, CountsPrintWholeAndRealValuesKeepTheirDecimals)
{
    ReportFixture f;
    const qint64 id = f.addSample(2, true);
    const struct {
        const char* field;
        const char* spanishText;
        const char* englishText;
    } cases[] = {
        // Counts: the richness, the intolerant and EPT taxa, the summed ABI scores.
        {"R_Riqueza_S", "14", "14"},
        {"R_TaxaIntolerantes", "2", "2"},
        {"R_TaxaEPT", "6", "6"},
        {"R_ABI", "72", "72"},
        // Real values: an abundance in individuals per square metre, percentages,
        // diversities, evenness.
        {"R_Abundancia", "1.234,50", "1,234.50"},
        {"R_TaxaTolerantes", "14,29", "14.29"},
        {"R_Trepadores", "0,10", "0.10"},
        {"R_DivShannon_H", "1,34", "1.34"},
        {"R_DivMargalef", "2,00", "2.00"},
        {"R_Equitatividad_J", "0,51", "0.51"},
    };
    // Both locales lay out the same sample. Counts print with no decimals in either, real values
    // with two, so 0.1 becomes "0,10" and 1.3449 becomes "1,34".
    const LayoutPage es = layOut(f, id).first();
    const LayoutPage en = layOut(f, id, english).first();
    for (const auto& c : cases) {
        const QString role = QStringLiteral("result:") + QString::fromLatin1(c.field);
        EXPECT_EQ(text(es, role), QString::fromUtf8(c.spanishText)) << c.field;
        EXPECT_EQ(text(en, role), QString::fromUtf8(c.englishText)) << c.field;
    }
}

TEST(ReportLayout, QuantitiesOfAPresenceAbsenceSampleAreWhole)
{
    ReportFixture f;
    const qint64 id = f.addSample(1, true);
    // A null int sets TipoCuantificacion to NULL for the last case.
    const QVariant noType{QMetaType(QMetaType::Int)};
    const struct {
        QVariant type;
        double quantity;
        const char* text;
    } cases[] = {
        {0, 1, "1"},      // presence/absence: individuals present
        {0, 12, "12"},
        {1, 3, "3,00"},   // abundance class
        {2, 40.5, "40,50"}, // percentage
        {3, 1.5, "1,50"}, // individuals per square metre
        {3, 12, "12,00"},
        {noType, 1, "1,00"},
    };
    // Only type 0 prints whole quantities. Types 1 to 3 and NULL print two decimals, so 12 prints
    // "12" under type 0 but "12,00" under type 3.
    for (const auto& c : cases) {
        f.db().exec(QStringLiteral("UPDATE Tbl_Muestra SET TipoCuantificacion=? WHERE ID=?"), {c.type, id});
        // Sets every line of the sample, which has only one.
        f.db().exec(QStringLiteral("UPDATE Tbl_MuestraDat SET Cantidad=? WHERE IDMuestra=?"), {c.quantity, id});
        const QList<LayoutItem> quantities = ItemsWithRole(layOut(f, id).first(), QStringLiteral("quantity:Cantidad"));
        ASSERT_EQ(quantities.size(), 1);
        EXPECT_EQ(quantities.first().text, QString::fromUtf8(c.text)) << c.type.toString().toStdString() << " " << c.quantity;
    }
}

TEST(ReportLayout, FooterNumbersEveryPageOfTheWholeReportAndGivesTheDateOfIssue)
{
    ReportFixture f;
    const qint64 a = f.addSample(2, true);    // one page
    // Sample b has no stored results and still takes three pages, so the report has 1+3+1=5 pages,
    // numbered over the whole report.
    const qint64 b = f.addSample(150, false); // three pages
    const qint64 c = f.addSample(0, true);    // one page
    const QList<ReportSample> samples = LoadReportSamples(f.db(), {a, b, c});
    const struct {
        int section;
        const char* number;
    } expected[] = {{0, "Página 1 de 5"}, {1, "Página 2 de 5"}, {1, "Página 3 de 5"}, {1, "Página 4 de 5"}, {2, "Página 5 de 5"}};
    // The date is written in Spanish words whatever the locale of the numbers.
    for (const QLocale& locale : {spanish, english}) {
        // An explicit issue date fixes the footer text. The month stays in Spanish words in the
        // English locale too.
        const ReportLayout layout = LayOutReport(samples, locale, QDate(2026, 12, 13));
        ASSERT_EQ(layout.pages.size(), 5);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const LayoutPage& p = layout.pages[i];
            EXPECT_EQ(p.sample, expected[i].section);
            ASSERT_EQ(ItemsWithRole(p, QStringLiteral("page-number")).size(), 1);
            EXPECT_EQ(text(p, QStringLiteral("page-number")), QString::fromUtf8(expected[i].number));
            EXPECT_EQ(text(p, QStringLiteral("issue-date")), QStringLiteral("Fecha de emisión: 13 de diciembre de 2026"));
            // The footer sits right above the bottom margin, from the left margin to the
            // header line's end; nothing else reaches into it.
            expectAt(p, QStringLiteral("footer-line"), 20.0, 282.0, 178.0, 0.0);
            expectAt(p, QStringLiteral("issue-date"), 20.0, 283.0, 118.0, 3.5);
            expectAt(p, QStringLiteral("page-number"), 138.0, 283.0, 60.0, 3.5);
            EXPECT_TRUE(ItemWithRole(p, QStringLiteral("page-number"))->style.alignment & Qt::AlignRight);
            for (const LayoutItem& item : p.items) {
                // Footer items may reach the bottom margin at 287, but every other item must end
                // by 282.
                if (item.role.startsWith(QLatin1String("footer")) || item.role == QLatin1String("issue-date")
                    || item.role == QLatin1String("page-number"))
                    EXPECT_LE(item.rect.bottom(), 297.0 - 10.0) << item.role.toStdString();
                else
                    EXPECT_LE(item.rect.bottom(), bottomLimit + 1e-9) << item.role.toStdString();
            }
        }
    }
    // Numbering counts only the pages of the report being laid out, so a report of one sample
    // reads "de 1".
    const ReportLayout single = LayOutReport(LoadReportSamples(f.db(), {a}), spanish, QDate(2026, 12, 13));
    ASSERT_EQ(single.pages.size(), 1);
    EXPECT_EQ(text(single.pages.first(), QStringLiteral("page-number")), QStringLiteral("Página 1 de 1"));
}

TEST(ReportValues, DateOfIssueInSpanishWords)
{
    const struct {
        QDate date;
        const char* text;
    } cases[] = {
        {QDate(2026, 12, 13), "13 de diciembre de 2026"},
        {QDate(2027, 1, 1), "1 de enero de 2027"},
        {QDate(2026, 9, 30), "30 de septiembre de 2026"},
    };
    // The day has no leading zero and the month is written as a lowercase Spanish word.
    for (const auto& c : cases)
        EXPECT_EQ(IssueDateText(c.date), QString::fromUtf8(c.text));
}

TEST(ReportValues, NumbersAndDatesInTheLocale)
{
    const struct {
        QVariant value;
        ValueFormat format;
        const char* spanishText;
        const char* englishText;
    } cases[] = {
        {1234.5, ValueFormat::Decimals2, "1.234,50", "1,234.50"},
        {1234567.891, ValueFormat::Decimals2, "1.234.567,89", "1,234,567.89"},
        {2.675, ValueFormat::Decimals2, "2,68", "2.68"},
        {-0.001, ValueFormat::Decimals2, "0,00", "0.00"},
        {-65.58765432, ValueFormat::Decimals7, "-65,5876543", "-65.5876543"},
        {3950.0, ValueFormat::Decimals7, "3.950,0000000", "3,950.0000000"},
        {-0.00000001, ValueFormat::Decimals7, "0,0000000", "0.0000000"},
        {0.00000006, ValueFormat::Decimals7, "0,0000001", "0.0000001"},
        {QStringLiteral("2019-04-15"), ValueFormat::ShortDate, "15/4/2019", "4/15/2019"},
        {QDate(2012, 12, 18), ValueFormat::ShortDate, "18/12/2012", "12/18/2012"},
        {42, ValueFormat::Integer, "42", "42"},
        {12345, ValueFormat::Integer, "12345", "12345"},
        {14.0, ValueFormat::Count, "14", "14"},
        {1234.0, ValueFormat::Count, "1.234", "1,234"},
        {0.0, ValueFormat::Count, "0", "0"},
        {QVariant(), ValueFormat::Count, "", ""},
        {2.675, ValueFormat::Quantity, "2,68", "2.68"},
        {QStringLiteral("Río"), ValueFormat::Text, "Río", "Río"},
        {QVariant(), ValueFormat::Decimals2, "", ""},
        {QVariant(QMetaType(QMetaType::Double)), ValueFormat::Decimals7, "", ""},
        {QVariant(QMetaType(QMetaType::QString)), ValueFormat::ShortDate, "", ""},
    };
    // Decimals2 and Quantity round to two places and Decimals7 to seven, with no minus sign on a
    // result that rounds to zero (−0.001 gives "0,00"). Integer has no thousands separator while
    // Count has one (12345 against "1.234"). ShortDate accepts an ISO string or a QDate. A null
    // value gives empty text in every format.
    for (const auto& c : cases) {
        EXPECT_EQ(ReportValueText(c.value, c.format, spanish), QString::fromUtf8(c.spanishText)) << c.spanishText;
        EXPECT_EQ(ReportValueText(c.value, c.format, english), QString::fromUtf8(c.englishText)) << c.englishText;
    }
}

TEST(ReportValues, EnglishLocaleReachesTheLaidOutPage)
{
    ReportFixture f;
    const qint64 id = f.addSample(1, true);
    // The English locale passed to the layout reaches the station, sample and result values: dates
    // in month/day order and comma thousands.
    const LayoutPage p = layOut(f, id, english).first();
    EXPECT_EQ(text(p, QStringLiteral("value:Fecha")), QStringLiteral("4/15/2019"));
    EXPECT_EQ(text(p, QStringLiteral("value:Altitud")), QStringLiteral("3,950.50"));
    EXPECT_EQ(text(p, QStringLiteral("result:R_Abundancia")), QStringLiteral("1,234.50"));
}

TEST(ReportValues, TooWideSingleLineValueIsWrittenSmallerNotCut)
{
    // A default style gives 10 points when the text fits the 25×5 box on one line. Text that does
    // not fit is shrunk but kept at 7 or more, and 200 W's reach that floor of 7. A box 12 high
    // leaves room to wrap, so the size stays 10.
    TextStyle style;
    const QRectF box(0, 0, 25, 5);
    EXPECT_DOUBLE_EQ(FittedPoints(QStringLiteral("Páramo"), style, box), 10.0);
    const double smaller = FittedPoints(QStringLiteral("Cantidad (ind/m2)"), style, box);
    EXPECT_LT(smaller, 10.0);
    EXPECT_GE(smaller, 7.0);
    // A box with room for several lines keeps the size and lets words wrap.
    EXPECT_DOUBLE_EQ(FittedPoints(QStringLiteral("Cantidad (ind/m2)"), style, QRectF(0, 0, 25, 12)), 10.0);
    EXPECT_DOUBLE_EQ(FittedPoints(QString(200, QLatin1Char('W')), style, box), 7.0);
}

} // namespace

// The sample's campaign under its date and author, only when it has one; a sample
// known by its campaign alone prints no date.
TEST(ReportLayout, CampaignPrintedUnderTheDateWhenTheSampleHasOne)
{
    ReportFixture f;
    const qint64 plain = f.addSample(2, true);
    // Without a stored campaign, neither the label nor the value is laid out.
    EXPECT_FALSE(ItemWithRole(layOut(f, plain).first(), QStringLiteral("label:Campana")));
    EXPECT_FALSE(ItemWithRole(layOut(f, plain).first(), QStringLiteral("value:Campana")));

    const qint64 dated = f.addSample(2, true);
    f.db().exec(QStringLiteral("UPDATE Tbl_Muestra SET Campana='verano 2019' WHERE ID=?"), {dated});
    const LayoutPage p = layOut(f, dated).first();
    // The value starts right after the 17-wide label, at 102, on the same row, 114.3 into the
    // master band.
    expectAt(p, QStringLiteral("label:Campana"), 84.8, 139.3, 17, 5);
    expectAt(p, QStringLiteral("value:Campana"), 102.0, 139.3, 54, 5);
    EXPECT_EQ(text(p, QStringLiteral("label:Campana")), QStringLiteral("CAMPAÑA"));
    EXPECT_EQ(text(p, QStringLiteral("value:Campana")), QStringLiteral("verano 2019"));
    EXPECT_EQ(text(p, QStringLiteral("value:Fecha")), QStringLiteral("15/4/2019"));
    // Above the taxa list's header.
    EXPECT_LT(ItemWithRole(p, QStringLiteral("value:Campana"))->rect.bottom(),
              ItemsWithRole(p, QStringLiteral("list-fill")).first().rect.top());

    // With the date cleared, the date value disappears while the campaign still prints.
    f.db().exec(QStringLiteral("UPDATE Tbl_Muestra SET Fecha=NULL WHERE ID=?"), {dated});
    const LayoutPage dateless = layOut(f, dated).first();
    EXPECT_FALSE(ItemWithRole(dateless, QStringLiteral("value:Fecha")));
    EXPECT_EQ(text(dateless, QStringLiteral("value:Campana")), QStringLiteral("verano 2019"));
}
