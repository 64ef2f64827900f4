#include "rules/FinderStationsReader.h"

#include "rules/FinderNumberWriter.h"

#include "metrics/SqliteStatement.h"
#include "store/Database.h"
#include "store/NativeReadConnection.h"
#include "store/QueryHelpers.h"

#include <QLocale>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Between two columns, as LoadFinderStations writes it.
const char16_t ColumnEnd = 0;

struct Columns {
    QStringList names; // every column but the pictures, in the table's order
    int id = -1, codigo = -1, nombre = -1, cuenca = -1, tipo = -1;
};

Columns SearchedColumns(sqlite3* connection)
{
    Columns c;
    SqliteStatement info(connection, QStringLiteral("PRAGMA table_info(Tbl_Estaciones)"));
    while (info.next()) {
        if (info.toString(2).contains(QLatin1String("BLOB"), Qt::CaseInsensitive))
            continue;
        const QString name = CheckedIdentifier(info.toString(1));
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

    // Writes the capitals of `text` into `result`; false when a character is not in
    // the table.
    bool upper(const char16_t* text, qsizetype size, QString& result) const
    {
        result.resize(size);
        auto* out = reinterpret_cast<char16_t*>(result.data());
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = text[i];
            if (c > 0xFF || !known[c])
                return false;
            out[i] = capitals[c];
        }
        return true;
    }

private:
    std::array<char16_t, 256> capitals {};
    std::array<bool, 256> known {};
};

// Bytes appended through a pointer, with room made once for a whole value rather
// than checked byte by byte.
class ByteBuffer {
public:
    void clear() { used = 0; }
    size_t size() const { return used; }
    char* room(size_t extra)
    {
        if (used + extra > bytes.size())
            bytes.resize(std::max(bytes.size() * 2, used + extra));
        return bytes.data() + used;
    }
    void commit(const char* end) { used = size_t(end - bytes.data()); }
    void append(const char* text, size_t size)
    {
        std::memcpy(room(size), text, size);
        used += size;
    }
    void assign(QByteArrayView text)
    {
        clear();
        append(text.data(), size_t(text.size()));
    }
    QByteArrayView view() const { return QByteArrayView(bytes.data(), qsizetype(used)); }

private:
    std::vector<char> bytes;
    size_t used = 0;
};

// The same capitals as CapitalTable, written in UTF-8, for station texts taken
// straight from the engine's UTF-8 and searched in it: most texts then need neither
// decoding nor a second buffer. Characters whose capital the table does not know, and
// any character from U+0100 on, send the station the long way.
class Utf8Capitals {
public:
    explicit Utf8Capitals(const QLocale& locale)
    {
        for (int c = 0; c < 256; ++c) {
            const QString capital = locale.toUpper(QString(QChar(char16_t(c))));
            if (capital.size() != 1 || capital.at(0).isSurrogate())
                continue;
            const QByteArray utf8 = capital.toUtf8();
            Capital& entry = table[size_t(c)];
            entry.size = static_cast<unsigned char>(utf8.size());
            std::memcpy(entry.bytes, utf8.constData(), size_t(utf8.size()));
        }
        plainAscii = true;
        for (unsigned c = 0; c < 0x80; ++c) {
            const unsigned capital = c >= 'a' && c <= 'z' ? c - 0x20 : c;
            plainAscii = plainAscii && table[c].size == 1 && static_cast<unsigned char>(table[c].bytes[0]) == capital;
        }
    }

