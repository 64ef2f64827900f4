#pragma once
#include "finder/FinderNumberWriter.h"
#include "finder/StationFilter.h"

#include <QByteArrayView>
#include <QList>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The finder's stations packed in a few blocks rather than six strings each: every
// station's search text one after the other in one block, in UTF-8, the four shown
// texts in another, and the keys beside them. With 100 000 stations that is a handful
// of allocations instead of 600 000, most texts go into the search block as the engine
// stores them, and the filter runs over the whole block in one pass rather than once
// per station. A key found in the UTF-8 block is found exactly where it is found in
// the texts (UTF-8 never matches across a character's bytes); texts that are no valid
// Unicode are searched as the replacement characters they decode to.
//
// Real numbers may be kept as numbers, out of the search block (DeferredNumber): their
// texts are made of digits, "-" and the decimal point only, so a key with any other
// character cannot be in them, and most keys typed are words. Their texts are written
// the first time a key could be in them, and kept. The list is searched from one
// thread at a time.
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
    // The station's search text, its deferred numbers written in their columns.
    QString searchText(qsizetype row) const;
    // One station unpacked, as LoadFinderStations gives it.
    FinderStation station(qsizetype row) const;
    QVector<FinderStation> stations() const;

    // The rows whose search text contains the filter key (FinderFilterKey), in their
    // order: every row for an empty key, none for a key holding the column separator.
    // The same rows StationPassesFilter lets through.
    QList<int> matching(const QString& filterKey) const;

    // A real number left out of a station's search text: `column` is the place of its
    // text among the station's column texts (counted from 0), which holds an empty
    // text in the search block. Only numbers whose text the writer gives with digits,
    // "-" and its decimal point alone may be left out (IsDeferrable).
    struct DeferredNumber {
        int column;
        double value;
    };
    static bool IsDeferrable(double number);

    // Makes room for `stations` in all; once some are in, their texts and numbers also
    // for as many more as those take on average, so that the blocks seldom grow
    // (each growth copies them and touches fresh memory).
    void reserve(qsizetype stations);
    // `numbers` in the order of their columns; the writer they are written with is set
    // before the first station with deferred numbers.
    void append(int id, const std::array<QStringView, ShownCount>& shownTexts, QByteArrayView searchTextUtf8,
                const std::vector<DeferredNumber>& numbers = {});
    void setNumberWriter(const FinderNumberWriter& writer) { numberWriter = writer; }
    void append(const FinderStation& station);
    // The stations of `more` after these, in their order.
    void append(const FinderStationList& more);
    static FinderStationList fromStations(const QVector<FinderStation>& stations);
    void clear();

private:
    struct NumberTexts {
        std::vector<char> block;
        std::vector<qsizetype> ends; // one per station
    };
    QByteArrayView searchTextUtf8(qsizetype row) const
    {
        const qsizetype start = row == 0 ? 0 : searchEnds[size_t(row) - 1];
        return QByteArrayView(searchBlock.data() + start, searchEnds[size_t(row)] - start);
    }
    bool couldBeInNumber(const QString& key) const;
    const NumberTexts& deferredTexts() const;

    QList<int> ids;
    std::vector<char> searchBlock;
    std::vector<qsizetype> searchEnds; // one per station
    std::vector<char16_t> shownBlock;
    std::vector<qsizetype> shownEnds; // ShownCount per station
    std::vector<DeferredNumber> numbers;
    std::vector<qsizetype> numberEnds; // one per station
    std::optional<FinderNumberWriter> numberWriter;
    mutable std::shared_ptr<const NumberTexts> numberTexts; // written when first needed
};
