/*
 * Checks WithClipboardLineEnds on a table of texts. Each CR LF, lone LF or lone CR outside quotes
 * becomes CR LF, and a last line without a break gets one. Blanks after the last break get no
 * break. Inside a quoted cell a break stays LF, a quote within a cell opens no quoting, and an
 * empty text stays empty.
 */
#include "import/LineEnds.h"

#include <gtest/gtest.h>

TEST(LineEndsTest, EveryLineBreakBecomesTheClipboardsAndTheLastLineIsKept)
{
    const struct {
        const char* what;
        QString text;
        QString expected;
    } cases[] = {
        {"CR LF stays", "a\t1\r\nb\t2\r\n", "a\t1\r\nb\t2\r\n"},
        {"LF alone (Linux)", "a\t1\nb\t2\n", "a\t1\r\nb\t2\r\n"},
        {"CR alone (old Mac)", "a\t1\rb\t2\r", "a\t1\r\nb\t2\r\n"},
        {"no final break", "a\t1\nb\t2", "a\t1\r\nb\t2\r\n"},
        {"empty lines stay lines", "a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"blanks after the last break are no line", "a\t1\n  \t", "a\t1\r\n  \t"},
        {"a quoted cell keeps its break", "\"uno\ndos\"\t3\nb\t4\n", "\"uno\ndos\"\t3\r\nb\t4\r\n"},
        {"a quoted cell's CR LF becomes its LF", "\"uno\r\ndos\"\t3\r\n", "\"uno\ndos\"\t3\r\n"},
        {"a quote inside a cell opens nothing", "a \"b\t1\nc\t2\n", "a \"b\t1\r\nc\t2\r\n"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE puts the case's description on any failure inside this pass of the loop.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WithClipboardLineEnds(c.text), c.expected);
    }
}
