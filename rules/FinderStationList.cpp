/*
 * Stations are packed into flat buffers: each append adds the UTF-8 search text and four shown
 * texts and records the offset where each ends, so row i spans from end i-1 to end i. matching
 * searches the whole search block once and maps each hit to its row through those offsets.
 */
#include "rules/FinderStationList.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

template <typename Unit>
void appendUnits(std::vector<Unit>& block, const Unit* units, qsizetype size)
{
    block.insert(block.end(), units, units + size);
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
        rows.resize(size());
        // An empty key matches every row: 0, 1, … size()-1.
        std::iota(rows.begin(), rows.end(), 0);
        return rows;
    }
    // Every column text ends with the separator, so a key without one never spans two
    // stations: one search over the whole block finds what one search per station
    // would. Half a surrogate pair is in no text the block holds.
    if (filterKey.contains(QChar::Null) || !QStringView(filterKey).isValidUtf16())
        return rows;
    const QByteArray key = filterKey.toUtf8();
    const std::boyer_moore_horspool_searcher searcher(key.cbegin(), key.cend());
    const char* const blockEnd = searchBlock.data() + searchBlock.size();
    auto end = searchEnds.begin();
    const char* from = searchBlock.data();
    for (;;) {
        const char* found = std::search(from, blockEnd, searcher);
        if (found == blockEnd)
            break;
        // The station holding `found`: the first whose text ends after it.
        end = std::upper_bound(end, searchEnds.end(), found - searchBlock.data());
        rows.append(int(end - searchEnds.begin()));
        // The search resumes at that station's end, so a station with several hits is listed once
        // and rows stay ascending.
        from = searchBlock.data() + *end;
        // The next upper_bound need not look at this station again.
        ++end;
    }
    return rows;
}

void FinderStationList::reserve(qsizetype stations)
{
    ids.reserve(stations);
    searchEnds.reserve(size_t(stations));
    shownEnds.reserve(size_t(stations) * ShownCount);
}

void FinderStationList::append(int id, const std::array<QStringView, ShownCount>& shownTexts, QByteArrayView text)
{
    ids.append(id);
    appendUnits(searchBlock, text.data(), text.size());
    // Each station adds exactly one end, so searchEnds keeps one entry per id, which matching and
    // searchTextUtf8 rely on.
    searchEnds.push_back(qsizetype(searchBlock.size()));
    for (QStringView shownText : shownTexts) {
        appendUnits(shownBlock, shownText.utf16(), shownText.size());
        shownEnds.push_back(qsizetype(shownBlock.size()));
    }
}

void FinderStationList::append(const FinderStation& s)
{
    // The search text is converted to UTF-8 here; the shown texts are stored as their UTF-16 units
    // as they come.
    append(s.id, {s.codigo, s.nombre, s.cuenca, s.tipo}, s.searchText.toUtf8());
}

void FinderStationList::append(const FinderStationList& more)
{
    // Offsets are taken before the blocks grow; the other list's ends are relative to its own
    // blocks, so each is shifted by these bases.
    const qsizetype searchBase = qsizetype(searchBlock.size());
    const qsizetype shownBase = qsizetype(shownBlock.size());
    ids.append(more.ids);
    searchBlock.insert(searchBlock.end(), more.searchBlock.begin(), more.searchBlock.end());
    shownBlock.insert(shownBlock.end(), more.shownBlock.begin(), more.shownBlock.end());
    for (qsizetype end : more.searchEnds)
        searchEnds.push_back(searchBase + end);
    for (qsizetype end : more.shownEnds)
        shownEnds.push_back(shownBase + end);
}

FinderStationList FinderStationList::fromStations(const QVector<FinderStation>& stations)
{
    FinderStationList list;
    list.reserve(stations.size());
    for (const FinderStation& s : stations)
        list.append(s);
    return list;
}

void FinderStationList::clear()
{
    *this = FinderStationList();
}
