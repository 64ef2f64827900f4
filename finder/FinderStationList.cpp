/*
 * Keeps many stations in a few flat arrays: each row's UTF-8 search text in one byte block and its
 * shown column texts in one UTF-16 block. Each block has per-row end offsets, so a row spans from
 * the previous row's end to its own. A deferred number leaves its column empty in the search text,
 * and its value is kept in `numbers`, with running counts per row in numberEnds. Its text is
 * written only when the row is rebuilt or a key could lie in a number.
 */
#include "finder/FinderStationList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <functional>
#include <numeric>

namespace {

template <typename Unit>
void appendUnits(std::vector<Unit>& block, const Unit* units, qsizetype size)
{
    block.insert(block.end(), units, units + size);
}

// The rows whose texts in `block` (one after the other, each row's ending at its
// `ends`) hold `key`, searched in one pass over the block.
QList<int> RowsHolding(const std::vector<char>& block, const std::vector<qsizetype>& ends, const QByteArray& key)
{
    QList<int> rows;
    const std::boyer_moore_horspool_searcher searcher(key.cbegin(), key.cend());
    const char* const blockEnd = block.data() + block.size();
    auto end = ends.begin();
    const char* from = block.data();
    for (;;) {
        const char* found = std::search(from, blockEnd, searcher);
        if (found == blockEnd)
            break;
        // The row holding `found`: the first whose text ends after it.
        end = std::upper_bound(end, ends.end(), found - block.data());
        // With ends 5, 12 and 20, a match at offset 7 gives the end 12 and so row 1. Rows with no
        // text share an end and are passed over, since upper_bound takes the first end beyond the
        // match.
        rows.append(int(end - ends.begin()));
        // The search resumes at this row's end, so each row is listed once however often it holds
        // the key, and the rows come out in ascending order.
        from = block.data() + *end;
        ++end;
    }
    return rows;
}

} // namespace

FinderStation FinderStationList::station(qsizetype row) const
{
    FinderStation s;
    s.id = id(row);
    s.codigo = shown(row, Codigo).toString();
    s.nombre = shown(row, Nombre).toString();
    s.cuenca = shown(row, Cuenca).toString();
    s.tipo = shown(row, Tipo).toString();
    s.searchText = searchText(row);
    return s;
}

QString FinderStationList::searchText(qsizetype row) const
{
    const QByteArrayView text = searchTextUtf8(row);
    const size_t first = row == 0 ? 0 : size_t(numberEnds[size_t(row) - 1]);
    const size_t last = size_t(numberEnds[size_t(row)]);
    // numberEnds holds running counts, so the row's deferred numbers are numbers[first, last);
    // when there are none, the search text is already whole.
    if (first == last)
        return QString::fromUtf8(text);
    // Each deferred number's text goes into its column's empty place.
    QByteArray whole;
    whole.reserve(text.size() + qsizetype(last - first) * FinderNumberWriter::MaxPlainSize);
    int column = 0;      // columns whose end was passed
    qsizetype passed = 0; // just past the last column end passed
    qsizetype from = 0;   // copied up to here
    for (size_t next = first; next < last; ++next) {
        // Moves `passed` past the '\0' that ends each column up to the number's own. A row's
        // numbers must come in ascending column order, since `column` only grows.
        for (; column <= numbers[next].column; ++column)
            passed = qsizetype(static_cast<const char*>(std::memchr(text.data() + passed, '\0', size_t(text.size() - passed)))
                               - text.data()) + 1;
        // The number's column ends just before `passed`: its text goes before that end.
        whole.append(text.data() + from, passed - 1 - from);
        whole.append(numberWriter->text(numbers[next].value).toLatin1());
        // With the text "A\0\0C\0" and a number in column 1, `passed` ends at 3. "A\0" is copied,
        // then the number, and copying resumes at the separator at 2, giving "A\0", the number,
        // "\0C\0".
        from = passed - 1;
    }
    whole.append(text.data() + from, text.size() - from);
    return QString::fromUtf8(whole);
}

bool FinderStationList::IsDeferrable(double number)
{
    // Within these bounds the 15 digits rounded never need an exponent.
    const double size = std::fabs(number);
    // The upper bound is fifteen nines: 999999999999999.5 would round to 1e15 and need an
    // exponent, and below 1e-4 the locale writes one too.
    return number == 0 || (size >= 1e-4 && size < 999999999999999.0);
}

bool FinderStationList::couldBeInNumber(const QString& key) const
{
    if (!numberWriter)
        return false;
    const char16_t point = char16_t(numberWriter->decimalPoint());
    // Plain number texts hold only ASCII digits, "-" and the decimal point. A key with any other
    // character cannot lie in one, so the numbers' block is neither built nor searched.
    for (QChar c : key)
        if (!(c.unicode() >= u'0' && c.unicode() <= u'9') && c.unicode() != u'-' && c.unicode() != point)
            return false;
    return true;
}

const FinderStationList::NumberTexts& FinderStationList::deferredTexts() const
{
    if (numberTexts)
        return *numberTexts;
    auto texts = std::make_shared<NumberTexts>();
    texts->ends.reserve(size_t(size()));
    size_t next = 0;
    for (qsizetype row = 0; row < size(); ++row) {
        for (const size_t last = size_t(numberEnds[size_t(row)]); next < last; ++next) {
            const QByteArray text = numberWriter->text(numbers[next].value).toUtf8();
            texts->block.insert(texts->block.end(), text.begin(), text.end());
            // Each text ends with '\0', so a key, which never holds '\0', cannot span two numbers.
            texts->block.push_back('\0');
        }
        // A row without numbers repeats the previous end, which RowsHolding passes over.
        texts->ends.push_back(qsizetype(texts->block.size()));
    }
    // Kept until an append resets it.
    numberTexts = texts;
    return *numberTexts;
}

