/*
 * Reads Sample and SampleResults records from Tbl_Muestra: selectSql lists the seven identity
 * columns, and read and readResults add a caller's WHERE clause with bound values, ordered by ID.
 * Whether Campana exists is checked on each query; without it, NULL stands in that column,
 * ofStationInCampaign and a campaign given to resultsOfStation answer empty lists, and
 * ofStationOnDay leaves the campaign out. forEachWithStation instead walks one joined statement
 * and hands each row to a callback.
 */
#include "store/SampleStore.h"

#include "store/Database.h"
#include "store/QueryHelpers.h"
#include "store/SchemaUpgrade.h"
#include "store/SqliteStatement.h"
#include "store/StoredValues.h"

#include <QSqlQuery>

namespace {

// The number of columns selectSql lists, so the result columns readResults adds start at this
// index.
constexpr int IdentityColumnCount = 7;

// Reads by position in selectSql's order: ID, IDEstacion, CodMuestra, Fecha, the campaign, Autor,
// TipoCuantificacion.
Sample SampleOfRow(const QSqlQuery& q)
{
    Sample s;
    s.id = q.value(0).toInt();
    s.stationId = OptionalInt(q.value(1));
    s.code = TextOrNull(q.value(2));
    s.date = q.value(3);
    s.campaign = TextOrNull(q.value(4));
    s.author = TextOrNull(q.value(5));
    s.quantificationType = q.value(6);
    return s;
}

} // namespace

bool SampleStore::hasCampaigns() const
{
    return TableHasColumn(db, QStringLiteral("Tbl_Muestra"), QStringLiteral("Campana"));
}

QString SampleStore::selectSql() const
{
    return QStringLiteral("SELECT ID, IDEstacion, CodMuestra, Fecha, %1, Autor, TipoCuantificacion")
        .arg(hasCampaigns() ? QStringLiteral("Campana") : QStringLiteral("NULL"));
}

QList<Sample> SampleStore::read(const QString& where, const QVariantList& values) const
{
    QList<Sample> samples;
    // `where` becomes part of the SQL text while `values` are bound to its ? marks.
    QSqlQuery q = db.exec(selectSql() + QStringLiteral(" FROM Tbl_Muestra WHERE ") + where + QStringLiteral(" ORDER BY ID"),
                          values);
    while (q.next())
        samples.append(SampleOfRow(q));
    return samples;
}

