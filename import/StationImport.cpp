/*
 * Turns a table of station rows into a checked import plan and then applies it to the database.
 * The column of each field is guessed from the titles (GuessStationColumns), can be overridden by
 * a CAMPO=COLUMNA list (ApplyStationColumnOverrides), and is read by PlanStationImport. For each
 * row, PlanStationImport parses and checks the cells, merges repeated codes and compares the row
 * with the stored station of the same code to choose create, update or unchanged, collecting every
 * problem as text. ApplyStationImport writes the plan only when it has no problems, in one
 * transaction, and DescribeStationPlan renders it. All of them walk the StationFields table and
 * index value arrays by size_t(field).
 */
#include "import/StationImport.h"

#include "store/CoordinateText.h"
#include "store/CountryList.h"
#include "store/Database.h"
#include "store/StationStore.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

// Case and accents set aside, as a person reading the titles or codes would.
QString Folded(const QString& text)
{
    // NFD splits an accented letter into its base letter plus a combining mark, so dropping the
    // non-spacing marks leaves the base letter: "Páramo" becomes "Paramo", then "paramo" after
    // case folding.
    const QString decomposed = text.trimmed().normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    return plain.toCaseFolded();
}

bool IsText(StationField f)
{
    return f != StationField::Latitude && f != StationField::Longitude && f != StationField::Altitude;
}

// A column given by its letters (C, AA), or -1.
int ColumnOfLetters(const QString& letters)
{
    // Three letters at most, so the largest column is ZZZ.
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int column = 0;
    for (const QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return -1;
        // Base-26 with no zero digit: "C" gives 3, and "AA" gives 1*26+1 = 27, so the return below
        // yields the zero-based columns 2 and 26.
        column = column * 26 + (u - 'A' + 1);
    }
    return column - 1;
}

bool SameValue(const QVariant& a, const QVariant& b)
{
    // A null matches only another null, so a value missing on one side and present on the other
    // always counts as different.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // If either side is a double, both are compared as numbers within 1e-9, so a stored 4.5 and a
    // read 4.5000000001 are the same. Otherwise the texts must match exactly, letter case
    // included.
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return std::abs(a.toDouble() - b.toDouble()) < 1e-9;
    return a.toString() == b.toString();
}

struct StoredStation {
    int id = 0;
    StationValues values;
};

// A stored station's value of a field: null when the station has none (an empty text
// is none).
QVariant StoredValue(const Station& station, StationField field)
{
    const auto text = [](const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); };
    const auto number = [](const std::optional<double>& value) { return value ? QVariant(*value) : QVariant(); };
    switch (field) {
    case StationField::Code: return text(station.code);
    case StationField::Name: return text(station.name);
    case StationField::Latitude: return number(station.latitude);
    case StationField::Longitude: return number(station.longitude);
    case StationField::Altitude: return number(station.altitude);
    case StationField::Country: return text(station.country);
    case StationField::Province: return text(station.province);
    case StationField::Locality: return text(station.locality);
    case StationField::Basin: return text(station.basin);
    case StationField::River: return text(station.river);
    case StationField::Vegetation: return text(station.vegetationType);
    }
    // Reached only for a value outside the enumerated fields.
    return {};
}

// The stations holding a code, any letter case (the column's collation folds Unicode).
QList<StoredStation> StoredStationsWithCode(const Database& db, const QString& code)
{
    QList<StoredStation> found;
    for (const Station& station : StationStore(db).withCode(code)) {
        StoredStation s;
        s.id = station.id;
        for (const StationFieldInfo& f : StationFields())
            s.values[size_t(f.field)] = StoredValue(station, f.field);
        found << s;
    }
    return found;
}

// Dic_Paises by folded name, giving the dictionary's spelling.
QHash<QString, QString> KnownCountries(const Database& db)
{
    QHash<QString, QString> countries;
    for (const QString& name : CountryList(db))
        countries.insert(Folded(name), name);
    return countries;
}

std::optional<double> ReadCoordinate(const TableCell& cell, StationField field)
{
    if (cell.kind == TableCell::Kind::Number) {
        // A numeric cell is only range-checked, with inclusive bounds: 90 for latitude and 180 for
        // longitude. A text cell is handed to the coordinate text readers.
        const double limit = field == StationField::Latitude ? 90 : 180;
        if (std::isfinite(cell.number) && std::abs(cell.number) <= limit)
            return cell.number;
        return std::nullopt;
    }
    return field == StationField::Latitude ? ReadLatitude(cell.text) : ReadLongitude(cell.text);
}

