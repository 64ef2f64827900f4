// The lines grid's own copy read back by the paste.
#include "import/ClipboardImport.h"

#include <gtest/gtest.h>

// Each case pairs a text with what JoinLinesGridCopy should return: the grid's copy, with its
// doubled header tab, its order-prefix cell joined to the family cell and each trailing tab
// dropped, or std::nullopt where the text is not taken for that copy.
TEST(JoinLinesGridCopy, TurnsTheCopyBackIntoNamesAndValues)
{
    struct Case {
        const char* what;
        QString text;
        std::optional<QString> expected;
    } cases[] = {
        {"usual columns", "NOMBRE TAXÓN\t\tIND/m2\t\r\nEphemeroptera: \tBaetidae\t3\t\r\nOtros\t\t4,5\t\r\n",
         QString("NOMBRE TAXÓN\tIND/m2\r\nEphemeroptera: Baetidae\t3\r\nOtros\t4,5\r\n")},
        {"quantity column hidden", "NOMBRE TAXÓN\t\t\r\nDiptera: \tChironomidae\t\r\n",
         QString("NOMBRE TAXÓN\r\nDiptera: Chironomidae\r\n")},
        {"a line edited by hand stays as it is", "NOMBRE TAXÓN\t\tCANT\t\r\nBaetidae\t3\r\n",
         QString("NOMBRE TAXÓN\tCANT\r\nBaetidae\t3\r\n")},
        {"text after the last line break is kept unread", "NOMBRE TAXÓN\t\tCANT\t\r\nA \tB\t1\t",
         QString("NOMBRE TAXÓN\tCANT\r\nA \tB\t1\t")},
        {"a spreadsheet headed by the same title", "NOMBRE TAXÓN\tCANT\r\nBaetidae\t3\r\n", std::nullopt},
        {"no line break", "NOMBRE TAXÓN\t\tCANT\t", std::nullopt},
        {"any other text", "Baetidae\t\t3\t\r\n", std::nullopt},
    };
    // The case's label is streamed into the failure message, so a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(JoinLinesGridCopy(c.text), c.expected) << c.what;
}