std::optional<Sample> SampleStore::byId(qint64 id) const
{
    // The first row in ID order, or nothing when no row matches.
    const QList<Sample> found = read(QStringLiteral("ID = ?"), {id});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<Sample> SampleStore::ofStation(int stationId) const
{
    return read(QStringLiteral("IDEstacion = ?"), {stationId});
}

QList<Sample> SampleStore::ofStationInCampaign(int stationId, const QString& campaign) const
{
    if (!hasCampaigns())
        return {};
    return read(QStringLiteral("IDEstacion = ? AND Campana = ?"), {stationId, campaign});
}

QList<Sample> SampleStore::ofStationOnDay(int stationId, const QDate& day, const QString& campaign) const
{
    const QString dayText = day.toString(Qt::ISODate);
    // Compares the first ten characters of Fecha with the day as yyyy-MM-dd, so "2021-03-05T10:00"
    // falls on 2021-03-05. With a campaign, a sample whose campaign is NULL or blank also matches.
    if (campaign.isEmpty() || !hasCampaigns())
        return read(QStringLiteral("IDEstacion = ? AND substr(Fecha, 1, 10) = ?"), {stationId, dayText});
    return read(QStringLiteral("IDEstacion = ? AND substr(Fecha, 1, 10) = ?"
                               " AND (Campana IS NULL OR trim(Campana) = '' OR Campana = ?)"),
                {stationId, dayText, campaign});
}

QStringList SampleStore::campaignsByIdOrder() const
{
    QStringList campaigns;
    if (!hasCampaigns())
        return campaigns;
    QSqlQuery q = db.exec(QStringLiteral("SELECT Campana FROM Tbl_Muestra WHERE Campana IS NOT NULL ORDER BY ID"));
    while (q.next())
        campaigns << q.value(0).toString();
    return campaigns;
}

std::pair<QDate, QDate> SampleStore::dateSpan() const
{
    // Over yyyy-MM-dd prefixes, text MIN and MAX give the earliest and latest day; when no sample
    // is dated both are NULL and fromString gives invalid dates.
    QSqlQuery q = db.exec(QStringLiteral("SELECT MIN(substr(Fecha, 1, 10)), MAX(substr(Fecha, 1, 10)) FROM Tbl_Muestra"));
    if (!q.next())
        return {};
    return {QDate::fromString(q.value(0).toString(), Qt::ISODate), QDate::fromString(q.value(1).toString(), Qt::ISODate)};
}

QList<SampleResults> SampleStore::readResults(const QString& where, const QVariantList& values) const
{
    QList<SampleResults> samples;
    QSqlQuery q = db.exec(selectSql()
                              + QStringLiteral(", R_IMEERA_B, R_IMEERA_P, R_Riqueza_S, R_ABI FROM Tbl_Muestra WHERE ")
                              + where + QStringLiteral(" ORDER BY ID"),
                          values);
    while (q.next()) {
        SampleResults s;
        s.sample = SampleOfRow(q);
        // Index 7 is R_IMEERA_B, 8 R_IMEERA_P, 9 R_Riqueza_S and 10 R_ABI, in the order they
        // follow selectSql.
        s.forestIndex = OptionalNumber(q.value(IdentityColumnCount));
        s.paramoIndex = OptionalNumber(q.value(IdentityColumnCount + 1));
        s.richness = OptionalNumber(q.value(IdentityColumnCount + 2));
        s.abi = OptionalNumber(q.value(IdentityColumnCount + 3));
        samples.append(s);
    }
    return samples;
}

QList<SampleResults> SampleStore::resultsOfStation(int stationId, const QString& campaign) const
{
    // A blank campaign reads every sample of the station; otherwise the stored value is trimmed
    // too and compared with NOCASE.
    const QString wanted = campaign.trimmed();
    if (wanted.isEmpty())
        return readResults(QStringLiteral("IDEstacion = ?"), {stationId});
    if (!hasCampaigns())
        return {};
    return readResults(QStringLiteral("IDEstacion = ? AND trim(Campana) = ? COLLATE NOCASE"), {stationId, wanted});
}

QList<SampleResults> SampleStore::resultsOfStationSamples() const
{
    // Samples without a station are left out.
    return readResults(QStringLiteral("IDEstacion IS NOT NULL"), {});
}

int SampleStore::countOfStation(int stationId) const
{
    return QueryFirstValue(db, QStringLiteral("SELECT COUNT(*) FROM Tbl_Muestra WHERE IDEstacion=?"), {stationId}).toInt();
}

int SampleStore::nextFreeId() const
{
    return MaxIdOf(db, QStringLiteral("Tbl_Muestra")) + 1;
}

void SampleStore::forEachWithStation(const std::function<void(const SampleWithStation&)>& sample) const
{
    SqliteStatement q(db, QStringLiteral(
        "SELECT m.ID, m.IDEstacion, m.Fecha, m.TipoCuantificacion, e.ID, e.TipoFormVegetal, e.Codigo, m.Campana"
        " FROM Tbl_Muestra m LEFT JOIN Tbl_Estaciones e ON e.ID = m.IDEstacion ORDER BY m.ID"));
    // The same row is filled on every step, so the callback must copy what it keeps; the station
    // fields are cleared when the join finds nothing, so the previous sample's values are not
    // carried over.
    SampleWithStation row;
    while (q.next()) {
        row.id = q.int64(0);
        row.stationId = q.value(1);
        row.date = q.value(2);
        row.quantificationType = q.value(3);
        row.campaign = q.value(7);
        if (q.isNull(4)) {
            row.joinedStation.reset();
            row.vegetation.clear();
            row.stationCode.clear();
        } else {
            row.joinedStation = q.int64(4);
            row.vegetation = q.toString(5);
            row.stationCode = q.toString(6);
        }
        sample(row);
    }
}
