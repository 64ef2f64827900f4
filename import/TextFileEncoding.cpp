/*
 * Decides from raw bytes whether a text table is UTF-8, Windows-style Latin-1 or neither, giving a
 * Spanish reason that names the byte and line, and decodes bytes by the kind found. The checks run
 * in a fixed order: UTF-16 marks, forbidden control bytes, UTF-8 validity, then the unassigned
 * slots of 0x80 to 0x9F. DecodeTextFileBytes takes the kind DetectTextFileEncoding returned and
 * uses the same table.
 */
#include "import/TextFileEncoding.h"

#include <QStringDecoder>

namespace {

// Windows-1252 in the range Latin-1 gives to control characters; 0 where Windows
// assigns nothing.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool isForbiddenControl(unsigned char byte)
{
    return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F;
}

int lineOf(const QByteArray& bytes, qsizetype position)
{
    return int(QByteArrayView(bytes.constData(), position).count('\n')) + 1;
}

QString byteReason(const QByteArray& bytes, qsizetype position)
{
    return QStringLiteral("byte 0x%1 en la línea %2")
        .arg(QString::number(static_cast<unsigned char>(bytes.at(position)), 16).toUpper().rightJustified(2, QLatin1Char('0')))
        .arg(lineOf(bytes, position));
}

} // namespace

TextFileEncoding DetectTextFileEncoding(const QByteArray& bytes)
{
    TextFileEncoding result;
    // The UTF-16 marks are checked before the control scan, which would otherwise report the zero
    // bytes UTF-16 places in every ASCII character.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        result.reason = QStringLiteral("está en UTF-16 (guárdelo como CSV en UTF-8)");
        return result;
    }
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (isForbiddenControl(static_cast<unsigned char>(bytes.at(i)))) {
            result.reason = QStringLiteral("contiene un carácter de control (%1)").arg(byteReason(bytes, i));
            return result;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes); // the decoding runs when converted
    if (!utf8.hasError()) {
        result.kind = TextFileEncoding::Kind::Utf8;
        result.name = QStringLiteral("UTF-8");
        return result;
    }
    // Reached only when the bytes are not valid UTF-8; bytes below 0x80 or from 0xA0 up are
    // Latin-1 letters or symbols, so only the slots of 0x80 to 0x9F with no Windows character
    // refuse the file.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        if (byte >= 0x80 && byte < 0xA0 && windows1252High[byte - 0x80] == 0) {
            result.reason = QStringLiteral("no es UTF-8 y tiene un código que Latin-1 no asigna (%1)").arg(byteReason(bytes, i));
            return result;
        }
    }
    result.kind = TextFileEncoding::Kind::Latin1;
    result.name = QStringLiteral("Latin-1");
    return result;
}

QString DecodeTextFileBytes(const char* bytes, qsizetype size, TextFileEncoding::Kind kind)
{
    if (kind != TextFileEncoding::Kind::Latin1)
        return QString::fromUtf8(bytes, size);
    // One QChar per byte, so the text's length equals size; a table entry of 0 falls back to the
    // byte's own Latin-1 code point.
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out[i] = byte >= 0x80 && byte < 0xA0 && windows1252High[byte - 0x80] != 0 ? QChar(windows1252High[byte - 0x80])
                                                                                  : QChar(byte);
    }
    return text;
}
