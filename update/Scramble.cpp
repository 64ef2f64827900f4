#include "update/Scramble.h"

#include <QByteArray>

#include <stdexcept>

namespace {

// A character up to '9' counts as its code minus '0', anything else as its code minus 55,
// which makes 'A' to 'F' count 10 to 15.
int DigitValue(QChar c)
{
    const int code = c.unicode();
    return code <= '9' ? code - '0' : code - 55;
}

// Two digits as one byte, the first one the high digit, modulo 256.
quint8 ByteAt(const QString& s, qsizetype position)
{
    return quint8(16 * DigitValue(s.at(position)) + DigitValue(s.at(position + 1)));
}

quint8 KeyByte(const QString& key, qsizetype i)
{
    return quint8(key.at(i % key.size()).unicode() & 0xFF);
}

void AppendHex(QString& out, quint8 byte)
{
    out += QString::asprintf("%02X", byte);
}

} // namespace

QString UnscrambleText(const QString& scrambled, const QString& key)
{
    const qsizetype n = scrambled.size();
    if (n < 2 || key.isEmpty())
        return QString();
    qsizetype length = (int(ByteAt(scrambled, n - 2)) - 5) / 2;
    length = std::min(length, (n - 2) / 4);
    QByteArray bytes;
    for (qsizetype i = 0; i < length; ++i)
        bytes += char(ByteAt(scrambled, 4 * i) ^ KeyByte(key, i));
    return QString::fromLocal8Bit(bytes);
}

QString ScrambleText(const QString& text, const QString& key)
{
    if (key.isEmpty())
        throw std::invalid_argument("ScrambleText: empty key");
    const QByteArray bytes = text.toLocal8Bit();
    if (bytes.size() > 125)
        throw std::invalid_argument("ScrambleText: text longer than 125 bytes");
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 b = quint8(bytes.at(i)) ^ KeyByte(key, i);
        AppendHex(out, b);
        AppendHex(out, quint8(b * 7 + 0x3D));
    }
    AppendHex(out, quint8(2 * bytes.size() + 5));
    return out;
}
