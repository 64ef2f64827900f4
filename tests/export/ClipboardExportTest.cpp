/*
 * Turns database rows and on-screen grids into tab-separated clipboard text. ReadTableForCopy
 * reads chosen rows and columns into a CopiedTable, and RecordsClipboardText formats it with a
 * locale. LinesGridClipboardText and ResultsClipboardText format grids of strings, and
 * CopyResultsToClipboard puts results text on the system clipboard. Records end in CR alone, with
 * a trailing tab after each data row's last value; grid lines end in a tab and CRLF.
 */
#include "export/ClipboardExport.h"
#include "store/CopiedTable.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

namespace {

// The Spanish locale gives a decimal comma and day/month/year dates.
const QLocale spanish(QLocale::Spanish, QLocale::Spain);

// The header ends in CR; trimmed() strips it before the header is split into column names.
const QString stationHeader = QStringLiteral(
    "ID\tCodigo\tNombre\tPais\tProvincia\tCoordX\tCoordY\tAltitud\tComoLlegar\tObservaciones\tLocalidad\t"
    "TipoFormVegetal\tCuenca\tRio\r");

TEST(RecordFormat, EveryNonBinaryColumnOneLinePerRecordEndedByCr)
{
    TestDatabase t;
    // The tab in the name becomes one space, the CRLF in the remarks two spaces and the LF one.
    // -22.1234567890123456 prints to fifteen significant digits as "-22,1234567890123", 3950.0
    // prints as "3950", and the picture blob is not listed. Rows come out ordered by ID even
    // though the ids are given as {2, 1}.
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Pais, CoordX, CoordY, Altitud, Observaciones, "
                               "ImgMapaSituacion, TipoFormVegetal) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                {1, QStringLiteral("PUNA-01"), QStringLiteral("Río\tGrande"), QStringLiteral("Argentina"), -65.25, -22.1234567890123456,
                 3950.0, QStringLiteral("Vado seco.\r\nCruzar a pie\nen marzo"), QByteArray("BM\x01\x02", 4), QStringLiteral("P")});
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (2, 'E2')"));
    const QStringList stationColumns = stationHeader.trimmed().split(QLatin1Char('\t'));
    EXPECT_EQ(RecordsClipboardText(ReadTableForCopy(t.db(), "Tbl_Estaciones", "ID", {2, 1}, stationColumns), spanish),
              stationHeader
                  + QStringLiteral("1\tPUNA-01\tRío Grande\tArgentina\t\t-65,25\t-22,1234567890123\t3950\t\t"
                                   "Vado seco.  Cruzar a pie en marzo\t\tP\t\t\t\r"
                                   "2\tE2\t\t\t\t\t\t\t\t\t\t\t\t\t\r"));

    // An id with no row gives the header alone.
    EXPECT_EQ(RecordsClipboardText(ReadTableForCopy(t.db(), "Tbl_Estaciones", "ID", {99}, stationColumns), spanish),
              stationHeader);
    // Every column but the pictures when none is named.
    EXPECT_EQ(RecordsClipboardText(ReadTableForCopy(t.db(), "Tbl_Estaciones", "ID", {}), spanish).section('\r', 0, 0),
              QStringLiteral("ID\tCodigo\tNombre\tPais\tProvincia\tCoordX\tCoordY\tAltitud\tComoLlegar\tObservaciones\t"
                             "Localidad\tTipoFormVegetal\tCuenca\tRio"));
}

TEST(RecordFormat, DatesInTheLocaleWithFourDigitYears)
{
    TestDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, TipoCuantificacion, R_ABI) VALUES (1, 'A-1', '2023-03-15', 3, 0.1)"));
    // R_GraphResult is named but still dropped from both the header and the row.
    const CopiedTable samples = ReadTableForCopy(t.db(), "Tbl_Muestra", "ID", {1},
                                                 {"ID", "Fecha", "TipoCuantificacion", "R_ABI", "R_GraphResult"});
    EXPECT_EQ(RecordsClipboardText(samples, spanish),
              QStringLiteral("ID\tFecha\tTipoCuantificacion\tR_ABI\r1\t15/3/2023\t3\t0,1\t\r"));
    EXPECT_EQ(RecordsClipboardText(samples, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("ID\tFecha\tTipoCuantificacion\tR_ABI\r1\t3/15/2023\t3\t0.1\t\r"));
}

