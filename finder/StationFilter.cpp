#include "finder/StationFilter.h"

#include "finder/FinderStationsReader.h"
#include "store/Database.h"
#include "store/QueryHelpers.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cmath>

namespace {

const QChar ColumnEnd(QChar::Null);

QLocale numberLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString valueText(const QVariant& value, const QLocale& locale)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return value.toString();
        return locale.toString(number, 'g', 15);
    }
    case QMetaType::QByteArray:
        return {};
    default:
        return value.toString();
    }
}

// The columns the finder reads: every column of the table but the pictures, named by
// the schema and checked as plain names before they enter the statement.
QStringList searchedColumns(const Database& db)
{
    QStringList columns;
    QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(Tbl_Estaciones)"));
    while (info.next()) {
        const QString type = info.value(2).toString();
        if (type.contains(QLatin1String("BLOB"), Qt::CaseInsensitive))
            continue;
        columns << CheckedIdentifier(info.value(1).toString());
    }
    return columns;
}

} // namespace

QString FinderValueText(const QVariant& value)
{
    return valueText(value, numberLocale());
}

QString FinderFilterKey(const QString& filterText)
{
    return QLocale().toUpper(filterText);
}

bool StationPassesFilter(const FinderStation& station, const QString& filterKey)
{
    if (filterKey.isEmpty())
        return true;
    // Column texts are separated by NUL; a key holding one could span two columns.
    if (filterKey.contains(ColumnEnd))
        return false;
    return station.searchText.contains(filterKey);
}

QVector<FinderStation> LoadFinderStations(const Database& db)
{
    const QStringList columns = searchedColumns(db);
    // No columns means no table: let the engine say so in its own words.
    const QString selected = columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", "));
    QSqlQuery query = db.exec(QStringLiteral("SELECT %1 FROM Tbl_Estaciones").arg(selected));
    const QSqlRecord record = query.record();
    const int idColumn = record.indexOf(QStringLiteral("ID"));
    const int codigoColumn = record.indexOf(QStringLiteral("Codigo"));
    const int nombreColumn = record.indexOf(QStringLiteral("Nombre"));
    const int cuencaColumn = record.indexOf(QStringLiteral("Cuenca"));
    const int tipoColumn = record.indexOf(QStringLiteral("TipoFormVegetal"));
    const int count = record.count();

    const QLocale locale = numberLocale();
    const QLocale upper;
    QVector<FinderStation> stations;
    QString text;
    while (query.next()) {
        FinderStation station;
        text.clear();
        for (int c = 0; c < count; ++c) {
            const QVariant value = query.value(c);
            QString shown = valueText(value, locale);
            text += shown;
            text += ColumnEnd;
            if (c == idColumn)
                station.id = value.toInt();
            else if (c == codigoColumn)
                station.codigo = std::move(shown);
            else if (c == nombreColumn)
                station.nombre = std::move(shown);
            else if (c == cuencaColumn)
                station.cuenca = std::move(shown);
            else if (c == tipoColumn)
                station.tipo = std::move(shown);
        }
        station.searchText = upper.toUpper(text);
        stations.append(std::move(station));
    }
    return stations;
}

QVector<FinderStation> FilterStations(const QVector<FinderStation>& stations, const QString& filterText)
{
    const QString key = FinderFilterKey(filterText);
    if (key.isEmpty())
        return stations;
    QVector<FinderStation> passing;
    for (const FinderStation& station : stations)
        if (StationPassesFilter(station, key))
            passing.append(station);
    return passing;
}

QVector<FinderStation> FindStations(const Database& db, const QString& filterText)
{
    const FinderStationList all = ReadFinderStations(db);
    QVector<FinderStation> passing;
    for (int row : all.matching(FinderFilterKey(filterText)))
        passing.append(all.station(row));
    return passing;
}