    // Appends the capitals of UTF-8 made only of characters below U+0100 (one byte,
    // or C2/C3 and one continuation byte); false, with nothing appended, for anything
    // else.
    bool appendUtf8(const unsigned char* in, qsizetype size, ByteBuffer& out) const
    {
        char* const start = out.room(MaxCapitalSize * size_t(size) + 1);
        char* at = start;
        const unsigned char* end = in + size;
        while (in < end) {
            if (plainAscii && end - in >= 8) {
                // Eight ASCII characters at once, where the locale's capitals of them are
                // the plain ones: each byte from "a" to "z" loses its 0x20.
                std::uint64_t word;
                std::memcpy(&word, in, 8);
                if ((word & HighBits) == 0) {
                    const std::uint64_t fromA = word + 0x1F1F1F1F1F1F1F1FULL; // high bit: byte >= 'a'
                    const std::uint64_t pastZ = word + 0x0505050505050505ULL; // high bit: byte > 'z'
                    word ^= ((fromA & ~pastZ) & HighBits) >> 2;
                    std::memcpy(at, &word, 8);
                    at += 8;
                    in += 8;
                    continue;
                }
            }
            unsigned c = *in++;
            if (c >= 0x80) {
                if ((c != 0xC2 && c != 0xC3) || in == end || (*in & 0xC0) != 0x80)
                    return false;
                c = ((c & 0x1F) << 6) | (*in++ & 0x3F);
            }
            const Capital& capital = table[c];
            if (!capital.size)
                return false;
            std::memcpy(at, capital.bytes, sizeof capital.bytes);
            at += capital.size;
        }
        out.commit(at);
        return true;
    }

    // Whether an ASCII character is its own capital.
    bool keeps(char c) const
    {
        const Capital& capital = table[static_cast<unsigned char>(c)];
        return capital.size == 1 && capital.bytes[0] == c;
    }

    // The same for ASCII, as the number writer gives it.
    bool appendAscii(const char* in, int size, ByteBuffer& out) const
    {
        return appendUtf8(reinterpret_cast<const unsigned char*>(in), size, out);
    }

private:
    // A capital below U+0100 takes at most 3 bytes (U+0100 .. U+FFFF); the 4th is
    // written and not counted, so that every entry is copied whole.
    static constexpr size_t MaxCapitalSize = 3;
    struct Capital {
        char bytes[4] = {};
        unsigned char size = 0; // 0: not known
    };

    static constexpr std::uint64_t HighBits = 0x8080808080808080ULL;

    std::array<Capital, 256> table {};
    bool plainAscii = false; // the capitals of ASCII are ASCII, "a" to "z" shifted
};

// Reads the stations of the statement into the packed list. Each station is taken
// the short way when it can be: its texts upper-cased from the engine's UTF-8
// straight into the search block, only the four shown texts decoded. A station with
// a character the short way does not know is built as LoadFinderStations builds it
// (every text decoded, upper-cased by the table or the locale) and its search text
// then written in UTF-8.
class StationPacker {
public:
    StationPacker(SqliteStatement& q, const Columns& columns)
        : q(q)
        , columns(columns)
        , count(int(columns.names.size()))
        , numberWriter(locale)
        , capitals(locale)
        , utf8Capitals(locale)
    {
        // Numbers may be left out of the search texts when their texts are plain and
        // upper-cased unchanged.
        deferNumbers = numberWriter.isPlain() && utf8Capitals.keeps('-') && utf8Capitals.keeps(numberWriter.decimalPoint());
        for (char digit = '0'; digit <= '9'; ++digit)
            deferNumbers = deferNumbers && utf8Capitals.keeps(digit);
        for (int c = 0; c < count; ++c)
            shownAt.push_back(c == columns.codigo     ? FinderStationList::Codigo
                                  : c == columns.nombre ? FinderStationList::Nombre
                                  : c == columns.cuenca ? FinderStationList::Cuenca
                                  : c == columns.tipo   ? FinderStationList::Tipo
                                                        : FinderStationList::ShownCount);
    }

    void appendRow(FinderStationList& stations)
    {
        if (!packShortWay())
            packLongWay();
        std::array<QStringView, FinderStationList::ShownCount> shownTexts;
        for (size_t s = 0; s < shownTexts.size(); ++s)
            shownTexts[s] = QStringView(shown.data() + shownStart[s], shownEnd[s] - shownStart[s]);
        stations.append(id, shownTexts, search.view(), deferred);
    }

    // Set on the list before its first station.
    void prepare(FinderStationList& stations) const
    {
        if (deferNumbers)
            stations.setNumberWriter(numberWriter);
    }

private:
    void startRow()
    {
        search.clear();
        shown.clear();
        shownStart.fill(0);
        shownEnd.fill(0);
        deferred.clear();
        id = 0;
    }

    void readId(int c, int type)
    {
        const qint64 key = type == SQLITE_INTEGER ? q.int64(c) : 0;
        id = type == SQLITE_INTEGER && key >= std::numeric_limits<int>::min() && key <= std::numeric_limits<int>::max()
            ? int(key)
            : q.value(c).toInt();
    }

