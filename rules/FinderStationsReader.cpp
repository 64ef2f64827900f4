#include "rules/FinderStationsReader.h"

#include "metrics/SqliteStatement.h"
#include "store/Database.h"
#include "store/QueryHelpers.h"

#include <QLocale>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cmath>
#include <vector>

namespace {

// Between two columns, as LoadFinderStations writes it; between two stations while
// their texts are upper-cased together (no case mapping touches either).
const QChar ColumnEnd(QChar::Null);
const QChar StationEnd(u'\x1e');

struct Columns {
    QStringList names; // every column but the pictures, in the table's order
    int id = -1, codigo = -1, nombre = -1, cuenca = -1, tipo = -1;
};

Columns SearchedColumns(const Database& db)
{
    Columns c;
    QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(Tbl_Estaciones)"));
    while (info.next()) {
        if (info.value(2).toString().contains(QLatin1String("BLOB"), Qt::CaseInsensitive))
            continue;
        const QString name = CheckedIdentifier(info.value(1).toString());
        const int at = int(c.names.size());
        // QSqlRecord::indexOf, which LoadFinderStations asks, ignores letter case.
        auto is = [&](const char* wanted) { return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0; };
        if (is("ID") && c.id < 0)
            c.id = at;
        else if (is("Codigo") && c.codigo < 0)
            c.codigo = at;
        else if (is("Nombre") && c.nombre < 0)
            c.nombre = at;
        else if (is("Cuenca") && c.cuenca < 0)
            c.cuenca = at;
        else if (is("TipoFormVegetal") && c.tipo < 0)
            c.tipo = at;
        c.names << name;
    }
    return c;
}

} // namespace

QVector<FinderStation> ReadFinderStations(const Database& db)
{
    const Columns columns = SearchedColumns(db);
    if (columns.names.isEmpty())
        return LoadFinderStations(db); // no such table: the engine's own words
    SqliteStatement q(db, QStringLiteral("SELECT ") + columns.names.join(QStringLiteral(", "))
                              + QStringLiteral(" FROM Tbl_Estaciones"));
    QLocale numbers;
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    const int count = int(columns.names.size());

    QVector<FinderStation> stations;
    QString all; // every station's text, StationEnd after each
    all.reserve(1 << 20);
    std::vector<qsizetype> starts; // of each station's text in `all`
    bool separatorInText = false;
    while (q.next()) {
        starts.push_back(all.size());
        FinderStation station;
        for (int c = 0; c < count; ++c) {
            const qsizetype start = all.size();
            switch (q.type(c)) {
            case SQLITE_INTEGER:
                all += QString::number(q.int64(c));
                break;
            case SQLITE_FLOAT: {
                const double number = q.toDouble(c);
                all += std::isfinite(number) ? numbers.toString(number, 'g', 15) : QVariant(number).toString();
                break;
            }
            case SQLITE_TEXT:
                q.appendText(c, all);
                separatorInText = separatorInText || all.indexOf(StationEnd, start) >= 0;
                break;
            default: // NULL, and bytes that are no text
                break;
            }
            if (c == columns.id)
                station.id = q.value(c).toInt();
            else if (c == columns.codigo)
                station.codigo = all.sliced(start);
            else if (c == columns.nombre)
                station.nombre = all.sliced(start);
            else if (c == columns.cuenca)
                station.cuenca = all.sliced(start);
            else if (c == columns.tipo)
                station.tipo = all.sliced(start);
            all += ColumnEnd;
        }
        all += StationEnd;
        stations.append(std::move(station));
    }

    const QLocale locale;
    // Mapped together only while the mapping keeps every length (no "ß" becoming
    // "SS"), so that each station's text is found where it was.
    const QString upper = separatorInText ? QString() : locale.toUpper(all);
    starts.push_back(all.size());
    bool inPlace = !separatorInText && upper.size() == all.size();
    for (size_t i = 1; i < starts.size() && inPlace; ++i)
        inPlace = upper.at(starts[i] - 1) == StationEnd;
    if (!inPlace) {
        // A station's own text holds the separator, or a letter changed length: one
        // station at a time.
        for (qsizetype i = 0; i < stations.size(); ++i)
            stations[i].searchText = locale.toUpper(all.sliced(starts[size_t(i)], starts[size_t(i) + 1] - 1 - starts[size_t(i)]));
        return stations;
    }
    for (qsizetype i = 0; i < stations.size(); ++i)
        stations[i].searchText = upper.sliced(starts[size_t(i)], starts[size_t(i) + 1] - 1 - starts[size_t(i)]);
    return stations;
}