std::optional<double> ReadAltitude(const TableCell& cell)
{
    // A numeric altitude is taken as it is, with no range check, as long as it is finite.
    if (cell.kind == TableCell::Kind::Number)
        return std::isfinite(cell.number) ? std::optional<double>(cell.number) : std::nullopt;
    QString text = cell.text;
    // Spaces are removed first so the unit check and the number read see one run of characters.
    // For example, "2 850,5 msnm" becomes "2850,5msnm", then "2850,5" after the unit is chopped,
    // then "2850.5".
    text.remove(QLatin1Char(' '));
    // "msnm" is checked before the lone "m"; otherwise only its final m would be chopped and "msn"
    // would be left.
    if (text.endsWith(QLatin1String("msnm"), Qt::CaseInsensitive))
        text.chop(4);
    else if (text.endsWith(QLatin1Char('m'), Qt::CaseInsensitive))
        text.chop(1);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<QString> ReadVegetation(const QString& text)
{
    const QString folded = Folded(text);
    // After folding, "BOSQUE", "Bosque" and "b" all give the code B, and "Páramo" gives P.
    if (folded == QLatin1String("b") || folded == QLatin1String("bosque"))
        return QStringLiteral("B");
    if (folded == QLatin1String("p") || folded == QLatin1String("paramo"))
        return QStringLiteral("P");
    return std::nullopt;
}

} // namespace

// Each entry pairs a field with the key that --map names it by, its caption, its database column,
// the titles tried in order when guessing its column, and a length limit. StationFieldOf indexes
// this array by the field's value, so the entries must stay in the enum's order. The limit is
// checked only for fields read as plain text, in the default case of PlanStationImport.
const std::array<StationFieldInfo, StationFieldCount>& StationFields()
{
    static const std::array<StationFieldInfo, StationFieldCount> fields = {{
        {StationField::Code, QStringLiteral("code"), QStringLiteral("Código"), QStringLiteral("Codigo"),
         {QStringLiteral("Código"), QStringLiteral("Cod"), QStringLiteral("CodigoEstacion"), QStringLiteral("Código estación"),
          QStringLiteral("Code")}, 15},
        {StationField::Name, QStringLiteral("name"), QStringLiteral("Nombre"), QStringLiteral("Nombre"),
         {QStringLiteral("Nombre"), QStringLiteral("NombreEstacion"), QStringLiteral("Nombre estación"), QStringLiteral("Name")}, 255},
        {StationField::Latitude, QStringLiteral("lat"), QStringLiteral("Latitud"), QStringLiteral("CoordY"),
         {QStringLiteral("Latitud"), QStringLiteral("Lat"), QStringLiteral("CoordY"), QStringLiteral("Latitude")}, 0},
        {StationField::Longitude, QStringLiteral("lon"), QStringLiteral("Longitud"), QStringLiteral("CoordX"),
         {QStringLiteral("Longitud"), QStringLiteral("Lon"), QStringLiteral("Long"), QStringLiteral("CoordX"),
          QStringLiteral("Longitude")},
         0},
        {StationField::Altitude, QStringLiteral("alt"), QStringLiteral("Altitud"), QStringLiteral("Altitud"),
         {QStringLiteral("Altitud"), QStringLiteral("Alt"), QStringLiteral("Altura"), QStringLiteral("Altitud (m)"),
          QStringLiteral("msnm"), QStringLiteral("Altitude")},
         0},
        {StationField::Country, QStringLiteral("country"), QStringLiteral("País"), QStringLiteral("Pais"),
         {QStringLiteral("País"), QStringLiteral("Country")}, 100},
        {StationField::Province, QStringLiteral("province"), QStringLiteral("Provincia"), QStringLiteral("Provincia"),
         {QStringLiteral("Provincia"), QStringLiteral("Departamento"), QStringLiteral("Prov/Depart."), QStringLiteral("Province")},
         100},
        {StationField::Locality, QStringLiteral("locality"), QStringLiteral("Localidad"), QStringLiteral("Localidad"),
         {QStringLiteral("Localidad"), QStringLiteral("Locality")}, 100},
        {StationField::Basin, QStringLiteral("basin"), QStringLiteral("Cuenca"), QStringLiteral("Cuenca"),
         {QStringLiteral("Cuenca"), QStringLiteral("Basin")}, 100},
        {StationField::River, QStringLiteral("river"), QStringLiteral("Río"), QStringLiteral("Rio"),
         {QStringLiteral("Río"), QStringLiteral("River")}, 100},
        {StationField::Vegetation, QStringLiteral("vegetation"), QStringLiteral("Tipo de formación vegetal"),
         QStringLiteral("TipoFormVegetal"),
         {QStringLiteral("Tipo"), QStringLiteral("Vegetación"), QStringLiteral("Tipo de formación vegetal"),
          QStringLiteral("Formación vegetal"), QStringLiteral("TipoFormVegetal"), QStringLiteral("Tipo vegetación")},
         1},
    }};
    return fields;
}

