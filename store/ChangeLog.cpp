/*
 * Reads the server's change log, tbl_cambios, over a PgConnection and turns each row into a
 * RecordedChange, then into a line of text a person reads. The before and after images of a row
 * arrive as JSON text and become maps from column name to value, which DescribeChange compares
 * column by column for updates. The overload taking a connection string opens its own connection,
 * checks the schema and resolves a station code to an identifier before handing over to the query
 * overload.
 */
#include "store/ChangeLog.h"

#include "store/PgConnection.h"
#include "store/ServerDatabase.h"
#include "store/ServerQueries.h"

#include <QJsonDocument>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

namespace {

// An invalid value gives an empty map; text that does not parse as a JSON object gives an empty
// map as well.
QVariantMap fromJson(const QVariant& text)
{
    if (!text.isValid())
        return {};
    return QJsonDocument::fromJson(text.toString().toUtf8()).object().toVariantMap();
}

// Texts longer than 60 characters are cut to 57 plus "...": a 100-character value shows as 60
// characters inside the guillemets.
QString shown(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("(vacío)");
    QString text = v.toString();
    if (text.size() > 60)
        text = text.left(57) + QStringLiteral("...");
    return QStringLiteral("«") + text + QStringLiteral("»");
}

// A column as a person names it; the results and any other column keep the table's name.
QString columnLabel(const QString& column)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("codigo"), QStringLiteral("código")},
        {QStringLiteral("nombre"), QStringLiteral("nombre")},
        {QStringLiteral("pais"), QStringLiteral("país")},
        {QStringLiteral("provincia"), QStringLiteral("provincia")},
        {QStringLiteral("localidad"), QStringLiteral("localidad")},
        {QStringLiteral("cuenca"), QStringLiteral("cuenca")},
        {QStringLiteral("rio"), QStringLiteral("río")},
        {QStringLiteral("coordx"), QStringLiteral("coordenada X")},
        {QStringLiteral("coordy"), QStringLiteral("coordenada Y")},
        {QStringLiteral("altitud"), QStringLiteral("altitud")},
        {QStringLiteral("comollegar"), QStringLiteral("cómo llegar")},
        {QStringLiteral("observaciones"), QStringLiteral("observaciones")},
        {QStringLiteral("tipoformvegetal"), QStringLiteral("formación vegetal")},
        {QStringLiteral("imgmapasituacion"), QStringLiteral("mapa de situación")},
        {QStringLiteral("imgmapaemplazamiento"), QStringLiteral("mapa de emplazamiento")},
        {QStringLiteral("imgortoemplazamiento"), QStringLiteral("ortofoto del emplazamiento")},
        {QStringLiteral("codmuestra"), QStringLiteral("código del muestreo")},
        {QStringLiteral("fecha"), QStringLiteral("fecha")},
        {QStringLiteral("idestacion"), QStringLiteral("estación")},
        {QStringLiteral("autor"), QStringLiteral("autor")},
        {QStringLiteral("tipocuantificacion"), QStringLiteral("cuantificación")},
        {QStringLiteral("campana"), QStringLiteral("campaña")},
        {QStringLiteral("r_graphresult"), QStringLiteral("gráfico de resultados")},
        {QStringLiteral("idmuestra"), QStringLiteral("muestreo")},
        {QStringLiteral("idtaxon"), QStringLiteral("taxón")},
        {QStringLiteral("cantidad"), QStringLiteral("cantidad")},
        {QStringLiteral("textooriginal"), QStringLiteral("texto pegado")},
    };
    return labels.value(column, column);
}

// The article and noun for a row of a table; any other table, tbl_muestradat among them, is "la
// línea".
QString thing(const QString& table)
{
    if (table == QLatin1String("tbl_estaciones"))
        return QStringLiteral("la estación");
    if (table == QLatin1String("tbl_muestra"))
        return QStringLiteral("el muestreo");
    return QStringLiteral("la línea");
}

} // namespace

QStringList RecordedChange::changedColumns() const
{
    // The keys of both images are merged, so a column found on one side only is compared with the
    // invalid QVariant that value() returns for the other side.
    QSet<QString> names;
    for (auto it = before.begin(); it != before.end(); ++it)
        names.insert(it.key());
    for (auto it = after.begin(); it != after.end(); ++it)
        names.insert(it.key());
    QStringList changed;
    for (const QString& n : names)
        if (before.value(n) != after.value(n))
            changed << n;
    // A QSet has no order, so sorting gives the name order the header promises.
    changed.sort();
    return changed;
}

