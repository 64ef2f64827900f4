#pragma once
#include "rules/StationFilter.h"

#include <QByteArrayView>
#include <QList>
#include <QStringView>

#include <array>
#include <vector>

// The finder's stations packed in a few blocks rather than six strings each: every
// station's search text one after the other in one block, in UTF-8, the four shown
// texts in another, and the keys beside them. With 100 000 stations that is a handful
// of allocations instead of 600 000, most texts go into the search block as the engine
// stores them, and the filter runs over the whole block in one pass rather than once
// per station. A key found in the UTF-8 block is found exactly where it is found in
// the texts (UTF-8 never matches across a character's bytes); texts that are no valid
// Unicode are searched as the replacement characters they decode to.
class FinderStationList {
public:
    enum ShownColumn { Codigo, Nombre, Cuenca, Tipo, ShownCount };

    qsizetype size() const { return ids.size(); }
    bool isEmpty() const { return ids.isEmpty(); }
    int id(qsizetype row) const { return ids.at(row); }
    QStringView shown(qsizetype row, ShownColumn column) const
    {
        const size_t at = size_t(row) * ShownCount + size_t(column);
        const qsizetype start = at == 0 ? 0 : shownEnds[at - 1];
        return QStringView(shownBlock.data() + start, shownEnds[at] - start);
    }
    QByteArrayView searchTextUtf8(qsizetype row) const
    {
        const qsizetype start = row == 0 ? 0 : searchEnds[size_t(row) - 1];
        return QByteArrayView(searchBlock.data() + start, searchEnds[size_t(row)] - start);
    }
    QString searchText(qsizetype row) const { return QString::fromUtf8(searchTextUtf8(row)); }
    // One station unpacked, as LoadFinderStations gives it.
    FinderStation station(qsizetype row) const;
    QVector<FinderStation> stations() const;

    // The rows whose search text contains the filter key (FinderFilterKey), in their
    // order: every row for an empty key, none for a key holding the column separator.
    // The same rows StationPassesFilter lets through.
    QList<int> matching(const QString& filterKey) const;

    void reserve(qsizetype stations);
    void append(int id, const std::array<QStringView, ShownCount>& shownTexts, QByteArrayView searchTextUtf8);
    void append(const FinderStation& station);
    // The stations of `more` after these, in their order.
    void append(const FinderStationList& more);
    static FinderStationList fromStations(const QVector<FinderStation>& stations);
    void clear();

private:
    QList<int> ids;
    std::vector<char> searchBlock;
    std::vector<qsizetype> searchEnds; // one per station
    std::vector<char16_t> shownBlock;
    std::vector<qsizetype> shownEnds; // ShownCount per station
};
