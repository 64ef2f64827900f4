/*
 * Reads every station row except its pictures into FinderStation records and keeps those whose
 * text holds a filter key. LoadFinderStations joins each row's column texts, formatted by
 * valueText, into one NUL-separated string and upper-cases it with the user's locale.
 * FinderFilterKey upper-cases the filter text the same way, so StationPassesFilter can use a plain
 * substring test. FilterStations applies that test to stations already loaded, while FindStations
 * reads the table again through ReadFinderStations.
 */
#include "finder/StationFilter.h"

#include "finder/FinderStationsReader.h"
#include "store/Database.h"
#include "store/StationStore.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {

// Written after every column text; StationPassesFilter refuses any key holding it, so a match can
// never span two columns.
const QChar ColumnEnd(QChar::Null);

QLocale numberLocale()
{
    QLocale locale;
    // Without group separators, 12345.5 is shown as "12345.5" (with the locale's decimal sign)
    // rather than "12,345.5", so a number typed without separators still matches.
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
        // NaN and infinity take QVariant's own text instead of the locale's formatting.
        if (!std::isfinite(number))
            return value.toString();
        // Up to 15 significant digits in 'g' form: 0.25 gives "0.25" and 1e20 gives "1e+20".
        return locale.toString(number, 'g', 15);
    }
    // Byte arrays add nothing to the search text, so their bytes cannot match a key.
    case QMetaType::QByteArray:
        return {};
    default:
        return value.toString();
    }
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
    // The finder reads every column of the table but the pictures.
    const QLocale locale = numberLocale();
    const QLocale upper;
    QVector<FinderStation> stations;
    QString text;
    // An index stays -1 when its column is absent; -1 never equals c, so that field keeps its
    // default.
    int idColumn = -1, codigoColumn = -1, nombreColumn = -1, cuencaColumn = -1, tipoColumn = -1;
    bool located = false;
    StationStore(db).readWithoutPictures([&](const QStringList& columns, const QVariantList& values) {
        // Column positions come from the first row's names and are reused for every later row.
        if (!located) {
            idColumn = int(columns.indexOf(QStringLiteral("ID")));
            codigoColumn = int(columns.indexOf(QStringLiteral("Codigo")));
            nombreColumn = int(columns.indexOf(QStringLiteral("Nombre")));
            cuencaColumn = int(columns.indexOf(QStringLiteral("Cuenca")));
            tipoColumn = int(columns.indexOf(QStringLiteral("TipoFormVegetal")));
            located = true;
        }
        FinderStation station;
        text.clear();
        for (int c = 0; c < values.size(); ++c) {
            const QVariant& value = values.at(c);
            QString shown = valueText(value, locale);
            text += shown;
            text += ColumnEnd;
            // The id comes from the raw value, while the text fields take the shown text after it
            // has been appended to the search text.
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
        // Uses the same default-locale upper-casing as FinderFilterKey, so the match ignores case
        // under the same rules.
        station.searchText = upper.toUpper(text);
        stations.append(std::move(station));
    });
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
