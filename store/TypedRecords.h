#pragma once
#include "store/ChunkCache.h"
#include "store/DatabaseError.h"
#include "store/RecordCursor.h"
#include "store/RecordField.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

// A table's records as typed values, with the one a form shows and edits: the records
// come from their store in chunks of keys as a list shows them; the record being
// edited is a value of its own, written back (only the columns that changed) when
// posted. Pictures are read for the record shown only. A subclass says how a table's
// records are read and written and which fields they have.
template <class Record>
class TypedRecords : public RecordCursor {
public:
    using Field = RecordField<Record>;
    using ColumnValues = QList<QPair<QString, QVariant>>;

    TypedRecords(const Database& db, const QString& table, QObject* parent = nullptr)
        : RecordCursor(db, table, parent), rows([this](int begin, int end) { return readChunk(begin, end); })
    {
    }

    // The first record wanted after opening or a refresh is read alone, its chunk
    // only when another record near it is wanted: a form shown without its list reads
    // only the record it shows.
    void setRowsReadAloneFirst(bool on) { rows.setFirstRowAlone(on); }

    // The record shown: the one being edited while editing, else the stored one (a
    // default record when there is none). Its pictures are empty: see withPictures().
    const Record& record() const
    {
        if (buffer)
            return *buffer;
        const Record* r = isActive() ? recordAt(current) : nullptr;
        return r ? *r : none;
    }
    // The stored record at a position (without pictures); nullptr outside the set.
    const Record* recordAt(int position) const
    {
        if (position == current && buffer)
            return &*buffer;
        if (amongFirstKeys(position))
            return rows.row(position, FirstKeys);
        return rows.row(position, keyCount());
    }
    // The record shown with its pictures.
    const Record& withPictures() const
    {
        if (buffer)
            return *buffer;
        if (!pictures) {
            Record r = record();
            if (isKeyPosition(current) && state() != RecordState::Insert)
                readPictures(r);
            pictures = std::move(r);
        }
        return *pictures;
    }

    // A new record, filled by the initialiser before anyone is told it is current.
    bool insert(const std::function<void(Record&)>& initialise = {})
    {
        return insertRecord(initialise ? std::function<void()>([this, &initialise] { change(initialise); })
                                       : std::function<void()>());
    }
    // Changes the record being edited (only while editing or inserting): the columns
    // whose values the change altered are marked to be written, and the views told.
    // Raises DatabaseError, the record left as it was, for a text longer than its
    // column.
    void change(const std::function<void(Record&)>& edit)
    {
        requireEditing();
        Record changed = *buffer;
        edit(changed);
        QStringList columns;
        for (const Field& f : fields()) {
            if (SameFieldValue(f.get(*buffer), f.get(changed)))
                continue;
            checkLength(f, f.get(changed));
            columns << f.info.name;
        }
        buffer = std::move(changed);
        for (const QString& c : std::as_const(columns))
            modified.insert(c);
        tellChanged(columns);
    }
    // Whether a column of the record being edited was set since the edit began.
    bool isModified(const QString& column) const
    {
        const Field* f = findField(column);
        return isEditing() && f && modified.contains(f->info.name);
    }
    // Whether nothing was set besides these columns (the coordinates of a move).
    bool onlyModified(const QStringList& columns) const
    {
        for (const QString& m : modified)
            if (!columns.contains(m, Qt::CaseInsensitive))
                return false;
        return true;
    }
    bool recordDiffersFromStored() const override
    {
        if (!isEditing() || !buffer)
            return false;
        if (state() == RecordState::Insert || !isKeyPosition(current))
            return !modified.isEmpty();
        const QVector<Record> stored = readRecords({keyAt(current)});
        if (stored.isEmpty() || !hasKey(stored.first()))
            return true;
        Record before = stored.first();
        readPictures(before);
        for (const Field& f : fields())
            if (modified.contains(f.info.name) && !SameFieldValue(f.get(before), f.get(*buffer)))
                return true;
        return false;
    }

