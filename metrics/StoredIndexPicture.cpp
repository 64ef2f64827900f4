/*
 * Maps between index pictures and the short references stored in R_GraphResult. StoredIndexPicture
 * resolves a field value in one of three ways: it returns a PNG stored directly, looks up a
 * reference, or returns nothing. IndexPictureStore hands out references and remembers each PNG it
 * has resolved, so repeated pictures cost one lookup.
 */
#include "metrics/StoredIndexPicture.h"

#include "store/IndexPictureTable.h"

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
    // The text after the prefix must read as a whole number. Anything else yields an empty picture
    // rather than a lookup.
    const qint64 id = value.mid(Prefix.size()).toLongLong(&ok);
    if (!ok)
        return {};
    return IndexPictureById(db, id);
}

IndexPictureStore::IndexPictureStore(const Database& db) : ids(db) {}

IndexPictureStore::~IndexPictureStore() = default;

QByteArray IndexPictureStore::referenceTo(const QByteArray& png)
{
    if (png.isNull())
        return {};
    // The cache is keyed by the full PNG bytes, so identical pictures share one reference.
    const auto found = known.constFind(png);
    if (found != known.constEnd())
        return *found;
    const QByteArray reference = Prefix + QByteArray::number(ids.idOf(png));
    known.insert(png, reference);
    return reference;
}
