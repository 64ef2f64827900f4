#include "store/CoordinateText.h"

#include "store/DecimalText.h"

#include <QLocale>

#include <cmath>
#include <vector>

namespace {

enum class Axis { Latitude, Longitude };

// One piece of a typed coordinate.
struct Token {
    enum Kind { Number, Unit, Letter, Sign } kind;
    QString text; // the number's digits, or the letter, unit or sign itself
};

// The typographic marks reduced to the three plain ones.
QString Normalized(const QString& typed)
{
    QString s;
    s.reserve(typed.size());
    for (const QChar c : typed) {
        switch (c.unicode()) {
        case 0x00BA: // º ordinal indicator, the degree sign of Spanish keyboards
        case 0x02DA: // ˚ ring above
            s += QChar(0x00B0);
            break;
        case 0x2032: // ′ prime
        case 0x2019: // ’ right quotation mark (word processors)
        case 0x00B4: // ´ acute accent
            s += QLatin1Char('\'');
            break;
        case 0x2033: // ″ double prime
        case 0x201D: // ” right double quotation mark
            s += QLatin1Char('"');
            break;
        case 0x2212: // − minus sign
            s += QLatin1Char('-');
            break;
        case 0x00A0: // no-break space
            s += QLatin1Char(' ');
            break;
        default:
            s += c;
        }
    }
    // Two primes typed for seconds.
    s.replace(QLatin1String("''"), QLatin1String("\""));
    return s.trimmed();
}

bool IsUnit(QChar c)
{
    return c == QChar(0x00B0) || c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// Nothing when a character belongs to no token (or a separator ends a number).
std::optional<std::vector<Token>> Tokens(const QString& s)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c.isDigit()) {
            const qsizetype start = i;
            while (i < s.size() && s[i].isDigit())
                ++i;
            if (i < s.size() && (s[i] == QLatin1Char('.') || s[i] == QLatin1Char(','))) {
                ++i;
                if (i >= s.size() || !s[i].isDigit())
                    return std::nullopt;
                while (i < s.size() && s[i].isDigit())
                    ++i;
            }
            tokens.push_back({Token::Number, s.mid(start, i - start)});
        } else if (IsUnit(c)) {
            tokens.push_back({Token::Unit, QString(c)});
            ++i;
        } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            tokens.push_back({Token::Sign, QString(c)});
            ++i;
        } else if (c.isLetter() && c.unicode() < 128) {
            tokens.push_back({Token::Letter, QString(c.toUpper())});
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}

// -1 for a southern or western letter, +1 for a northern or eastern one, 0 for a
// letter that is no hemisphere of the axis.
int LetterSign(const QString& letter, Axis axis)
{
    if (axis == Axis::Latitude)
        return letter == QLatin1String("N") ? 1 : letter == QLatin1String("S") ? -1 : 0;
    if (letter == QLatin1String("E"))
        return 1;
    return letter == QLatin1String("W") || letter == QLatin1String("O") ? -1 : 0;
}

std::optional<double> ReadDegrees(const QString& typed, Axis axis)
{
    const double limit = axis == Axis::Latitude ? 90.0 : 180.0;
    const auto withinLimit = [limit](double v) { return std::abs(v) <= limit ? std::optional<double>(v) : std::nullopt; };
    const QString text = Normalized(typed);
    if (const std::optional<double> plain = ReadDecimalEitherSeparator(text))
        return withinLimit(*plain);

    const std::optional<std::vector<Token>> tokens = Tokens(text);
    if (!tokens || tokens->empty())
        return std::nullopt;
    const std::vector<Token>& t = *tokens;
    std::size_t i = 0;
    int letterSign = 0;
    int sign = 0;
    if (t[i].kind == Token::Letter) {
        letterSign = LetterSign(t[i].text, axis);
        if (letterSign == 0)
            return std::nullopt;
        ++i;
    }
    if (i < t.size() && t[i].kind == Token::Sign) {
        sign = t[i].text == QLatin1String("-") ? -1 : 1;
        ++i;
    }
    // Degrees, minutes, seconds: each a number, with its own mark or none.
    static const QString marks[] = {QString(QChar(0x00B0)), QStringLiteral("'"), QStringLiteral("\"")};
    std::vector<QString> parts;
    while (i < t.size() && t[i].kind == Token::Number && parts.size() < 3) {
        const std::size_t position = parts.size();
        parts.push_back(t[i].text);
        ++i;
        if (i < t.size() && t[i].kind == Token::Unit) {
            if (t[i].text != marks[position])
                return std::nullopt; // minutes before degrees, seconds marked as minutes...
            ++i;
        }
    }
    if (parts.empty())
        return std::nullopt;
    if (i < t.size() && t[i].kind == Token::Letter) {
        if (letterSign != 0)
            return std::nullopt; // one hemisphere letter only
        letterSign = LetterSign(t[i].text, axis);
        if (letterSign == 0)
            return std::nullopt;
        ++i;
    }
    if (i != t.size())
        return std::nullopt;
    if (sign != 0 && letterSign != 0 && sign != letterSign)
        return std::nullopt; // "-22 28 N": which one was meant is not ours to guess

    double value = 0;
    double scale = 1;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const bool last = p + 1 == parts.size();
        if (!last && (parts[p].contains(QLatin1Char('.')) || parts[p].contains(QLatin1Char(','))))
            return std::nullopt; // 22.5°30': decimals only on the last part
        QString digits = parts[p];
        digits.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double part = QLocale::c().toDouble(digits, &ok);
        if (!ok || (p > 0 && part >= 60.0))
            return std::nullopt;
        value += part / scale;
        scale *= 60.0;
    }
    const int direction = letterSign != 0 ? letterSign : (sign != 0 ? sign : 1);
    return withinLimit(direction * value);
}

} // namespace

std::optional<double> ReadLatitude(const QString& text)
{
    return ReadDegrees(text, Axis::Latitude);
}

std::optional<double> ReadLongitude(const QString& text)
{
    return ReadDegrees(text, Axis::Longitude);
}