std::vector<RecordedChange> ReadChanges(const PgConnection& connection, const ChangeFilter& filter)
{
    // Each filter is a nullable parameter: a null $n turns its condition off, so one statement
    // serves every combination, and the casts give the nulls a type.
    QString sql = QStringLiteral(
        "SELECT id, momento, usuario, tabla, operacion, idfila, idestacion, idmuestra, antes::text, despues::text "
        "FROM tbl_cambios WHERE ($1::timestamptz IS NULL OR momento >= $1::timestamptz) "
        "AND ($2::bigint IS NULL OR idestacion = $2::bigint) AND ($3::bigint IS NULL OR idmuestra = $3::bigint)");
    // The moment is converted to UTC before binding; absent filters bind as invalid QVariants.
    const QVariant since = filter.since ? QVariant(filter.since->toUTC()) : QVariant();
    const QVariant station = filter.stationId ? QVariant(*filter.stationId) : QVariant();
    const QVariant sample = filter.sampleId ? QVariant(*filter.sampleId) : QVariant();
    // With a limit, the inner query takes the newest rows by descending id and the outer ORDER BY
    // id puts them back oldest first: a limit of 50 over ids 1 to 200 returns 151 to 200 in
    // ascending order.
    if (filter.limit > 0)
        sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(" ORDER BY id DESC LIMIT %1) recent").arg(filter.limit);
    sql += QStringLiteral(" ORDER BY id");
    const PgResult r = connection.exec(sql, {since, station, sample});
    std::vector<RecordedChange> changes;
    changes.reserve(size_t(r.rowCount()));
    for (int row = 0; row < r.rowCount(); ++row) {
        RecordedChange c;
        c.id = r.value(row, 0).toLongLong();
        c.when = r.value(row, 1).toDateTime();
        c.user = r.value(row, 2).toString();
        c.table = r.value(row, 3).toString();
        const QString op = r.value(row, 4).toString();
        // An empty operation text gives a null QChar, which DescribeChange treats as an update.
        c.operation = op.isEmpty() ? QChar() : op.at(0);
        c.rowId = r.value(row, 5).toLongLong();
        // A SQL NULL leaves the optional empty rather than holding 0.
        if (!r.isNull(row, 6))
            c.stationId = r.value(row, 6).toLongLong();
        if (!r.isNull(row, 7))
            c.sampleId = r.value(row, 7).toLongLong();
        c.before = fromJson(r.value(row, 8));
        c.after = fromJson(r.value(row, 9));
        changes.push_back(std::move(c));
    }
    return changes;
}

std::vector<RecordedChange> ReadChanges(const QString& conninfo, ChangeFilter filter, const QString& stationCode)
{
    // The connection lives only for this call.
    PgConnection connection(conninfo);
    ServerDatabase::CheckSchema(connection);
    if (!stationCode.isEmpty()) {
        // A code matching several stations is refused; when it matches none, the text is tried as
        // a numeric identifier, so "12" becomes station 12 even though no station has that code.
        const PgResult r = connection.exec(ServerQueries::stationIdsWithCode(), {stationCode});
        if (r.rowCount() > 1)
            throw DatabaseError(QStringLiteral("el código \"%1\" corresponde a varias estaciones").arg(stationCode));
        if (r.rowCount() == 1) {
            filter.stationId = r.value(0, 0).toLongLong();
        } else {
            bool isNumber = false;
            const qint64 id = stationCode.toLongLong(&isNumber);
            if (!isNumber)
                throw DatabaseError(QStringLiteral("no hay ninguna estación con el código \"%1\"").arg(stationCode));
            filter.stationId = id;
        }
    }
    return ReadChanges(connection, filter);
}

QString DescribeChange(const RecordedChange& change)
{
    // The stored moment is shown in the local time zone.
    const QString when = change.when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    QString what;
    QString subject = thing(change.table) + QLatin1Char(' ') + QString::number(change.rowId);
    // For a delete the after image is empty, so the code and the taxon come from the before image.
    const QVariantMap& row = change.after.isEmpty() ? change.before : change.after;
    // Stations are named by codigo and the other tables by codmuestra; lines take the branch
    // below, which ignores this code.
    const QString code = row.value(change.table == QLatin1String("tbl_estaciones") ? QStringLiteral("codigo")
                                                                                  : QStringLiteral("codmuestra"))
                             .toString();
    if (change.table == QLatin1String("tbl_muestradat")) {
        if (change.sampleId)
            subject += QStringLiteral(" del muestreo ") + QString::number(*change.sampleId);
        // The taxon is added only when the image holds it and it is not null.
        if (row.value(QStringLiteral("idtaxon")).isValid() && !row.value(QStringLiteral("idtaxon")).isNull())
            subject += QStringLiteral(" (taxón ") + row.value(QStringLiteral("idtaxon")).toString() + QLatin1Char(')');
    } else if (!code.isEmpty()) {
        subject += QStringLiteral(" (") + code + QLatin1Char(')');
    }
    if (change.operation == QLatin1Char('I')) {
        what = QStringLiteral("creó ") + subject;
    } else if (change.operation == QLatin1Char('D')) {
        what = QStringLiteral("borró ") + subject;
    } else {
        QStringList parts;
        // Parts follow the name order of changedColumns; an update with no differing column gives
        // "modificó" and the subject with nothing after the colon.
        for (const QString& column : change.changedColumns())
            parts << QStringLiteral("%1 %2 → %3").arg(columnLabel(column), shown(change.before.value(column)), shown(change.after.value(column)));
        what = QStringLiteral("modificó ") + subject + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
    }
    // Two spaces separate the time, the user and the description.
    return QStringLiteral("%1  %2  %3").arg(when, change.user, what);
}