QVector<FinderStation> FinderStationList::stations() const
{
    QVector<FinderStation> all;
    all.reserve(size());
    for (qsizetype row = 0; row < size(); ++row)
        all.append(station(row));
    return all;
}

QList<int> FinderStationList::matching(const QString& filterKey) const
{
    QList<int> rows;
    if (filterKey.isEmpty()) {
        // An empty key holds everywhere: every row, in order.
        rows.resize(size());
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    // Every column text ends with the separator, so a key without one never spans two
    // stations: one search over the whole block finds what one search per station
    // would. Half a surrogate pair is in no text the block holds.
    if (filterKey.contains(QChar::Null) || !QStringView(filterKey).isValidUtf16())
        return rows;
    const QByteArray key = filterKey.toUtf8();
    rows = RowsHolding(searchBlock, searchEnds, key);
    if (couldBeInNumber(filterKey) && !numbers.empty()) {
        const NumberTexts& texts = deferredTexts();
        const QList<int> inNumbers = RowsHolding(texts.block, texts.ends, key);
        QList<int> both;
        // Both lists ascend without repeats, and so does their union: rows 2, 5 and rows 5, 7 give
        // 2, 5, 7.
        std::set_union(rows.begin(), rows.end(), inNumbers.begin(), inNumbers.end(), std::back_inserter(both));
        rows = std::move(both);
    }
    return rows;
}

void FinderStationList::reserve(qsizetype stations)
{
    ids.reserve(stations);
    searchEnds.reserve(size_t(stations));
    numberEnds.reserve(size_t(stations));
    shownEnds.reserve(size_t(stations) * ShownCount);
    // The blocks as the stations so far fill them, with a little to spare.
    if (const qsizetype sofar = size(); sofar > 0 && stations > sofar) {
        // Scales each block to the rows still to come, plus an eighth. For 10000 bytes over 100
        // rows, reserving 400 rows gives 10000 + 30000 × 9 / 8 = 43750. With no rows yet there is
        // nothing to scale from.
        auto scaled = [&](size_t used) { return used + used * size_t(stations - sofar) / size_t(sofar) * 9 / 8; };
        searchBlock.reserve(scaled(searchBlock.size()));
        shownBlock.reserve(scaled(shownBlock.size()));
        numbers.reserve(scaled(numbers.size()));
    }
}

void FinderStationList::append(int id, const std::array<QStringView, ShownCount>& shownTexts, QByteArrayView text,
                               const std::vector<DeferredNumber>& deferred)
{
    // `text` holds each column's text followed by '\0', with a deferred number's column left
    // empty. Only the writer can write those numbers, so a row holding some needs one.
    Q_ASSERT(deferred.empty() || numberWriter);
    numbers.insert(numbers.end(), deferred.begin(), deferred.end());
    numberEnds.push_back(qsizetype(numbers.size()));
    // The cached number texts no longer cover every row.
    numberTexts.reset();
    ids.append(id);
    appendUnits(searchBlock, text.data(), text.size());
    searchEnds.push_back(qsizetype(searchBlock.size()));
    for (QStringView shownText : shownTexts) {
        appendUnits(shownBlock, shownText.utf16(), shownText.size());
        // ShownCount ends are pushed per row, so column k of row r ends at shownEnds[r ×
        // ShownCount + k].
        shownEnds.push_back(qsizetype(shownBlock.size()));
    }
}

void FinderStationList::append(const FinderStation& s)
{
    // The station's search text already holds its numbers, so nothing is deferred. The shown texts
    // go in the order Codigo, Nombre, Cuenca, Tipo, and station() reads them back by those
    // columns.
    append(s.id, {s.codigo, s.nombre, s.cuenca, s.tipo}, s.searchText.toUtf8());
}

void FinderStationList::append(const FinderStationList& more)
{
    // `more`'s ends count from the start of its own blocks, so each is shifted by this list's
    // size: ends 30 and 70 after 100 bytes become 130 and 170.
    const qsizetype searchBase = qsizetype(searchBlock.size());
    const qsizetype shownBase = qsizetype(shownBlock.size());
    ids.append(more.ids);
    searchBlock.insert(searchBlock.end(), more.searchBlock.begin(), more.searchBlock.end());
    shownBlock.insert(shownBlock.end(), more.shownBlock.begin(), more.shownBlock.end());
    for (qsizetype end : more.searchEnds)
        searchEnds.push_back(searchBase + end);
    for (qsizetype end : more.shownEnds)
        shownEnds.push_back(shownBase + end);
    const qsizetype numberBase = qsizetype(numbers.size());
    numbers.insert(numbers.end(), more.numbers.begin(), more.numbers.end());
    for (qsizetype end : more.numberEnds)
        numberEnds.push_back(numberBase + end);
    // `more`'s numbers need a writer; this list keeps its own writer when it has one.
    if (!numberWriter)
        numberWriter = more.numberWriter;
    numberTexts.reset();
}

FinderStationList FinderStationList::fromStations(const QVector<FinderStation>& stations)
{
    FinderStationList list;
    list.reserve(stations.size());
    for (const FinderStation& s : stations)
        list.append(s);
    return list;
}

// Assigning a fresh list drops the blocks, the cached number texts and the writer alike.
void FinderStationList::clear()
{
    *this = FinderStationList();
}
