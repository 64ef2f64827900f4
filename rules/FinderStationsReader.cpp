#include "rules/FinderStationsReader.h"

#include "metrics/SqliteStatement.h"
#include "store/Database.h"
#include "store/QueryHelpers.h"

#include <QLocale>
#include <QSqlQuery>

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Between two columns, as LoadFinderStations writes it.
const char16_t ColumnEnd = 0;

struct Columns {
    QStringList names; // every column but the pictures, in the table's order
    int id = -1, codigo = -1, nombre = -1, cuenca = -1, tipo = -1;
};

Columns SearchedColumns(const Database& db)
{
    Columns c;
    QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(Tbl_Estaciones)"));
    while (info.next()) {
        if (info.value(2).toString().contains(QLatin1String("BLOB"), Qt::CaseInsensitive))
            continue;
        const QString name = CheckedIdentifier(info.value(1).toString());
        const int at = int(c.names.size());
        // QSqlRecord::indexOf, which LoadFinderStations asks, ignores letter case.
        auto is = [&](const char* wanted) { return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0; };
        if (is("ID") && c.id < 0)
            c.id = at;
        else if (is("Codigo") && c.codigo < 0)
            c.codigo = at;
        else if (is("Nombre") && c.nombre < 0)
            c.nombre = at;
        else if (is("Cuenca") && c.cuenca < 0)
            c.cuenca = at;
        else if (is("TipoFormVegetal") && c.tipo < 0)
            c.tipo = at;
        c.names << name;
    }
    return c;
}

// One station's text as it is built: UTF-16 units appended without a QString's
// bookkeeping for each of them.
class TextBuffer {
public:
    void clear() { units.clear(); }
    qsizetype size() const { return qsizetype(units.size()); }
    const char16_t* data() const { return units.data(); }
    void append(char16_t unit) { units.push_back(unit); }
    void appendAscii(const char* text, qsizetype size)
    {
        const size_t at = units.size();
        units.resize(at + size_t(size));
        for (qsizetype i = 0; i < size; ++i)
            units[at + size_t(i)] = char16_t(static_cast<unsigned char>(text[i]));
    }
    // UTF-8 made of one- and two-byte sequences (every character below U+0800, as
    // the engine decodes them); false, with nothing appended, for anything else.
    bool appendShortUtf8(const char* text, qsizetype size)
    {
        const size_t at = units.size();
        units.resize(at + size_t(size));
        char16_t* out = units.data() + at;
        const auto* in = reinterpret_cast<const unsigned char*>(text);
        const auto* end = in + size;
        while (in < end) {
            const unsigned char byte = *in++;
            if (byte < 0x80) {
                *out++ = byte;
            } else if (byte >= 0xC2 && byte < 0xE0 && in < end && (*in & 0xC0) == 0x80) {
                *out++ = char16_t(((byte & 0x1F) << 6) | (*in++ & 0x3F));
            } else {
                units.resize(at);
                return false;
            }
        }
        units.resize(size_t(out - units.data()));
        return true;
    }
    void append(const QString& text)
    {
        const auto* from = reinterpret_cast<const char16_t*>(text.constData());
        units.insert(units.end(), from, from + text.size());
    }
    QString slice(qsizetype start) const
    {
        return QString(reinterpret_cast<const QChar*>(units.data() + start), size() - start);
    }
    QString whole() const { return slice(0); }

private:
    std::vector<char16_t> units;
};

// How the locale writes a real number with 15 significant digits ('g', no group
// separators), for the numbers whose text can be written here digit by digit. The
// locale rounds the exact value to 15 digits, halves away from zero, then drops the
// trailing zeros and writes no exponent when the decimal exponent is between -4 and
// 14. Here the number is first written correctly rounded to 17 digits; unless its
// 16th and 17th digits are "50" (where the exact value may lie either side of the
// half), rounding those 17 digits to 15 gives the locale's digits. Such numbers, the
// ones with an exponent, and locales whose digits or signs are not the plain ones,
// are left to the locale.
class NumberWriter {
public:
    explicit NumberWriter(const QLocale& locale)
        : locale(locale)
    {
        const QString point = locale.decimalPoint();
        plain = locale.zeroDigit() == QLatin1String("0") && locale.negativeSign() == QLatin1String("-")
            && point.size() == 1;
        decimalPoint = plain ? char16_t(point.at(0).unicode()) : u'.';
    }

