#include "metrics/StoredIndexPicture.h"

#include "store/Database.h"
#include "store/IndexPictureTable.h"
#include "store/SqliteStatement.h"

namespace {

const QByteArray Prefix = QByteArrayLiteral("GraficoResultado:");

} // namespace

bool IsIndexPictureReference(const QByteArray& value)
{
    return value.startsWith(Prefix);
}

QByteArray StoredIndexPicture(const Database& db, const QVariant& fieldValue)
{
    if (fieldValue.isNull())
        return {};
    const QByteArray value = fieldValue.toByteArray();
    if (!IsIndexPictureReference(value))
        return value;
    bool ok = false;
    const qint64 id = value.mid(Prefix.size()).toLongLong(&ok);
    if (!ok)
        return {};
    return IndexPictureById(db, id);
}

IndexPictureStore::IndexPictureStore(const Database& db) : db(db) {}

IndexPictureStore::~IndexPictureStore() = default;

QByteArray IndexPictureStore::referenceTo(const QByteArray& png)
{
    if (png.isNull())
        return {};
    const auto found = known.constFind(png);
    if (found != known.constEnd())
        return *found;
    if (!find) {
        CreateIndexPictureTable(db);
        find = std::make_unique<SqliteStatement>(db, QStringLiteral("SELECT ID FROM Tbl_GraficosResultado WHERE Imagen=?"));
        add = std::make_unique<SqliteStatement>(db, QStringLiteral("INSERT INTO Tbl_GraficosResultado (Imagen) VALUES (?)"));
    }
    find->bindBlob(0, png);
    qint64 id = 0;
    if (find->next()) {
        id = find->int64(0);
        find->reset();
    } else {
        find->reset();
        add->bindBlob(0, png);
        add->run();
        id = add->lastInsertId();
    }
    const QByteArray reference = Prefix + QByteArray::number(id);
    known.insert(png, reference);
    return reference;
}