    bool packShortWay()
    {
        startRow();
        for (int c = 0; c < count; ++c) {
            sqlite3_value* value = q.engineValue(c);
            const int type = sqlite3_value_type(value);
            const FinderStationList::ShownColumn shownColumn = shownAt[size_t(c)];
            const qsizetype start = shown.size();
            switch (type) {
            case SQLITE_INTEGER: {
                char digits[24];
                const auto written = std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(value));
                search.append(digits, size_t(written.ptr - digits)); // digits and "-" have no capitals
                if (shownColumn != FinderStationList::ShownCount)
                    shown.appendAscii(digits, written.ptr - digits);
                break;
            }
            case SQLITE_FLOAT: {
                const double real = sqlite3_value_double(value);
                if (deferNumbers && shownColumn == FinderStationList::ShownCount && FinderStationList::IsDeferrable(real)) {
                    deferred.push_back({c, real});
                    break;
                }
                char number[FinderNumberWriter::MaxPlainSize];
                const int size = numberWriter.plainText(real, number);
                if (size < 0 || !utf8Capitals.appendAscii(number, size, search))
                    return false;
                if (shownColumn != FinderStationList::ShownCount)
                    shown.appendAscii(number, size);
                break;
            }
            case SQLITE_TEXT: {
                const auto* utf8 = sqlite3_value_text(value);
                const int size = sqlite3_value_bytes(value);
                if (!utf8Capitals.appendUtf8(utf8, size, search))
                    return false;
                if (shownColumn != FinderStationList::ShownCount
                    && !shown.appendShortUtf8(reinterpret_cast<const char*>(utf8), size))
                    return false;
                break;
            }
            default: // NULL, and bytes that are no text
                break;
            }
            if (c == columns.id) {
                readId(c, type);
            } else if (shownColumn != FinderStationList::ShownCount) {
                shownStart[shownColumn] = start;
                shownEnd[shownColumn] = shown.size();
            }
            search.append("", 1); // ColumnEnd
        }
        return true;
    }

    void packLongWay()
    {
        startRow();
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
                text.append(numberWriter.text(q.toDouble(c)));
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
            default:
                break;
            }
            if (c == columns.id) {
                readId(c, type);
            } else if (const FinderStationList::ShownColumn shownColumn = shownAt[size_t(c)];
                       shownColumn != FinderStationList::ShownCount) {
                shownStart[shownColumn] = shown.size();
                shown.append(text.slice(start));
                shownEnd[shownColumn] = shown.size();
            }
            text.append(ColumnEnd);
        }
        if (!capitals.upper(text.data(), text.size(), upper))
            upper = locale.toUpper(text.whole());
        text.clear();
        search.assign(upper.toUtf8());
    }

    SqliteStatement& q;
    const Columns& columns;
    const int count;
    const QLocale locale;
    const FinderNumberWriter numberWriter;
    const CapitalTable capitals;
    const Utf8Capitals utf8Capitals;
    std::vector<FinderStationList::ShownColumn> shownAt;
    bool deferNumbers = false;

    int id = 0;
    ByteBuffer search;    // the station's search text, UTF-8
    std::vector<FinderStationList::DeferredNumber> deferred; // the station's numbers left out of `search`
    TextBuffer shown;     // the four shown texts one after the other
    std::array<qsizetype, FinderStationList::ShownCount> shownStart {};
    std::array<qsizetype, FinderStationList::ShownCount> shownEnd {};
    TextBuffer text;      // the long way: every column's text, each followed by ColumnEnd
    QString upper;
    QString decoded;
};

} // namespace

