#pragma once
#include "store/ChunkCache.h"
#include "store/RecordCursor.h"
#include "store/Station.h"

#include <QSet>

#include <functional>
#include <optional>

// The stations of Tbl_Estaciones as Station records, in the order of their
// identifiers, with the one a form shows and edits: the records come from the
// station store in chunks as a list shows them; the record being edited is a Station
// of its own, written back (only the columns that changed) when posted. The pictures
// are read for the record shown only.
class StationRecords : public RecordCursor {
    Q_OBJECT
public:
    explicit StationRecords(const Database& db, QObject* parent = nullptr);
    // The first record wanted after opening or a refresh is read alone, its chunk
    // only when another record near it is wanted: a form shown without its list reads
    // only the station it shows.
    void setRowsReadAloneFirst(bool on) { rows.setFirstRowAlone(on); }

    // The record shown: the one being edited while editing, else the stored one (a
    // default record when there is none). Its pictures are empty: see picture().
    const Station& record() const;
    // The stored record at a position (without pictures); nullptr outside the set.
    const Station* recordAt(int position) const;
    int currentId() const { return int(currentKey()); }
    bool moveToId(int id) { return moveToKey(id); }

    enum class Picture { SituationMap, SiteMap, SiteOrtho };
    QByteArray picture(Picture which) const;

    // A new record, filled by the initialiser before anyone is told it is current.
    bool insert(const std::function<void(Station&)>& initialise = {});
    // Changes the record being edited (only while editing or inserting): the columns
    // whose values the change altered are marked to be written, and the views told.
    // Raises DatabaseError, the record left as it was, for a text longer than its
    // column.
    void change(const std::function<void(Station&)>& edit);
    // Whether a column of the record being edited was set since the edit began.
    bool isModified(const QString& column) const;
    // Whether anything was set besides these columns (the coordinates of a move).
    bool onlyModified(const QStringList& columns) const;
    // Whether posting would change what is stored (a new record with any value set).
    bool recordDiffersFromStored() const override;

    using EditNamer = std::function<QString(const StationRecords&, RecordEdit)>;
    void setEditHistory(EditHistory* history, EditNamer namer);

    QVariant fieldValue(const QString& name) const override;
    void setFieldValue(const QString& name, const QVariant& value) override;
    bool isFieldModified(const QString& name) const override { return isModified(name); }
    FieldKind fieldKind(const QString& name) const override;

protected:
    void dropRows() override;
    void currentLeft() override { pictures.reset(); }
    void startBuffer(int position, bool inserting) override;
    void dropBuffer() override;
    bool bufferChanged() const override { return !modified.isEmpty(); }
    qint64 storeBuffer(bool inserting, qint64 key) override;
    void rowStored(int position, int rowCount) override;
    void deleteStored(qint64 key) override;

private:
    QVector<Station> readRows(int begin, int end) const;
    // The stored record with its pictures.
    const Station& shownWithPictures() const;
    void checkLengths(const Station& s) const;
    void tellChanged(const QStringList& columns);

    mutable ChunkCache<Station> rows;
    mutable std::optional<Station> pictures; // the current record with its pictures
    std::optional<Station> buffer;
    QSet<QString> modified; // column names as the field table spells them
};