const StationFieldInfo& StationFieldOf(StationField field)
{
    // Relies on the entry at index i being the field whose value is i.
    return StationFields()[size_t(field)];
}

StationColumns GuessStationColumns(const TableFile& table)
{
    StationColumns columns;
    columns.fill(-1);
    QList<int> taken;
    // Fields are visited in table order, and the titles of each field in the order listed. A
    // column already claimed by an earlier field is skipped, so no two fields are guessed onto the
    // same column.
    for (const StationFieldInfo& f : StationFields()) {
        for (const QString& title : f.titles) {
            const int column = table.columnOf(title);
            if (column >= 0 && !taken.contains(column)) {
                columns[size_t(f.field)] = column;
                taken << column;
                // The first title found wins, so earlier titles in a field's list take precedence.
                break;
            }
        }
    }
    return columns;
}

bool ApplyStationColumnOverrides(const TableFile& table, const QString& mapping, StationColumns& columns, QString* error)
{
    auto failWith = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Parts are applied one at a time straight into columns. When a part fails, the parts before
    // it have already been written.
    for (const QString& part : mapping.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            return failWith(QStringLiteral("«%1» no es CAMPO=COLUMNA").arg(part));
        QString key = part.left(eq).trimmed().toLower();
        const QString column = part.mid(eq + 1).trimmed();
        // A few other words for the same fields.
        static const QHash<QString, QString> aliases = {
            {QStringLiteral("latitude"), QStringLiteral("lat")},   {QStringLiteral("longitude"), QStringLiteral("lon")},
            {QStringLiteral("altitude"), QStringLiteral("alt")},   {QStringLiteral("type"), QStringLiteral("vegetation")},
        };
        // An unknown word passes through unchanged and is then looked up as a field key.
        key = aliases.value(key, key);
        const StationFieldInfo* field = nullptr;
        for (const StationFieldInfo& f : StationFields())
            if (f.key == key)
                field = &f;
        if (!field) {
            QStringList keys;
            for (const StationFieldInfo& f : StationFields())
                keys << f.key;
            return failWith(QStringLiteral("campo desconocido «%1»; campos: %2").arg(key, keys.join(QStringLiteral(", "))));
        }
        int index = -1;
        // An empty column, as in "alt=", leaves the index at -1 and so removes that field's
        // column. Unlike the guess, an override may name a column that another field already uses.
        if (!column.isEmpty()) {
            // A column title is tried before letters, so a column titled "C" wins over the third
            // column.
            index = table.columnOf(column);
            if (index < 0)
                index = ColumnOfLetters(column);
            if (index < 0 || index >= table.columnCount())
                return failWith(QStringLiteral("la tabla no tiene la columna «%1»").arg(column));
        }
        columns[size_t(field->field)] = index;
    }
    return true;
}

QString DescribeStationColumns(const TableFile& table, const StationColumns& columns)
{
    QStringList parts;
    for (const StationFieldInfo& f : StationFields())
        if (columns[size_t(f.field)] >= 0)
            parts << QStringLiteral("%1 = %2").arg(f.caption, table.columnName(columns[size_t(f.field)]));
    return parts.join(QStringLiteral(", "));
}

int StationImportPlan::count(StationPlanEntry::Action action) const
{
    int n = 0;
    for (const StationPlanEntry& e : entries)
        n += e.action == action;
    return n;
}

