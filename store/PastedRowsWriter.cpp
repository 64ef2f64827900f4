/*
 * Inserts the stations, samples and lines of a paste through SqliteStatement objects that are each
 * created at first use and kept for the writer's life. Every call binds all parameters again and
 * runs the statement once. storedSample reads a sample back through its own kept statement and
 * resets it after each call so that it can be reused.
 */
#include "store/PastedRowsWriter.h"

#include "store/Database.h"
#include "store/SchemaUpgrade.h"
#include "store/SqliteStatement.h"

namespace {

// The remark column's width.
constexpr qsizetype RemarkLength = 255;

// Empty text is stored as NULL, so an empty string and a missing value end up the same in the
// table.
void bindTextOrNull(SqliteStatement& q, int index, const QString& text)
{
    if (text.isEmpty())
        q.bindNull(index);
    else
        q.bindText(index, text);
}

} // namespace

PastedRowsWriter::PastedRowsWriter(const Database& db) : db(db)
{
}

// Defined here, where SqliteStatement is a complete type, because the unique_ptr members need it
// to be destroyed.
PastedRowsWriter::~PastedRowsWriter() = default;

void PastedRowsWriter::addStation(int id, const QString& code, const QString& name, const QString& vegetation)
{
    if (!insertStation)
        insertStation = std::make_unique<SqliteStatement>(
            db, QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, CoordX, CoordY, Altitud, TipoFormVegetal)"
                               " VALUES (?,?,?,0.0,0.0,0.0,?)"));
    // Every parameter is bound on each call, so no value from the previous station remains.
    SqliteStatement& q = *insertStation;
    q.bindInt64(0, id);
    q.bindText(1, code);
    q.bindText(2, name);
    q.bindText(3, vegetation);
    q.run();
}

void PastedRowsWriter::addSample(int id, int stationId, const std::optional<QDate>& date, int quantificationType,
                                 const QString& campaign)
{
    if (!insertSample)
        insertSample = std::make_unique<SqliteStatement>(
            db, QStringLiteral("INSERT INTO Tbl_Muestra (ID, Fecha, IDEstacion, TipoCuantificacion, Campana)"
                               " VALUES (?,?,?,?,?)"));
    SqliteStatement& q = *insertSample;
    q.bindInt64(0, id);
    // The date is stored as ISO text (YYYY-MM-DD), and no date becomes NULL.
    if (date)
        q.bindText(1, date->toString(Qt::ISODate));
    else
        q.bindNull(1);
    q.bindInt64(2, stationId);
    q.bindInt64(3, quantificationType);
    bindTextOrNull(q, 4, campaign);
    q.run();
}

void PastedRowsWriter::addLine(int id, int sampleId, int taxonId, double quantity, const QString& remark,
                               const QString& pastedText)
{
    if (!insertLine) {
        // The column is checked once, together with the first line, and the answer is kept for as
        // long as the statement is kept.
        pastedTextColumn = TableHasColumn(db, QStringLiteral("Tbl_MuestraDat"), QStringLiteral("TextoOriginal"));
        insertLine = std::make_unique<SqliteStatement>(
            db, pastedTextColumn ? QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad,"
                                                  " Observaciones, TextoOriginal) VALUES (?,?,?,?,?,?)")
                                 : QStringLiteral("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad,"
                                                  " Observaciones) VALUES (?,?,?,?,?)"));
    }
    SqliteStatement& q = *insertLine;
    q.bindInt64(0, id);
    q.bindInt64(1, sampleId);
    q.bindInt64(2, taxonId);
    q.bindDouble(3, quantity);
    // The remark is cut to 255 QString characters before binding, and a remark that is empty after
    // that becomes NULL.
    bindTextOrNull(q, 4, remark.left(RemarkLength));
    if (pastedTextColumn)
        bindTextOrNull(q, 5, pastedText);
    q.run();
}

PastedRowsWriter::StoredSample PastedRowsWriter::storedSample(int id)
{
    if (!readSample)
        readSample = std::make_unique<SqliteStatement>(
            db, QStringLiteral("SELECT IDEstacion, Fecha, TipoCuantificacion, Campana FROM Tbl_Muestra WHERE ID=?"));
    SqliteStatement& q = *readSample;
    q.bindInt64(0, id);
    // The statement is reset before the throw so that the next call can bind it again.
    if (!q.next()) {
        q.reset();
        throw DatabaseError(QStringLiteral("No se encuentra la muestra %1.").arg(id));
    }
    // The values are copied out before the reset, which ends the statement's current row.
    StoredSample sample{q.value(0), q.value(1), q.value(2), q.value(3)};
    q.reset();
    return sample;
}