    // The fields by column name, for bound controls and grids.
    QVariant fieldValue(const QString& name) const override
    {
        const Field& f = existingField(name);
        if (!isActive())
            return {};
        return f.get(f.isPicture() ? withPictures() : record());
    }
    void setFieldValue(const QString& name, const QVariant& value) override
    {
        const Field& f = existingField(name);
        requireEditing();
        if (f.info.readOnly)
            throw DatabaseError(QStringLiteral("El campo \"%1\" es de sólo lectura.").arg(name));
        const QVariant converted = ValueForField(f.info, value);
        Record changed = *buffer;
        f.set(changed, converted);
        buffer = std::move(changed);
        // Set is written, whether or not the value differs from what was there.
        modified.insert(f.info.name);
        tellChanged({f.info.name});
    }
    bool isFieldModified(const QString& name) const override { return isModified(name); }
    FieldKind fieldKind(const QString& name) const override
    {
        switch (existingField(name).info.type) {
        case FieldType::Integer:
        case FieldType::SmallInt:
            return FieldKind::WholeNumber;
        case FieldType::Double:
            return FieldKind::Number;
        case FieldType::Date:
            return FieldKind::Date;
        case FieldType::Blob:
            return FieldKind::Picture;
        default:
            return FieldKind::Text;
        }
    }
    const Field* findField(const QString& column) const
    {
        for (const Field& f : fields())
            if (f.info.name.compare(column, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    }

    // ---- what a table's records provide ----
    // Its fields, in the table's order.
    virtual const std::vector<Field>& fields() const = 0;

protected:
    // The records with these keys in the order given (without pictures); a default
    // record for a key no row has.
    virtual QVector<Record> readRecords(const std::vector<qint64>& keys) const = 0;
    virtual void readPictures(Record& record) const = 0;
    virtual bool hasKey(const Record& record) const = 0;
    // A new row with these values; returns its key.
    virtual qint64 insertRow(const ColumnValues& values) = 0;
    virtual void updateRow(qint64 key, const ColumnValues& values) = 0;
    virtual void deleteRow(qint64 key) = 0;
    // The key of the record as written: a changed identifier is the row's new key.
    virtual qint64 keyAfterWrite(const Record& written, qint64 key) const = 0;

    void dropRows() override
    {
        rows.clear();
        pictures.reset();
    }
    void currentLeft() override { pictures.reset(); }
    void startBuffer(int, bool inserting) override
    {
        modified.clear();
        buffer = inserting ? Record() : withPictures();
    }
    void dropBuffer() override
    {
        buffer.reset();
        modified.clear();
    }
    bool bufferChanged() const override { return !modified.isEmpty(); }
    qint64 storeBuffer(bool inserting, qint64 key) override
    {
        ColumnValues values;
        for (const Field& f : fields())
            if (modified.contains(f.info.name))
                values.append({f.info.name, ValueToStore(f.info, f.get(*buffer))});
        if (inserting)
            return insertRow(values);
        updateRow(key, values);
        return keyAfterWrite(*buffer, key);
    }
    void rowStored(int position, int rowCount) override
    {
        rows.reread(position, rowCount);
        // The record shown keeps the pictures as written, without reading them again.
        Record shown = *buffer;
        if (const Record* stored = rows.row(position, rowCount)) {
            Record read = *stored;
            for (const Field& f : fields())
                if (f.isPicture())
                    f.set(read, f.get(shown));
            shown = std::move(read);
        }
        pictures = std::move(shown);
    }
    void deleteStored(qint64 key) override { deleteRow(key); }

private:
    QVector<Record> readChunk(int begin, int end) const
    {
        std::vector<qint64> keys;
        keys.reserve(size_t(std::max(0, end - begin)));
        for (int p = begin; p < end; ++p)
            keys.push_back(keyAt(p));
        return readRecords(keys);
    }
    const Field& existingField(const QString& name) const
    {
        const Field* f = findField(name);
        if (!f)
            throw DatabaseError(QStringLiteral("No existe el campo \"%1\" en \"%2\".").arg(name, source()));
        return *f;
    }
    void requireEditing() const
    {
        if (!isEditing() || !buffer)
            throw DatabaseError(QStringLiteral("\"%1\" no está en modo de edición o inserción.").arg(source()));
    }
    void checkLength(const Field& f, const QVariant& value) const
    {
        if (f.info.size > 0 && !value.isNull() && value.toString().size() > f.info.size)
            throw DatabaseError(QStringLiteral("El valor es demasiado largo para el campo %1 (máximo %2 caracteres).")
                                    .arg(f.info.name)
                                    .arg(f.info.size));
    }
    void tellChanged(const QStringList& columns)
    {
        if (controlsDisabled())
            return;
        for (const QString& c : columns)
            emit valueChanged(c);
        if (!columns.isEmpty())
            emit rowChanged(current);
    }

    inline static const Record none{};
    mutable ChunkCache<Record> rows;
    mutable std::optional<Record> pictures; // the record shown with its pictures
    std::optional<Record> buffer;
    QSet<QString> modified; // column names as the fields spell them
};
