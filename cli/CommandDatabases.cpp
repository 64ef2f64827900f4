// hidroval-cli init-db DATABASE, copy-db FROM TO and changes DATABASE [...]: making a
// database, moving one between a file and a server, and reading a server's record of
// who changed what.
#include "cli/CliCommands.h"

#include "store/ChangeLog.h"
#include "store/ConnectionString.h"
#include "store/Database.h"
#include "store/DatabaseCopy.h"
#include "store/DatabaseError.h"
#include "store/ServerDatabase.h"
#include "store/StarterDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

namespace {

// Runs RefusePasswordOnCommandLine on the text as typed before ConnectionString::serverConninfo
// converts it, so init-db and changes both pass every server target through that check before any
// connection is made.
QString serverConninfo(const QString& given)
{
    RefusePasswordOnCommandLine(given);
    return ConnectionString::serverConninfo(given);
}

// Parses the text as a 64-bit integer and accepts only values above zero: "12" gives 12, while
// "0", "-3" or "abc" raise a usage error naming the option.
qint64 positiveId(const QString& text, const QString& option)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    if (!ok || id <= 0)
        throw CliError(QStringLiteral("%1 espera un identificador, no \"%2\"").arg(option, text), ExitUsage);
    return id;
}

} // namespace

// Takes exactly one target; ConnectionString::isServer decides between preparing a server database
// and creating a file, and the success message goes to standard error.
int RunInitDb(CliContext& context)
{
    if (context.args.size() != 1)
        throw CliError(QStringLiteral("uso: hidroval-cli init-db DATABASE"), ExitUsage);
    const QString target = context.args.first();
    try {
        // Any target that isServer does not recognise is treated as a file path and a starter
        // database is created there.
        if (ConnectionString::isServer(target)) {
            const QString name = ServerDatabase::Initialize(serverConninfo(target));
            context.err << "Base de datos \"" << name << "\" preparada para HIDROVAL (esquema "
                        << ServerDatabase::CurrentSchemaVersion << ").\n";
        } else {
            CreateStarterDatabase(target);
            context.err << "Base de datos creada en " << target << ".\n";
        }
    } catch (const DatabaseError& e) {
        // The database error is raised without the ExitUsage code used for argument errors, so a
        // failure here exits differently from a usage mistake.
        throw CliError(e.message());
    }
    return ExitOk;
}

int RunCopyDb(CliContext& context)
{
    if (context.args.size() != 2)
        throw CliError(QStringLiteral("uso: hidroval-cli copy-db ORIGEN DESTINO"), ExitUsage);
    // Both arguments are checked because either side of the copy may be a server connection.
    RefusePasswordOnCommandLine(context.args.at(0));
    RefusePasswordOnCommandLine(context.args.at(1));
    try {
        // CopyDatabase calls the callback once per table with its row count, which prints "1 fila"
        // or, for example, "3 filas".
        const DatabaseCopyResult result = CopyDatabase(context.args.at(0), context.args.at(1), [&](const QString& table, qint64 rows) {
            context.err << table << ": " << rows << (rows == 1 ? " fila\n" : " filas\n");
            // Flushing after each table shows the progress line while the copy is still running
            // instead of when it ends.
            context.err.flush();
        });
        context.err << "Copiadas " << result.rows << " filas.\n";
    } catch (const DatabaseError& e) {
        throw CliError(e.message());
    }
    return ExitOk;
}

int RunChanges(CliContext& context)
{
    const QStringList& args = context.args;
    if (args.isEmpty())
        throw CliError(QStringLiteral("falta la base de datos"), ExitUsage);
    if (!ConnectionString::isServer(args.first()))
        throw CliError(QStringLiteral("el historial de cambios lo guarda el servidor PostgreSQL de una base compartida; "
                                      "un archivo de base de datos no lo tiene"));
    ChangeFilter filter;
    QString stationCode;
    // Every option takes the following argument as its value and the loop skips it, so an option
    // in last position fails with "falta el valor". The value is taken before the option name is
    // checked, so "--bogus x" is reported as an unknown option.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (i + 1 >= args.size())
            throw CliError(QStringLiteral("falta el valor de %1").arg(a), ExitUsage);
        const QString value = args.at(++i);
        if (a == QLatin1String("--since")) {
            // A full ISO date-time is tried first; if it does not parse, a bare AAAA-MM-DD date is
            // read as the start of that day.
            QDateTime since = QDateTime::fromString(value, Qt::ISODate);
            if (!since.isValid()) {
                const QDate day = QDate::fromString(value, Qt::ISODate);
                if (day.isValid())
                    since = day.startOfDay();
            }
            if (!since.isValid())
                throw CliError(QStringLiteral("--since espera AAAA-MM-DD o AAAA-MM-DDTHH:MM, no \"%1\"").arg(value), ExitUsage);
            filter.since = since;
        } else if (a == QLatin1String("--station")) {
            // Each repeated --station, --since or --sample overwrites the earlier value, so only
            // the last one counts.
            stationCode = value;
        } else if (a == QLatin1String("--sample")) {
            filter.sampleId = positiveId(value, a);
        } else {
            throw CliError(QStringLiteral("opción desconocida: %1").arg(a), ExitUsage);
        }
    }
    try {
        // The connection text is built only after every option has parsed, so usage errors are
        // reported before the password check and the server are reached.
        const std::vector<RecordedChange> changes = ReadChanges(serverConninfo(args.first()), filter, stationCode);
        for (const RecordedChange& c : changes)
            context.out << DescribeChange(c) << '\n';
        // Standard output is flushed before the count goes to standard error, so the change lines
        // come before the total and standard output holds only those lines.
        context.out.flush();
        context.err << changes.size() << (changes.size() == 1 ? " cambio\n" : " cambios\n");
    } catch (const DatabaseError& e) {
        throw CliError(e.message());
    }
    return ExitOk;
}
