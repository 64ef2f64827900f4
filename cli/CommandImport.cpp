// hidroval-cli import DATABASE FILE [--sheet NAME] [--map FIELD=COLUMN,...]
// [--value FIELD=FROM:TO;...] [--fixed FIELD=VALUE,...] [--titles] [--strict]
// [--duplicates skip|create]: a table file (CSV, TSV, .xlsx, .ods) imported as the
// paste would import it. A table in the clipboard's layout is read as it stands; a long
// table (one row per sample and taxon) is laid out in it first, through the columns the
// header suggests or the options give. Then the same names check, plan, duplicate check
// and writing in one transaction as `paste`, with its output and exit codes.
#include "cli/CliCommands.h"
#include "cli/PasteText.h"

#include "import/ColumnMapping.h"
#include "import/TableFile.h"
#include "import/TableFileLayout.h"
#include "store/ShortText.h"

namespace {

struct ImportArguments {
    PasteArguments paste;
    QString sheet;
    QStringList maps, values, fixed;
};

ImportArguments ParseImportArguments(const QStringList& args)
{
    ImportArguments a;
    QStringList positional;
    auto valueAfter = [&](int& i) {
        if (i + 1 >= args.size())
            throw CliError(QStringLiteral("falta el valor tras %1").arg(args.at(i)), ExitUsage);
        return args.at(++i);
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--sheet"))
            a.sheet = valueAfter(i);
        else if (arg == QLatin1String("--map"))
            a.maps << valueAfter(i);
        else if (arg == QLatin1String("--value"))
            a.values << valueAfter(i);
        else if (arg == QLatin1String("--fixed"))
            a.fixed << valueAfter(i);
        else if (arg == QLatin1String("--titles"))
            a.paste.titles = true;
        else if (arg == QLatin1String("--strict"))
            a.paste.strict = true;
        else if (arg == QLatin1String("--duplicates")) {
            const QString choice = i + 1 < args.size() ? args.at(++i) : QString();
            if (choice == QLatin1String("skip"))
                a.paste.duplicates = DuplicatePolicy::Skip;
            else if (choice == QLatin1String("create"))
                a.paste.duplicates = DuplicatePolicy::Create;
            else
                throw CliError(QStringLiteral("tras --duplicates se espera skip o create"), ExitUsage);
        } else if (arg.startsWith(QLatin1String("--")))
            throw CliError(QStringLiteral("opción desconocida \"%1\"").arg(ShortText(arg)), ExitUsage);
        else
            positional << arg;
    }
    if (positional.size() != 2)
        throw CliError(QStringLiteral("se esperan la base de datos y el archivo"), ExitUsage);
    a.paste.database = positional.at(0);
    a.paste.file = positional.at(1);
    return a;
}

// The mapping of a long table: the header's suggestion, then the options in order.
ColumnMapping MappingOf(const TableFile& table, const ImportArguments& a)
{
    ColumnMapping mapping = GuessColumnMapping(table);
    for (const QString& option : a.maps)
        if (const QString error = ApplyMapOption(mapping, table, option); !error.isEmpty())
            throw CliError(QStringLiteral("--map: %1; no se ha escrito nada.").arg(error), ExitUsage);
    for (const QString& option : a.values)
        if (const QString error = ApplyValueOption(mapping, option); !error.isEmpty())
            throw CliError(QStringLiteral("--value: %1; no se ha escrito nada.").arg(error), ExitUsage);
    for (const QString& option : a.fixed)
        if (const QString error = ApplyFixedOption(mapping, option); !error.isEmpty())
            throw CliError(QStringLiteral("--fixed: %1; no se ha escrito nada.").arg(error), ExitUsage);
    return mapping;
}

} // namespace

int RunImport(CliContext& c)
{
    ImportArguments a = ParseImportArguments(c.args);
    const TableReadResult read = ReadTableFile(a.paste.file, {a.sheet});
    if (!read.table)
        throw CliError(read.error + QStringLiteral("; no se ha escrito nada."));
    const TableFile& table = *read.table;
    a.paste.bounds = TableFileImportBounds;

    const bool mapped = !a.maps.isEmpty() || !a.values.isEmpty() || !a.fixed.isEmpty();
    const ColumnMapping mapping = MappingOf(table, a);
    if (!mapped && !LooksLikeLongTable(table, mapping)) {
        c.out << "Tabla en el formato del portapapeles: " << table.rows.size() + 1 << " filas\n";
        return PasteTextIntoDatabase(c, WideTableText(table, c.locale), a.paste);
    }

    c.out << "Tabla larga: " << table.rows.size() << " filas\n";
    for (const QString& line : DescribeMapping(mapping, table))
        c.out << "  " << line << '\n';
    const LongTableConversion conversion = ConvertLongTable(table, mapping, c.locale);
    if (!conversion.errors.isEmpty()) {
        for (const QString& error : conversion.errors)
            c.err << error << '\n';
        throw CliError(QStringLiteral("el archivo tiene valores que no se pueden importar (arriba, con su fila y su "
                                      "columna); no se ha escrito nada."));
    }
    c.out << "Muestreos en el archivo: " << conversion.samples << '\n';
    if (conversion.quantificationType)
        a.paste.newSampleType = *conversion.quantificationType;
    a.paste.titles = false;
    return PasteTextIntoDatabase(c, conversion.text, a.paste);
}
