// Any text the report carries (station and author names, observations) written as RTF:
// the result is printable ASCII, never opens or closes a group nor starts a control
// word of its own, and reads back as the text itself.
#include "fuzz/FuzzSupport.h"

#include "report/RtfText.h"

namespace {

// Reads RtfText's output back: the escapes it writes and nothing else.
bool ReadBack(const QByteArray& rtf, QString& text)
{
    for (qsizetype i = 0; i < rtf.size();) {
        const char c = rtf.at(i);
        if (c == '{' || c == '}')
            return false; // a group opened or closed by the text
        if (c != '\\') {
            text += QLatin1Char(c);
            ++i;
            continue;
        }
        if (i + 1 >= rtf.size())
            return false;
        const char next = rtf.at(i + 1);
        if (next == '\\' || next == '{' || next == '}') {
            text += QLatin1Char(next);
            i += 2;
        } else if (rtf.mid(i, 6) == "\\line ") {
            text += QLatin1Char('\n');
            i += 6;
        } else if (next == 'u') {
            const qsizetype end = rtf.indexOf('?', i + 2);
            if (end < 0)
                return false;
            bool ok = false;
            const int code = rtf.mid(i + 2, end - i - 2).toInt(&ok);
            if (!ok || code < -32768 || code > 32767)
                return false;
            text += QChar(ushort(qint16(code)));
            i = end + 1;
        } else {
            return false; // a control word the text would have started
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size > 8192)
        return 0;
    // The text as UTF-16 code units, lone surrogates included.
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += QChar(ushort(data[i] | (data[i + 1] << 8)));
    const QByteArray rtf = RtfText(text);
    for (const char c : rtf)
        FUZZ_EXPECT(c >= 32 && c < 127, text);
    QString back;
    FUZZ_EXPECT(ReadBack(rtf, back), text);
    FUZZ_EXPECT(back == text, text);
    return 0;
}
