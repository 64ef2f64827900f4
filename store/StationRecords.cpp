#include "store/StationRecords.h"

#include "store/DatabaseError.h"
#include "store/StationFields.h"
#include "store/StationStore.h"

namespace {

const Station& NoStation()
{
    static const Station none;
    return none;
}

const StationField& ExistingField(const QString& name)
{
    const StationField* f = FindStationField(name);
    if (!f)
        throw DatabaseError(QStringLiteral("No existe el campo \"%1\" en \"Tbl_Estaciones\".").arg(name));
    return *f;
}

} // namespace

StationRecords::StationRecords(const Database& db, QObject* parent)
    : RecordCursor(db, QStringLiteral("Tbl_Estaciones"), parent),
      rows([this](int begin, int end) { return readRows(begin, end); })
{
}

void StationRecords::setEditHistory(EditHistory* history, EditNamer namer)
{
    RecordCursor::setEditHistory(history, namer ? Namer([this, namer](RecordEdit edit) { return namer(*this, edit); })
                                                : Namer());
}

QVector<Station> StationRecords::readRows(int begin, int end) const
{
    std::vector<qint64> ids;
    ids.reserve(size_t(std::max(0, end - begin)));
    for (int p = begin; p < end; ++p)
        ids.push_back(keyAt(p));
    return StationStore(database()).withIds(ids);
}

const Station* StationRecords::recordAt(int position) const
{
    if (position == current && buffer)
        return &*buffer;
    if (amongFirstKeys(position))
        return rows.row(position, FirstKeys);
    return rows.row(position, keyCount());
}

const Station& StationRecords::record() const
{
    if (buffer)
        return *buffer;
    const Station* s = isActive() ? recordAt(current) : nullptr;
    return s ? *s : NoStation();
}

const Station& StationRecords::shownWithPictures() const
{
    if (!pictures) {
        Station s = record();
        if (isKeyPosition(current) && s.id != 0)
            StationStore(database()).readPictures(s);
        pictures = std::move(s);
    }
    return *pictures;
}

QByteArray StationRecords::picture(Picture which) const
{
    const Station& s = buffer ? *buffer : shownWithPictures();
    switch (which) {
    case Picture::SituationMap:
        return s.situationMap;
    case Picture::SiteMap:
        return s.siteMap;
    case Picture::SiteOrtho:
        break;
    }
    return s.siteOrtho;
}

void StationRecords::dropRows()
{
    rows.clear();
    pictures.reset();
}

void StationRecords::startBuffer(int position, bool inserting)
{
    modified.clear();
    if (inserting) {
        buffer = Station();
        return;
    }
    Q_UNUSED(position); // always the current record
    buffer = shownWithPictures();
}

void StationRecords::dropBuffer()
{
    buffer.reset();
    modified.clear();
}

bool StationRecords::insert(const std::function<void(Station&)>& initialise)
{
    return insertRecord(initialise ? std::function<void()>([this, &initialise] { change(initialise); })
                                   : std::function<void()>());
}

void StationRecords::checkLengths(const Station& s) const
{
    for (const StationField& f : StationRecordFields()) {
        if (f.info.size <= 0)
            continue;
        const QString text = f.get(s).toString();
        if (text.size() > f.info.size)
            throw DatabaseError(QStringLiteral("El valor es demasiado largo para el campo %1 (máximo %2 caracteres).")
                                    .arg(f.info.name)
                                    .arg(f.info.size));
    }
}

void StationRecords::tellChanged(const QStringList& columns)
{
    if (controlsDisabled())
        return;
    for (const QString& c : columns)
        emit valueChanged(c);
    if (!columns.isEmpty())
        emit rowChanged(current);
}

void StationRecords::change(const std::function<void(Station&)>& edit)
{
    if (!isEditing() || !buffer)
        throw DatabaseError(QStringLiteral("\"Tbl_Estaciones\" no está en modo de edición o inserción."));
    Station changed = *buffer;
    edit(changed);
    checkLengths(changed);
    QStringList columns;
    for (const StationField* f : ChangedStationFields(*buffer, changed))
        columns << f->info.name;
    buffer = std::move(changed);
    for (const QString& c : std::as_const(columns))
        modified.insert(c);
    tellChanged(columns);
}

void StationRecords::setFieldValue(const QString& name, const QVariant& value)
{
    const StationField& f = ExistingField(name);
    if (!isEditing() || !buffer)
        throw DatabaseError(QStringLiteral("\"Tbl_Estaciones\" no está en modo de edición o inserción."));
    const QVariant converted = ValueForField(f.info, value);
    Station changed = *buffer;
    f.set(changed, converted);
    buffer = std::move(changed);
    // Set is written, whether or not the value differs from what was there.
    modified.insert(f.info.name);
    tellChanged({f.info.name});
}

QVariant StationRecords::fieldValue(const QString& name) const
{
    const StationField& f = ExistingField(name);
    if (!isActive())
        return {};
    return f.get(f.isPicture() ? (buffer ? *buffer : shownWithPictures()) : record());
}

bool StationRecords::isModified(const QString& column) const
{
    const StationField* f = FindStationField(column);
    return isEditing() && f && modified.contains(f->info.name);
}

bool StationRecords::onlyModified(const QStringList& columns) const
{
    for (const QString& m : modified)
        if (!columns.contains(m, Qt::CaseInsensitive))
            return false;
    return true;
}

RecordCursor::FieldKind StationRecords::fieldKind(const QString& name) const
{
    switch (ExistingField(name).info.type) {
    case FieldType::Integer:
        return FieldKind::WholeNumber;
    case FieldType::Double:
        return FieldKind::Number;
    case FieldType::Blob:
        return FieldKind::Picture;
    default:
        return FieldKind::Text;
    }
}

bool StationRecords::recordDiffersFromStored() const
{
    if (!isEditing() || !buffer)
        return false;
    if (state() == DataSetState::Insert || !isKeyPosition(current))
        return !modified.isEmpty();
    std::optional<Station> stored = StationStore(database()).byId(int(keyAt(current)));
    if (!stored)
        return true;
    StationStore(database()).readPictures(*stored);
    for (const StationField* f : ChangedStationFields(*stored, *buffer))
        if (modified.contains(f->info.name))
            return true;
    return false;
}

qint64 StationRecords::storeBuffer(bool inserting, qint64 key)
{
    StationStore::ColumnValues values;
    for (const StationField& f : StationRecordFields())
        if (modified.contains(f.info.name))
            values.append({f.info.name, ValueToStore(f.info, f.get(*buffer))});
    const StationStore store(database());
    if (inserting)
        return store.insertRow(values);
    store.update(int(key), values);
    return buffer->id != 0 && modified.contains(QStringLiteral("ID")) ? buffer->id : key;
}

void StationRecords::rowStored(int position, int rowCount)
{
    rows.reread(position, rowCount);
    // The pictures as written: the record shown keeps them without reading them again.
    Station shown = *buffer;
    const Station* stored = rows.row(position, rowCount);
    if (stored) {
        const QByteArray a = shown.situationMap, b = shown.siteMap, c = shown.siteOrtho;
        shown = *stored;
        shown.situationMap = a;
        shown.siteMap = b;
        shown.siteOrtho = c;
    }
    pictures = std::move(shown);
}

void StationRecords::deleteStored(qint64 key)
{
    StationStore(database()).remove(int(key));
}