StationImportPlan PlanStationImport(const Database& db, const TableFile& table, const StationColumns& columns)
{
    StationImportPlan plan;
    // Without a code there is no way to match rows to stations, so the plan holds this single
    // problem and no entries.
    if (ColumnOf(columns, StationField::Code) < 0) {
        plan.problems << QStringLiteral("ninguna columna da el código de la estación (título «Código», o --map code=COLUMNA)");
        return plan;
    }
    const QHash<QString, QString> countries = KnownCountries(db);
    // The code is folded here, so "ab1" and "AB1" in two rows are one station.
    QHash<QString, int> rowOfCode; // folded code → file row
    QHash<QString, StationValues> valuesOfCode;
    for (const TableRow& row : table.rows) {
        StationPlanEntry entry;
        entry.fileRow = row.fileRow;
        // Recorded so that a row whose only cells failed to parse is still reported below, even
        // though all of its values stay null.
        const int problemsBefore = int(plan.problems.size());
        for (const StationFieldInfo& f : StationFields()) {
            const int column = columns[size_t(f.field)];
            if (column < 0)
                continue;
            const TableCell cell = row.cell(column);
            // Blank and whitespace-only cells leave the value null. For a stored station, a null
            // value later counts as "not given" rather than as a request to clear the field.
            if (cell.isEmpty() || cell.text.trimmed().isEmpty())
                continue;
            auto problem = [&](const QString& what) {
                plan.problems << QStringLiteral("%1: %2 «%3»").arg(table.cellName(row.fileRow, column), what, cell.text);
            };
            // A cell that fails to parse adds a problem and leaves this value null.
            QVariant value;
            switch (f.field) {
            case StationField::Latitude:
            case StationField::Longitude:
                if (const auto c = ReadCoordinate(cell, f.field))
                    value = *c;
                else
                    problem(f.field == StationField::Latitude ? QStringLiteral("latitud ilegible o fuera de -90..90")
                                                              : QStringLiteral("longitud ilegible o fuera de -180..180"));
                break;
            case StationField::Altitude:
                if (const auto a = ReadAltitude(cell))
                    value = *a;
                else
                    problem(QStringLiteral("altitud ilegible"));
                break;
            case StationField::Vegetation:
                if (const auto v = ReadVegetation(cell.text))
                    value = *v;
                else
                    problem(QStringLiteral("tipo de formación vegetal desconocido (B o P, Bosque o Páramo)"));
                break;
            case StationField::Country:
                // The country is looked up by its folded name and stored in the dictionary's
                // spelling, so "peru" and "Perú" give the same stored value if the list holds
                // Perú.
                if (const auto known = countries.constFind(Folded(cell.text)); known != countries.constEnd())
                    value = *known;
                else
                    problem(QStringLiteral("país que no está en la lista de países"));
                break;
            default:
                // The length limit is checked on the untrimmed text, but the trimmed text is
                // stored.
                if (cell.text.size() > f.maxLength)
                    problem(QStringLiteral("texto de más de %1 caracteres").arg(f.maxLength));
                else
                    value = cell.text.trimmed();
            }
            entry.values[size_t(f.field)] = value;
        }
        entry.code = entry.values[size_t(StationField::Code)].toString();
        if (entry.code.isEmpty()) {
            // A row holding nothing the import takes is no station at all.
            bool anything = false;
            for (const QVariant& v : entry.values)
                anything |= !v.isNull();
            // A fully blank row adds neither values nor problems and is skipped silently.
            if (anything || int(plan.problems.size()) > problemsBefore)
                plan.problems << QStringLiteral("fila %1: falta el código de la estación").arg(row.fileRow);
            continue;
        }
        const QString folded = Folded(entry.code);
        if (const auto earlier = rowOfCode.constFind(folded); earlier != rowOfCode.constEnd()) {
            // A station repeated with the same values (a table of samples, one row
            // each, as the results export writes it) is the same station; other values
            // under the same code cannot both be right.
            const StationValues& first = valuesOfCode.value(folded);
            // The loop starts at 1, past the code, whose folded forms already match, so codes that
            // differ only in letter case still count as the same station. Only the first row of a
            // code becomes an entry. Later rows are either dropped quietly or reported.
            bool same = true;
            for (int i = 1; i < StationFieldCount; ++i)
                same &= SameValue(first[size_t(i)], entry.values[size_t(i)]);
            if (!same)
                plan.problems << QStringLiteral("fila %1: el código «%2» ya está en la fila %3 con otros valores")
                                     .arg(row.fileRow)
                                     .arg(entry.code)
                                     .arg(*earlier);
            continue;
        }
        // Recorded before the database lookup, so repeats of a code whose lookup fails are still
        // compared with this first row rather than checked again.
        rowOfCode.insert(folded, row.fileRow);
        valuesOfCode.insert(folded, entry.values);

        const QList<StoredStation> stored = StoredStationsWithCode(db, entry.code);
        // With two or more stored stations under the same folded code, the row becomes a problem
        // and gets no entry.
        if (stored.size() > 1) {
            plan.problems << QStringLiteral("fila %1: hay %2 estaciones con el código «%3»; no se sabe cuál actualizar")
                                 .arg(row.fileRow)
                                 .arg(stored.size())
                                 .arg(entry.code);
            continue;
        }
        if (stored.isEmpty()) {
            entry.action = StationPlanEntry::Action::Create;
        } else {
            const StoredStation& s = stored.first();
            entry.stationId = s.id;
            // The stored code stays as it is written: a code that differs only in
            // letter case names the same station.
            entry.values[size_t(StationField::Code)] = s.values[size_t(StationField::Code)];
            entry.code = s.values[size_t(StationField::Code)].toString();
            for (const StationFieldInfo& f : StationFields()) {
                const QVariant& after = entry.values[size_t(f.field)];
                // Only values given in the file can change a station. For example, stored altitude
                // 2850 and read 2850.0 give no change, while a blank altitude cell keeps the
                // stored value.
                if (!after.isNull() && !SameValue(s.values[size_t(f.field)], after))
                    entry.changes << StationChange{f.field, s.values[size_t(f.field)], after};
            }
            entry.action = entry.changes.isEmpty() ? StationPlanEntry::Action::Unchanged : StationPlanEntry::Action::Update;
        }
        plan.entries << entry;
    }
    return plan;
}

