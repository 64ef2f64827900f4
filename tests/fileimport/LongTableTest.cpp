// A long table (one row per sample and taxon) laid out as the multi-sample paste: the
// columns guessed from its header, the options of the command line, the layout itself
// and the values refused with their row and column.
#include "import/ColumnMapping.h"
#include "import/TableFileLayout.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// A table as the reader gives it: the header in row 1, then one row per line.
TableFile Table(const QStringList& header, const QList<QStringList>& rows)
{
    // The path and separator are fixed values. The header is row 1, so the first data row is file
    // row 2, the row that error messages name.
    TableFile t;
    t.path = QStringLiteral("campo.csv");
    t.separator = QLatin1Char(',');
    t.headerRow = 1;
    t.header = header;
    int fileRow = 1;
    for (const QStringList& cells : rows) {
        TableRow row;
        row.fileRow = ++fileRow;
        for (const QString& text : cells)
            row.cells.append(TypedTableCell(text));
        t.rows.append(row);
    }
    return t;
}

// A day-first locale with a decimal comma: "2,5" parses as a number and "04/15/2023" fails,
// because 15 is not a month.
const QLocale spanish(QLocale::Spanish, QLocale::Spain);

TEST(GuessColumnMapping, HeadersOfFieldFiles)
{
    // The sample rows matter, because the guess looks at the values as well as the header: the
    // same title "estacion" or "Estación" is mapped as campaign or as station depending on what
    // its cells hold. -1 means the field gets no column.
    const struct {
        QStringList header;
        QList<QStringList> rows;
        // station, date, campaign, taxon, quantity, type, vegetation
        std::array<int, LongFieldCount> expected;
    } cases[] = {
        // The field file: "estacion" holds seasons, so it is the campaign.
        {{"region", "estacion", "sitio", "taxon_como_en_la_planilla", "abundancia"},
         {{"Puna argentina", "otoño", "Sitio 12", "Baetidae", "16"}, {"Chaco occidental", "verano", "Sitio 13", "Elmidae", "2"}},
         {2, -1, 1, 3, 4, -1, 0}},
        // "Estación" holding codes is the station.
        {{"Estación", "Fecha", "Taxón", "Cantidad", "Tipo de datos"},
         {{"A1", "15/02/2019", "Baetidae", "3", "3"}},
         {0, 1, -1, 2, 3, 4, -1}},
        {{"Código", "Estación del año", "TAXON", "Abundancia (ind/m2)", "Vegetación"},
         {{"A1", "seca", "Baetidae", "3", "P"}},
         {0, -1, 1, 2, 3, -1, 4}},
        {{"Cod. est", "Campaña", "Familia", "Individuos"}, {{"A1", "2023 seca", "Baetidae", "3"}}, {0, -1, 1, 2, 3, -1, -1}},
        // Nothing a long table would have: no taxon nor quantity.
        {{"Estación", "PUNA-1", "PUNA-2"}, {{"Tipo", "P", "P"}}, {0, -1, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        const TableFile t = Table(c.header, c.rows);
        const ColumnMapping m = GuessColumnMapping(t);
        // The index into the expected columns is each field's position in the enum.
        for (const LongField field : AllLongFields)
            EXPECT_EQ(m[field].column, c.expected[std::size_t(field)])
                << c.header.join(',').toStdString() << ": " << LongFieldKey(field).toStdString();
        // In these cases the table counts as a long table exactly when a taxon column was found.
        EXPECT_EQ(LooksLikeLongTable(t, m), c.expected[std::size_t(LongField::Taxon)] >= 0);
    }
}

TEST(ColumnMappingOptions, MapValueAndFixed)
{
    const TableFile t = Table({"Región", "Sitio", "Taxón", "Abundancia"}, {{"Puna", "S1", "Baetidae", "2"}});
    ColumnMapping m = GuessColumnMapping(t);
    // Fields are named by their keys and columns by their titles, matched without regard to letter
    // case or accents: "region" finds "Región" and "SITIO" finds "Sitio".
    EXPECT_EQ(ApplyMapOption(m, t, QStringLiteral("vegetation=region,station=SITIO")), QString());
    EXPECT_EQ(m[LongField::Vegetation].column, 0);
    EXPECT_EQ(m[LongField::Station].column, 1);
    // Only the last ':' of an entry separates text from code, so "Chaco: occidental" keeps its
    // colon.
    EXPECT_EQ(ApplyValueOption(m, QStringLiteral("vegetation=Puna argentina:P;Chaco: occidental:B")), QString());
    EXPECT_EQ(m[LongField::Vegetation].translations.value(QStringLiteral("Puna argentina")), QStringLiteral("P"));
    EXPECT_EQ(m[LongField::Vegetation].translations.value(QStringLiteral("Chaco: occidental")), QStringLiteral("B"));
    // Fixed values are field=value pairs separated by commas, and a value may contain spaces.
    EXPECT_EQ(ApplyFixedOption(m, QStringLiteral("type=1,campaign=2023 seca")), QString());
    EXPECT_EQ(m[LongField::Type].fixedValue, QStringLiteral("1"));
    EXPECT_EQ(m[LongField::Campaign].fixedValue, QStringLiteral("2023 seca"));
    // A column of "-" removes the field's column.
    EXPECT_EQ(ApplyMapOption(m, t, QStringLiteral("vegetation=-")), QString());
    EXPECT_EQ(m[LongField::Vegetation].column, -1);

    // The error lists every title of the header, in order, so the user can pick a column.
    EXPECT_EQ(ApplyMapOption(m, t, QStringLiteral("date=Fecha")),
              QStringLiteral("la columna «Fecha» no está en el archivo; columnas: «Región», «Sitio», «Taxón», «Abundancia»"));
    EXPECT_TRUE(ApplyMapOption(m, t, QStringLiteral("lugar=Sitio")).startsWith(QStringLiteral("campo desconocido «lugar»")));
    // An entry without a code, or a fixed field without '=', is rejected with a message.
    EXPECT_FALSE(ApplyValueOption(m, QStringLiteral("vegetation=Puna")).isEmpty());
    EXPECT_FALSE(ApplyFixedOption(m, QStringLiteral("type")).isEmpty());
}

TEST(ColumnMappingMemory, TextRoundTripKeyedByTheHeader)
{
    // The table has only a header and no rows.
    const TableFile t = Table({"region", "estacion", "sitio", "taxon", "abundancia"}, {});
    ColumnMapping m = GuessColumnMapping(t);
    m[LongField::Vegetation].translations.insert(QStringLiteral("Puna argentina"), QStringLiteral("P"));
    m[LongField::Type].fixedValue = QStringLiteral("3");
    // The stored text is a single line, keyed by the header it was made for.
    const QString text = MappingToText(m, t.header);
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    // A round trip keeps the columns, the translations and the fixed value.
    const std::optional<ColumnMapping> back = MappingFromText(text, t);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == m);
    // A header without one of the columns remembered takes nothing from it.
    EXPECT_FALSE(MappingFromText(text, Table({"region", "sitio", "taxon", "abundancia"}, {})));
    // Text that isn't the stored format gives no mapping rather than a partial one.
    EXPECT_FALSE(MappingFromText(QStringLiteral("no es json"), t));
    // The key ignores letter case and accents, not the titles or their order.
    EXPECT_EQ(HeaderKey({"Región", "Sitio"}), HeaderKey({"region", "SITIO"}));
    EXPECT_NE(HeaderKey({"Región", "Sitio"}), HeaderKey({"Sitio", "Región"}));
}

TEST(ConvertLongTable, OneColumnPerSampleOneRowPerTaxon)
{
    // The samples are the distinct site and campaign pairs in order of first appearance: Sitio 1
    // in otoño, Sitio 13 in verano and Sitio 1 in verano. The row with an empty quantity is not
    // counted among the rows read. Quantities are copied as written, so "2,5" stays "2,5".
    const TableFile t = Table({"region", "estacion", "sitio", "taxon", "abundancia"},
                              {{"Puna argentina", "otoño", "Sitio 1", "Baetidae", "16"},
                               {"Puna argentina", "otoño", "Sitio 1", "Hyalella sp.", "2,5"},
                               {"Chaco occidental", "verano", "Sitio 13", "Baetidae", "3"},
                               // The same taxon twice in one sample: a second row, combined by the review.
                               {"Chaco occidental", "verano", "Sitio 13", "Baetidae", "1"},
                               {"Puna argentina", "verano", "Sitio 1", "Elmidae", ""}, // absent: no sample from it alone
                               {"Puna argentina", "verano", "Sitio 1", "Elmidae", "4"}});
    ColumnMapping m = GuessColumnMapping(t);
    ASSERT_EQ(ApplyValueOption(m, QStringLiteral("vegetation=Puna argentina:P;Chaco occidental:B")), QString());
    const LongTableConversion c = ConvertLongTable(t, m, spanish);
    ASSERT_TRUE(c.errors.isEmpty()) << c.errors.join('\n').toStdString();
    EXPECT_EQ(c.samples, 3);
    EXPECT_EQ(c.rowsRead, 5);
    EXPECT_TRUE(c.campaignRow);
    EXPECT_FALSE(c.quantificationType);
    // The vegetation names become P and B in the Tipo row. The Fecha row is empty because there is
    // no date column, and the campaign column adds the Campaña row. A taxon repeated within one
    // sample opens a second Baetidae row.
    EXPECT_EQ(c.text, QStringLiteral("Estación\tSitio 1\tSitio 13\tSitio 1\r\n"
                                     "Tipo\tP\tB\tP\r\n"
                                     "Fecha\t\t\t\r\n"
                                     "Campaña\totoño\tverano\tverano\r\n"
                                     "Baetidae\t16\t3\t\r\n"
                                     "Hyalella sp.\t2,5\t\t\r\n"
                                     "Baetidae\t\t1\t\r\n"
                                     "Elmidae\t\t\t4\r\n"));
}

TEST(ConvertLongTable, DatesFixedTypeAndASingleSample)
{
    // Both date forms parse to the same day, so the two rows make a single sample, A1.
    const TableFile t = Table({"Código", "Fecha", "Taxón", "Cantidad"},
                              {{"A1", "15/02/2019", "Baetidae", "3"}, {"A1", "2019-02-15", "Elmidae", "1"}});
    ColumnMapping m = GuessColumnMapping(t);
    // The lowercase "b" comes out as B in the Tipo row, and the fixed type becomes the
    // conversion's quantificationType.
    ASSERT_EQ(ApplyFixedOption(m, QStringLiteral("type=1,vegetation=b")), QString());
    const LongTableConversion c = ConvertLongTable(t, m, spanish);
    ASSERT_TRUE(c.errors.isEmpty()) << c.errors.join('\n').toStdString();
    EXPECT_EQ(c.quantificationType, 1);
    EXPECT_FALSE(c.campaignRow);
    // One sample: an empty column after it keeps the layout multi-sample.
    EXPECT_EQ(c.text, QStringLiteral("Estación\tA1\t\r\nTipo\tB\t\r\nFecha\t2019-02-15\t\r\nBaetidae\t3\r\nElmidae\t1\r\n"));
}

TEST(ConvertLongTable, ValuesThatCannotBeImportedNameTheirRowAndColumn)
{
    // Columns are named by their letter, from A to F, and by their header title.
    const QStringList header = {"region", "sitio", "fecha", "taxon", "abundancia", "tipo de datos"};
    const struct {
        QStringList row;
        const char* error;
    } cases[] = {
        {{"Puna", "S1", "", "Baetidae", "muchos", ""}, "fila 2, columna E «abundancia»: «muchos» no es un número"},
        {{"Puna", "S1", "", "Baetidae", "-2", ""}, "fila 2, columna E «abundancia»: cantidad negativa (-2)"},
        {{"Puna", "", "", "Baetidae", "2", ""}, "fila 2, columna B «sitio»: estación vacía"},
        {{"Puna", "S1", "", "", "2", ""}, "fila 2, columna D «taxon»: taxón vacío"},
        {{"Puna", "S1", "04/15/2023", "Baetidae", "2", ""}, "fila 2, columna C «fecha»: «04/15/2023» no es una fecha"},
        {{"Yungas", "S1", "", "Baetidae", "2", ""},
         "fila 2, columna A «region»: «Yungas» no es un tipo de vegetación (P o B); tradúzcalo a P o B"},
        {{"Puna", "S1", "", "Baetidae", "2", "7"}, "fila 2, columna F «tipo de datos»: «7» no es un tipo de cuantificación"},
    };
    for (const auto& c : cases) {
        const TableFile t = Table(header, {c.row});
        ColumnMapping m = GuessColumnMapping(t);
        // The translation is needed so that only the deliberately bad value fails in each case.
        ASSERT_EQ(ApplyValueOption(m, QStringLiteral("vegetation=Puna:P")), QString());
        const LongTableConversion conversion = ConvertLongTable(t, m, spanish);
        // Exactly one error per case, and no layout text is produced when there is an error.
        ASSERT_EQ(conversion.errors.size(), 1) << c.error;
        EXPECT_TRUE(conversion.errors.first().startsWith(QString::fromUtf8(c.error))) << conversion.errors.first().toStdString();
        EXPECT_TRUE(conversion.text.isEmpty());
    }
}

TEST(ConvertLongTable, DisagreementsBetweenRowsAndMissingFields)
{
    const TableFile t = Table({"vegetacion", "sitio", "taxon", "abundancia", "tipo de datos"},
                              {{"P", "S1", "Baetidae", "2", "3"}, {"B", "S1", "Elmidae", "1", "3"}, {"P", "S2", "Elmidae", "1", "1"}});
    const LongTableConversion c = ConvertLongTable(t, GuessColumnMapping(t), spanish);
    // Each disagreement is reported at the later row and cites the earlier one. A station keeps
    // one vegetation type, and one import takes one quantification type.
    EXPECT_EQ(c.errors,
              (QStringList{"fila 3, columna A «vegetacion»: la estación «S1» es de tipo P en la fila 2 y de tipo B aquí",
                           "fila 4, columna E «tipo de datos»: tipo de cuantificación 1, pero 3 en la fila 2; importe cada "
                           "tipo por separado"}));

    // A default mapping has no columns. Of the fields, only the station, the taxon and the
    // quantity are reported as missing.
    ColumnMapping none;
    const LongTableConversion missing = ConvertLongTable(t, none, spanish);
    EXPECT_EQ(missing.errors, (QStringList{"falta la estación: indique su columna o un valor fijo",
                                           "falta la columna del taxón", "falta la columna de la cantidad"}));
}

} // namespace