TEST(LinesGridFormat, NameSplitAtItsFirstSpaceLinesEndedByCrLf)
{
    // Each name is split at its first space into two cells, so "Hyalella " keeps its space and
    // "sp. juvenil" follows. A name with no space gets an empty second cell. The header is not
    // split; it is followed by an empty cell.
    const QStringList usual = {QStringLiteral("NOMBRE TAXÓN"), QStringLiteral("IND/m2")};
    const QList<QStringList> rows = {{QStringLiteral("Hyalella sp. juvenil"), QStringLiteral("12")},
                                     {QStringLiteral("Elmidae"), QStringLiteral("1,5")}};
    EXPECT_EQ(LinesGridClipboardText(usual, rows),
              QStringLiteral("NOMBRE TAXÓN\t\tIND/m2\t\r\n"
                             "Hyalella \tsp. juvenil\t12\t\r\n"
                             "Elmidae\t\t1,5\t\r\n"));
    // Presence/absence: the quantity column is hidden.
    EXPECT_EQ(LinesGridClipboardText({QStringLiteral("NOMBRE TAXÓN")}, {{QStringLiteral("Ephemeroptera: Baetidae")}}),
              QStringLiteral("NOMBRE TAXÓN\t\t\r\nEphemeroptera: \tBaetidae\t\r\n"));
    EXPECT_EQ(LinesGridClipboardText(usual, {}), QStringLiteral("NOMBRE TAXÓN\t\tIND/m2\t\r\n"));
}

TEST(ResultsFormat, IndexLineThenTheVisibleGridColumns)
{
    const QList<QStringList> grid = {{QStringLiteral("MÉTRICA"), QStringLiteral("x"), QStringLiteral("VALOR")},
                                     {QStringLiteral("* Riqueza (S)"), QStringLiteral("x"), QStringLiteral("14")},
                                     {QStringLiteral("ABI"), QStringLiteral("x"), QStringLiteral("N/D")}};
    // A width of 0 hides the "x" column. The label "RESULTADO IMEERA B:" becomes "IMEERA B", while
    // "RESULTADOS" gives an empty first cell.
    const QList<int> widths = {150, 0, 60};
    EXPECT_EQ(ResultsClipboardText(QStringLiteral("RESULTADO IMEERA B:"), QStringLiteral("63,5"), QStringLiteral("BUENO"),
                                   grid, widths),
              QStringLiteral("IMEERA B\t63,5\tBUENO\r\n"
                             "MÉTRICA\tVALOR\t\r\n"
                             "* Riqueza (S)\t14\t\r\n"
                             "ABI\tN/D\t\r\n"));
    EXPECT_EQ(ResultsClipboardText(QStringLiteral("RESULTADOS"), QStringLiteral("N/D"), QStringLiteral("N/D"), {}, {}),
              QStringLiteral("\tN/D\tN/D\r\n"));
}

TEST(CopyToClipboard, ReplacesTheClipboardText)
{
    // Any text already on the clipboard is replaced.
    CopyResultsToClipboard(QStringLiteral("RESULTADO IMEERA P:"), QStringLiteral("40"), QStringLiteral("MALO"), {}, {});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("IMEERA P\t40\tMALO\r\n"));
}

} // namespace

namespace {

// Copies through the Que_Muestra query keyed by keyIDMuestra. Its remarks column comes out
// qualified as "Tbl_Muestra.Observaciones", and every picture column is left out, R_GraphResult
// included. NombreIndice comes from the query itself.
TEST(RecordFormat, SampleQueryWithoutItsPictures)
{
    TestDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal, Observaciones) VALUES (1, 'E1', 'B', 'río')"));
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, IDEstacion, TipoCuantificacion, Observaciones, R_IMEERA_B, "
                               "R_GraphResult) VALUES (4, 'E1-1/2/2024', 1, 3, 'dos\nlíneas', 63.5, X'00')"));
    const QString text = RecordsClipboardText(ReadTableForCopy(t.db(), "Que_Muestra", "keyIDMuestra", {4}), spanish);
    // The text ends in CR, so splitting on CR gives the header, one row and an empty last piece.
    const QStringList lines = text.split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 3);
    const QStringList header = lines[0].split(QLatin1Char('\t'));
    EXPECT_EQ(header.first(), QStringLiteral("keyIDMuestra"));
    EXPECT_TRUE(header.contains(QStringLiteral("Tbl_Muestra.Observaciones")));
    for (const char* picture : {"ImgMapaSituacion", "ImgMapaEmplazamiento", "ImgOrtoEmplazamiento", "R_GraphResult"})
        EXPECT_FALSE(header.contains(QString::fromLatin1(picture))) << picture;
    const QStringList values = lines[1].split(QLatin1Char('\t'));
    // The row has one more field than the header because of its trailing tab.
    ASSERT_EQ(values.size(), header.size() + 1);
    EXPECT_EQ(values[header.indexOf(QStringLiteral("Tbl_Muestra.Observaciones"))], QStringLiteral("dos líneas"));
    EXPECT_EQ(values[header.indexOf(QStringLiteral("R_IMEERA_B"))], QStringLiteral("63,5"));
    EXPECT_EQ(values[header.indexOf(QStringLiteral("NombreIndice"))], QStringLiteral("IMEERA-B (bosque)"));
    EXPECT_EQ(lines[2], QString());
}

} // namespace