    void append(double number, TextBuffer& out) const
    {
        if (!std::isfinite(number)) {
            out.append(QVariant(number).toString());
            return;
        }
        if (!plain || !appendPlain(number, out))
            out.append(locale.toString(number, 'g', 15));
    }

private:
    bool appendPlain(double number, TextBuffer& out) const
    {
        if (number == 0) { // -0 too
            out.append(u'0');
            return true;
        }
        char buffer[64];
        const auto written
            = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number), std::chars_format::scientific, 16);
        if (written.ec != std::errc() || written.ptr - buffer < 22)
            return false;
        // d.dddddddddddddddde±XX
        char digits[17];
        digits[0] = buffer[0];
        std::memcpy(digits + 1, buffer + 2, 16);
        int exponent = 0;
        const char* e = buffer + 18;
        if (*e != 'e' || std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent).ec != std::errc())
            return false;
        const int tail = (digits[15] - '0') * 10 + (digits[16] - '0');
        if (tail == 50)
            return false;
        if (tail > 50) {
            int i = 14;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits[0] = '1';
                ++exponent;
            }
        }
        int count = 15;
        while (count > 1 && digits[count - 1] == '0')
            --count;
        if (exponent < -4 || exponent > 14)
            return false;
        if (number < 0)
            out.append(u'-');
        if (exponent < 0) {
            out.append(u'0');
            out.append(decimalPoint);
            for (int i = -1; i > exponent; --i)
                out.append(u'0');
            out.appendAscii(digits, count);
            return true;
        }
        const int whole = exponent + 1;
        for (int i = 0; i < whole; ++i)
            out.append(i < count ? char16_t(digits[i]) : u'0');
        if (count > whole) {
            out.append(decimalPoint);
            out.appendAscii(digits + whole, count - whole);
        }
        return true;
    }

    const QLocale& locale;
    bool plain = false;
    char16_t decimalPoint = u'.';
};

// The locale's capitals of the first 256 characters, for texts made of them only.
// Taken from the locale itself one character at a time (so Turkish "i" becomes "İ");
// a character whose capital is not one unit ("ß" becoming "SS") is not in the table.
// Within these characters no case mapping depends on the neighbouring letters, so a
// text mapped through the table is the text the locale upper-cases.
class CapitalTable {
public:
    explicit CapitalTable(const QLocale& locale)
    {
        for (int c = 0; c < 256; ++c) {
            const QString capital = locale.toUpper(QString(QChar(char16_t(c))));
            known[size_t(c)] = capital.size() == 1;
            capitals[size_t(c)] = known[size_t(c)] ? char16_t(capital.at(0).unicode()) : 0;
        }
    }

    // The capitals of `text`, or a null string when a character is not in the table.
    QString upper(const char16_t* text, qsizetype size) const
    {
        QString result(size, Qt::Uninitialized);
        auto* out = reinterpret_cast<char16_t*>(result.data());
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = text[i];
            if (c > 0xFF || !known[c])
                return {};
            out[i] = capitals[c];
        }
        return result;
    }

private:
    std::array<char16_t, 256> capitals {};
    std::array<bool, 256> known {};
};

} // namespace

QVector<FinderStation> ReadFinderStations(const Database& db)
{
    const Columns columns = SearchedColumns(db);
    if (columns.names.isEmpty())
        return LoadFinderStations(db); // no such table: the engine's own words
    SqliteStatement q(db, QStringLiteral("SELECT ") + columns.names.join(QStringLiteral(", "))
                              + QStringLiteral(" FROM Tbl_Estaciones"));
    QLocale numbers;
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    const NumberWriter numberWriter(numbers);
    const QLocale locale;
    const CapitalTable capitals(locale);
    const int count = int(columns.names.size());

    QVector<FinderStation> stations;
    TextBuffer text; // the station's column texts, each followed by ColumnEnd
    QString decoded;
    while (q.next()) {
        FinderStation station;
        text.clear();
        for (int c = 0; c < count; ++c) {
            const qsizetype start = text.size();
            const int type = q.type(c);
            switch (type) {
            case SQLITE_INTEGER: {
                char digits[24];
                const auto written = std::to_chars(digits, digits + sizeof digits, q.int64(c));
                text.appendAscii(digits, written.ptr - digits);
                break;
            }
            case SQLITE_FLOAT:
                numberWriter.append(q.toDouble(c), text);
                break;
            case SQLITE_TEXT: {
                const QByteArrayView utf8 = q.utf8Text(c);
                if (!text.appendShortUtf8(utf8.data(), utf8.size())) {
                    decoded.clear();
                    q.appendText(c, decoded);
                    text.append(decoded);
                }
                break;
            }
            default: // NULL, and bytes that are no text
                break;
            }
            if (c == columns.id) {
                const qint64 key = type == SQLITE_INTEGER ? q.int64(c) : 0;
                station.id = type == SQLITE_INTEGER && key >= std::numeric_limits<int>::min()
                        && key <= std::numeric_limits<int>::max()
                    ? int(key)
                    : q.value(c).toInt();
            } else if (c == columns.codigo) {
                station.codigo = text.slice(start);
            } else if (c == columns.nombre) {
                station.nombre = text.slice(start);
            } else if (c == columns.cuenca) {
                station.cuenca = text.slice(start);
            } else if (c == columns.tipo) {
                station.tipo = text.slice(start);
            }
            text.append(ColumnEnd);
        }
        station.searchText = capitals.upper(text.data(), text.size());
        if (station.searchText.isNull())
            station.searchText = locale.toUpper(text.whole());
        stations.append(std::move(station));
    }
    return stations;
}