StationImportResult ApplyStationImport(const Database& db, const StationImportPlan& plan)
{
    StationImportResult result;
    // Checked before the transaction starts, so a plan with problems touches nothing.
    if (!plan.problems.isEmpty())
        throw DatabaseError(QStringLiteral("la importación tiene problemas sin resolver"));
    db.beginTransaction();
    try {
        const StationStore stations(db);
        // New stations get consecutive ids in plan order: if the largest stored id is 41, three
        // new rows get 42, 43 and 44.
        int nextId = stations.largestId() + 1;
        for (const StationPlanEntry& e : plan.entries) {
            if (e.action == StationPlanEntry::Action::Create) {
                StationStore::ColumnValues values;
                for (const StationFieldInfo& f : StationFields()) {
                    QVariant v = e.values[size_t(f.field)];
                    // Numbers not given are 0, as on a station created in the window.
                    if (v.isNull() && !IsText(f.field))
                        v = 0.0;
                    // A text field that is not given is left out of the insert entirely, rather
                    // than written as an empty text.
                    if (v.isNull())
                        continue;
                    values.append({f.dbColumn, v});
                }
                stations.insert(nextId, values);
                result.stationIds << nextId++;
                ++result.created;
            } else if (e.action == StationPlanEntry::Action::Update) {
                StationStore::ColumnValues values;
                // An update writes only the columns whose values differ. Unchanged entries are not
                // written at all and do not appear in stationIds.
                for (const StationChange& c : e.changes)
                    values.append({StationFieldOf(c.field).dbColumn, c.after});
                stations.update(e.stationId, values);
                result.stationIds << e.stationId;
                ++result.updated;
            }
        }
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    return result;
}

QString StationValueText(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("(vacío)");
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    // Non-numeric values are shown between «» so that spaces around them stay visible.
    return QStringLiteral("«%1»").arg(value.toString());
}

QStringList DescribeStationPlan(const StationImportPlan& plan)
{
    QStringList lines;
    for (const StationPlanEntry& e : plan.entries) {
        if (e.action == StationPlanEntry::Action::Create) {
            const QString name = e.values[size_t(StationField::Name)].toString();
            // The name is added only when the file gave one.
            lines << QStringLiteral("Nueva (fila %1): %2%3")
                         .arg(e.fileRow)
                         .arg(e.code, name.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(name));
        } else if (e.action == StationPlanEntry::Action::Update) {
            QStringList changes;
            for (const StationChange& c : e.changes)
                changes << QStringLiteral("%1: %2 → %3")
                               .arg(StationFieldOf(c.field).caption, StationValueText(c.before), StationValueText(c.after));
            lines << QStringLiteral("Cambia (fila %1): %2 — %3").arg(e.fileRow).arg(e.code, changes.join(QStringLiteral("; ")));
        }
    }
    // Unchanged stations are summed into one line at the end, in the singular for one and the
    // plural otherwise.
    const int same = plan.count(StationPlanEntry::Action::Unchanged);
    if (same)
        lines << (same == 1 ? QStringLiteral("Sin cambios: 1 estación") : QStringLiteral("Sin cambios: %1 estaciones").arg(same));
    return lines;
}
