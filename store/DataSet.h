#pragma once
#include "store/FieldValues.h"
#include "store/RecordCursor.h"
#include "store/RowCache.h"

#include <QBitArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class Database;
class EditHistory;

enum LocateOption { LocateCaseInsensitive = 1, LocatePartialKey = 2 };

// A table or saved query of the store seen as records of generic values, fields by
// name: what a table shown whole (a copy to the clipboard, the taxa's names) needs,
// with a filter, locate and lookups. Rows come in key order (the table's ID, or the
// first column of a saved query set with setKeyField); pictures (binary columns) are
// read only when a picture of the current record is asked for.
class DataSet : public RecordCursor {
    Q_OBJECT
public:
    DataSet(const Database& db, const QString& source, QObject* parent = nullptr);
    ~DataSet() override;

    // Set before open().
    void setFieldNames(const QStringList& names); // only these columns, in this order
    void setKeyField(const QString& name);        // default: ID when present, else the row id
    // The first row wanted after opening or a refresh is read alone, its 64-row chunk
    // only when another row near it is wanted: a set shown one record at a time (its
    // grid hidden) reads only what it shows.
    void setRowsReadAloneFirst(bool on);

    // Filter text: terms "Field=value" joined by " OR " (values may be quoted).
    void setFilter(const QString& filter);
    QString filter() const { return filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return filtered; }

    using EditNamer = std::function<QString(const DataSet&, RecordEdit)>;
    void setEditHistory(EditHistory* history, EditNamer namer);

    // The initialiser fills the new record (identifiers, defaults) before anyone is
    // told it is current.
    bool insert(const std::function<void(DataSet&)>& initialise = {});
    // Whether posting the record would change what is stored: a new record with any
    // value set, or a field set to other than the stored row holds (a value written
    // both into the record and straight into the row, as a sample's results are, is
    // no change).
    bool recordDiffersFromStored() const override;

    const QList<FieldInfo>& fields() const { return fieldList; }
    int fieldIndex(const QString& name) const; // -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    const FieldInfo& field(const QString& name) const;

    QVariant value(const QString& name) const;
    QVariant value(int fieldIndex) const;
    bool isNull(const QString& name) const { return value(name).isNull(); }
    QString asString(const QString& name) const;
    int asInt(const QString& name) const;       // NULL gives 0
    double asDouble(const QString& name) const; // NULL gives 0
    QDate asDate(const QString& name) const;
    bool isModified(const QString& name) const;
    // Only while editing or inserting.
    void setValue(const QString& name, const QVariant& value);
    void clearValue(const QString& name) { setValue(name, QVariant()); }

    // A value of any row, for views over the set; does not move the current record.
    QVariant rowValue(int position, int fieldIndex) const;

    bool locate(const QStringList& fieldNames, const QVariantList& values, int options = 0);
    bool locate(const QString& fieldName, const QVariant& value, int options = 0);

    // The lookup source side: resultField of the row whose keyField equals key.
    QVariant lookupValue(const QString& keyField, const QVariant& key, const QString& resultField) const;

    QVariant fieldValue(const QString& name) const override { return value(name); }
    void setFieldValue(const QString& name, const QVariant& v) override { setValue(name, v); }
    bool isFieldModified(const QString& name) const override { return isModified(name); }
    FieldKind fieldKind(const QString& name) const override;

protected:
    void prepareOpen() override;
    QString keyExpression() const override;
    QString whereClause(QVariantList& values) const override;
    void dropRows() override;
    void currentLeft() override { blobCache.clear(); }
    void startBuffer(int position, bool inserting) override;
    void dropBuffer() override;
    bool bufferChanged() const override { return modified.count(true) > 0; }
    qint64 storeBuffer(bool inserting, qint64 key) override;
    void rowStored(int position, int rowCount) override;
    void deleteStored(qint64 key) override;

private:
    using Row = RowCache::Row;

    void readFieldList();
    // The index of a field that must exist; raises DatabaseError when it does not.
    int existingFieldIndex(const QString& name) const;
    [[noreturn]] void throwNoSuchField(const QString& name) const;
    const Row* cachedRow(int position) const;
    QVector<Row> readRows(int begin, int end) const;
    QVariant fetchBlob(int fieldIndex) const;

    QStringList declaredNames;
    QString keyName;
    bool keyIsRowId = false;

    QString filterText;
    bool filtered = false;

    QList<FieldInfo> fieldList;
    QHash<QString, int> fieldByName; // lower-case names
    QList<int> storedFields;         // non-blob fields fetched with rows

    mutable RowCache rowCache;
    mutable QHash<int, QVariant> blobCache; // current record's pictures
    mutable QHash<QString, QHash<QString, QVariant>> lookupIndex; // key field|result -> key text -> value

    Row buffer;
    QBitArray modified;
};
