#include "finder/FinderStationPacker.h"

#include "finder/FinderCapitals.h"
#include "finder/FinderNumberWriter.h"
#include "finder/FinderTextBuffers.h"
#include "store/StationTableReader.h"
#include "store/TypedRowCursor.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <limits>
#include <vector>

FinderColumns SearchedFinderColumns(const StationTableReader& table)
{
    FinderColumns c;
    for (const QString& name : table.columnsWithoutPictures()) {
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

namespace {

// Between two columns, as LoadFinderStations writes it.
const char16_t ColumnEnd = 0;

// Stations read before the list makes room for all it expects.
constexpr qsizetype SampleStations = 512;

// Reads the stations of the statement into the packed list. Each station is taken
// the short way when it can be: its texts upper-cased from the engine's UTF-8
// straight into the search block, only the four shown texts decoded. A station with
// a character the short way does not know is built as LoadFinderStations builds it
// (every text decoded, upper-cased by the table or the locale) and its search text
// then written in UTF-8.
class FinderStationPacker {
public:
    FinderStationPacker(TypedRowCursor& rows, const FinderColumns& columns)
        : rows(rows)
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
        const StoredValue* values = rows.values();
        if (!packShortWay(values))
            packLongWay(values);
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

    void readId(int c, const StoredValue& value)
    {
        const bool whole = value.kind == StoredValue::Kind::Integer;
        id = whole && value.integer >= std::numeric_limits<int>::min() && value.integer <= std::numeric_limits<int>::max()
            ? int(value.integer)
            : rows.variant(c).toInt();
    }

    bool packShortWay(const StoredValue* values)
    {
        startRow();
        for (int c = 0; c < count; ++c) {
            const StoredValue& value = values[c];
            const FinderStationList::ShownColumn shownColumn = shownAt[size_t(c)];
            const qsizetype start = shown.size();
            switch (value.kind) {
            case StoredValue::Kind::Integer: {
                char digits[24];
                const auto written = std::to_chars(digits, digits + sizeof digits, value.integer);
                search.append(digits, size_t(written.ptr - digits)); // digits and "-" have no capitals
                if (shownColumn != FinderStationList::ShownCount)
                    shown.appendAscii(digits, written.ptr - digits);
                break;
            }
            case StoredValue::Kind::Real: {
                const double real = value.real;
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
            case StoredValue::Kind::Text: {
                const auto* utf8 = reinterpret_cast<const unsigned char*>(value.bytes);
                if (!utf8Capitals.appendUtf8(utf8, value.size, search))
                    return false;
                if (shownColumn != FinderStationList::ShownCount && !shown.appendShortUtf8(value.bytes, value.size))
                    return false;
                break;
            }
            default: // NULL, and bytes that are no text
                break;
            }
            if (c == columns.id) {
                readId(c, value);
            } else if (shownColumn != FinderStationList::ShownCount) {
                shownStart[shownColumn] = start;
                shownEnd[shownColumn] = shown.size();
            }
            search.append("", 1); // ColumnEnd
        }
        return true;
    }

    void packLongWay(const StoredValue* values)
    {
        startRow();
        for (int c = 0; c < count; ++c) {
            const qsizetype start = text.size();
            const StoredValue& value = values[c];
            switch (value.kind) {
            case StoredValue::Kind::Integer: {
                char digits[24];
                const auto written = std::to_chars(digits, digits + sizeof digits, value.integer);
                text.appendAscii(digits, written.ptr - digits);
                break;
            }
            case StoredValue::Kind::Real:
                text.append(numberWriter.text(value.real));
                break;
            case StoredValue::Kind::Text: {
                if (!text.appendShortUtf8(value.bytes, value.size)) {
                    decoded.clear();
                    rows.appendText(c, decoded);
                    text.append(decoded);
                }
                break;
            }
            default:
                break;
            }
            if (c == columns.id) {
                readId(c, value);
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

    TypedRowCursor& rows;
    const FinderColumns& columns;
    const int count;
    const QLocale locale;
    const FinderNumberWriter numberWriter;
    const FinderCapitalTable capitals;
    const FinderUtf8Capitals utf8Capitals;
    std::vector<FinderStationList::ShownColumn> shownAt;
    bool deferNumbers = false;

    int id = 0;
    FinderByteBuffer search;    // the station's search text, UTF-8
    std::vector<FinderStationList::DeferredNumber> deferred; // the station's numbers left out of `search`
    FinderTextBuffer shown;     // the four shown texts one after the other
    std::array<qsizetype, FinderStationList::ShownCount> shownStart {};
    std::array<qsizetype, FinderStationList::ShownCount> shownEnd {};
    FinderTextBuffer text;      // the long way: every column's text, each followed by ColumnEnd
    QString upper;
    QString decoded;
};


} // namespace

FinderStationList PackFinderStations(TypedRowCursor& rows, const FinderColumns& columns, qsizetype expected)
{
    FinderStationPacker packer(rows, columns);
    FinderStationList stations;
    packer.prepare(stations);
    while (rows.next()) {
        packer.appendRow(stations);
        if (stations.size() == SampleStations && expected > SampleStations)
            stations.reserve(expected);
    }
    return stations;
}
