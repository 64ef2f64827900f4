/*
 * Checks DetectForeignLayout, which sorts pasted text into the tab-separated lists and wide tables
 * the import reads and the layouts it refuses. The refused layouts are long tables with one record
 * per row, and comma- or semicolon-separated text. ForeignLayoutRefusal then turns a refused
 * layout into a message and gives nothing for None.
 */
#include "import/TextLayout.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

QString sourceFile(const QString& relative)
{
    // A missing file fails the test through EXPECT_TRUE, but the function still returns, so the
    // other cases run.
    QFile f(QDir(qEnvironmentVariable("HIDROVAL_SOURCE_DIR")).filePath(relative));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(DetectForeignLayout, TablesTheImportDoesNotReadAndTheOnesItDoes)
{
    struct Case {
        const char* what;
        QString text;
        ForeignLayout layout;
    };
    // A long table is recognised with tabs or semicolons alike, and a wide table saved with commas
    // is still refused as comma-separated. A comma inside a tab-separated name, presence marks
    // such as "x", empty cells and empty text all stay readable.
    const Case cases[] = {
        {"the field records as published", sourceFile("data/real/field_samples_nw_argentina.csv"), ForeignLayout::LongTable},
        {"a long table copied from a spreadsheet",
         "region\testacion\tsitio\ttaxon\tabundancia\r\nPuna\totoño\tSitio 1\tBaetidae\t16\r\n"
         "Puna\totoño\tSitio 1\tElmidae\t2\r\nPuna\totoño\tSitio 2\tBaetidae\t9\r\n",
         ForeignLayout::LongTable},
        {"a long table with semicolons and decimal commas",
         "sitio;fecha;taxon;densidad\nS1;2023-01-05;Baetidae;12,5\nS1;2023-01-05;Elmidae;3\nS2;2023-01-05;Baetidae;7\n",
         ForeignLayout::LongTable},
        {"a wide table saved as CSV", "Estación,E1,E2\nTipo,B,P\nFecha,1/1/2024,2/1/2024\nBaetidae,3,4\n",
         ForeignLayout::CommaSeparated},
        {"a list with quoted names", "\"Baetidae, ninfas\",3\n\"Elmidae\",1\nPerlidae,2\n", ForeignLayout::CommaSeparated},
        {"a list with semicolons", "Baetidae;2,5\nPerlidae;3\n", ForeignLayout::SemicolonSeparated},
        // What the import reads.
        {"a sample's list", "Baetidae\t2,5\r\nPerlidae\t3\r\nElmidae\t1,5\r\n", ForeignLayout::None},
        {"names alone", "Baetidae\nPerlidae\nElmidae\n", ForeignLayout::None},
        {"a wide table", "Estación\tE1\tE2\r\nTipo\tB\tP\r\nFecha\t1/1/2024\t2/1/2024\r\nBaetidae\t3\t4\r\n"
                         "Elmidae\t\t1\r\nPerlidae\t2\t\r\n",
         ForeignLayout::None},
        {"a wide table with presence marks", "Est\tE1\tE2\tE3\r\nTipo\tB\tP\tP\r\nFecha\t\t\t\r\nBaetidae\tx\t3\t\r\n"
                                             "Elmidae\t1\tx\t\r\nPerlidae\t\tx\t2\r\n",
         ForeignLayout::None},
        {"the lines grid's own copy", "NOMBRE TAXÓN\t\tCANT\t\r\nEphemeroptera:\tBaetidae\t3\t\r\n"
                                      "Ephemeroptera:\tLeptophlebiidae\t1\t\r\nEphemeroptera:\tCaenidae\t2\t\r\n",
         ForeignLayout::None},
        {"a names list with a comma in one name", "Baetidae, ninfas\t3\r\nElmidae\t1\r\n", ForeignLayout::None},
        {"captured from a spreadsheet", sourceFile("data/clipboard/calc-multi-sample.txt"), ForeignLayout::None},
        {"captured from a spreadsheet", sourceFile("data/clipboard/calc-single-sample.txt"), ForeignLayout::None},
        {"nothing", QString(), ForeignLayout::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectForeignLayout(c.text), c.layout) << c.what;
}

TEST(DetectForeignLayout, TheRefusalSaysWhatItIsAndWhatIsExpected)
{
    // Each refused layout's message says that tab-separated text is expected, and the long table's
    // message also names what it found.
    EXPECT_TRUE(ForeignLayoutRefusal(ForeignLayout::None).isEmpty());
    EXPECT_TRUE(ForeignLayoutRefusal(ForeignLayout::LongTable).contains(QStringLiteral("tabla larga")));
    for (ForeignLayout layout : {ForeignLayout::CommaSeparated, ForeignLayout::SemicolonSeparated, ForeignLayout::LongTable})
        EXPECT_TRUE(ForeignLayoutRefusal(layout).contains(QStringLiteral("Se espera texto separado por tabuladores")));
}