namespace {

// Fewer keys than this between the first station and the last are read in one go:
// a second connection and thread would cost more than they save.
constexpr qint64 SplitFromKeys = 8192;
// Room made ahead for no more stations than this in one half.
constexpr qint64 MaxExpectedStations = 1 << 21;

// Stations read before the list makes room for all it expects.
constexpr qsizetype SampleStations = 512;

// `expected`: about how many stations the statement gives (0: not known).
FinderStationList ReadStations(sqlite3* connection, const Columns& columns, qsizetype expected = 0,
                               const char* range = nullptr, qint64 bound = 0)
{
    QString sql = QStringLiteral("SELECT ") + columns.names.join(QStringLiteral(", ")) + QStringLiteral(" FROM Tbl_Estaciones");
    if (range)
        sql += QLatin1String(range);
    SqliteStatement q(connection, sql);
    if (range)
        q.bindInt64(0, bound);
    StationPacker packer(q, columns);
    FinderStationList stations;
    packer.prepare(stations);
    while (q.next()) {
        packer.appendRow(stations);
        if (stations.size() == SampleStations && expected > SampleStations)
            stations.reserve(expected);
    }
    return stations;
}

qint64 DataVersion(sqlite3* connection)
{
    SqliteStatement q(connection, QStringLiteral("PRAGMA data_version"));
    return q.next() ? q.int64(0) : 0;
}

// Many stations are read in two halves at once, the first keys in this thread and the
// others in a second one, each on a mapped connection of its own (NativeReadConnection),
// each half in key order (the order a reading of the whole table gives). Only
// committed stations can be read so (other connections see nothing else), and the
// halves are taken only if no other connection wrote to the file in the meantime, as
// `connection` tells; otherwise (or when the table has no row keys to split at)
// nothing is returned and the table is read in one go on that connection.
std::optional<FinderStationList> ReadStationsInHalves(sqlite3* connection, const QString& file, const Columns& columns)
{
    if (!connection || file.isEmpty() || sqlite3_get_autocommit(connection) == 0)
        return std::nullopt;
    qint64 first = 0;
    qint64 last = 0;
    qint64 version = 0;
    try {
        SqliteStatement keys(connection, QStringLiteral("SELECT (SELECT min(rowid) FROM Tbl_Estaciones),"
                                                        " (SELECT max(rowid) FROM Tbl_Estaciones)"));
        if (!keys.next() || keys.isNull(0))
            return std::nullopt;
        first = keys.int64(0);
        last = keys.int64(1);
        version = DataVersion(connection);
    } catch (const DatabaseError&) {
        return std::nullopt;
    }
    if (last - first < SplitFromKeys)
        return std::nullopt;
    const qint64 middle = first + (last - first) / 2;
    // At most one station per key; far fewer only where many keys were deleted.
    const qsizetype expectedBelow = qsizetype(std::min<qint64>(middle - first + 1, MaxExpectedStations));
    const qsizetype expectedAbove = qsizetype(std::min<qint64>(last - middle, MaxExpectedStations));
    // A half that cannot be read here (no thread, no second connection) is read again
    // in one go on the program's connection, where an error shows in its own words.
    auto readHalf = [&](FinderStationList& half, qsizetype expected, const char* range) {
        try {
            const NativeReadConnection own(file);
            half = ReadStations(own.handle(), columns, expected, range, middle);
            return true;
        } catch (...) {
            return false;
        }
    };
    FinderStationList upper;
    bool upperRead = false;
    std::thread second;
    try {
        second = std::thread([&] { upperRead = readHalf(upper, expectedAbove, " WHERE rowid > ? ORDER BY rowid"); });
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    FinderStationList lower;
    const bool lowerRead = readHalf(lower, expectedBelow, " WHERE rowid <= ? ORDER BY rowid");
    second.join();
    if (!lowerRead || !upperRead || DataVersion(connection) != version)
        return std::nullopt;
    lower.append(upper);
    return lower;
}

} // namespace

FinderStationList ReadFinderStations(const Database& db)
{
    const Columns columns = SearchedColumns(db.handle());
    if (columns.names.isEmpty()) // no such table: the engine's own words
        return FinderStationList::fromStations(LoadFinderStations(db));
    if (std::optional<FinderStationList> halves = ReadStationsInHalves(db.handle(), db.filePath(), columns))
        return std::move(*halves);
    return ReadStations(db.handle(), columns);
}

FinderStationList ReadFinderStationsFromFile(const QString& file)
{
    const NativeReadConnection own(file);
    const Columns columns = SearchedColumns(own.handle());
    if (columns.names.isEmpty())
        throw DatabaseError(QStringLiteral("No existe la tabla de estaciones."));
    if (std::optional<FinderStationList> halves = ReadStationsInHalves(own.handle(), file, columns))
        return std::move(*halves);
    return ReadStations(own.handle(), columns);
}
