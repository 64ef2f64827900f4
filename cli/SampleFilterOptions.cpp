/*
 * Parses the sample-choosing options one at a time as a command's argument loop hands them over,
 * moving the caller's index past each value, then checks the period once every option is read.
 */
#include "cli/SampleFilterOptions.h"

#include "cli/CliCommands.h"

namespace {

QDate DateAfter(const QStringList& args, int& i)
{
    const QString& option = args.at(i);
    // A next argument starting with "--" is the following option, so it counts as a missing value.
    if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
        throw CliError(QStringLiteral("falta el valor tras %1").arg(option), ExitUsage);
    const QString& text = args.at(++i);
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw CliError(QStringLiteral("fecha no válida tras %1: \"%2\" (use AAAA-MM-DD)").arg(option, text), ExitUsage);
    return date;
}

} // namespace

bool TakeSampleFilterOption(const QStringList& args, int& i, ExportFilter& filter)
{
    const QString& a = args.at(i);
    if (a == QLatin1String("--station")) {
        const int first = i + 1;
        // Takes every following argument up to the next option, so "--station A B --from ..." adds
        // A and B; a repeated --station adds to the same list.
        while (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
            filter.stationCodes.append(args.at(++i));
        // If i still points at the option itself, no code followed it.
        if (i < first)
            throw CliError(QStringLiteral("falta el código de estación tras --station"), ExitUsage);
        return true;
    }
    if (a == QLatin1String("--from")) {
        filter.from = DateAfter(args, i);
        return true;
    }
    if (a == QLatin1String("--to")) {
        filter.to = DateAfter(args, i);
        return true;
    }
    return false;
}

void CheckSampleFilterPeriod(const ExportFilter& filter)
{
    // Checked only when both ends are given; the same day for both is accepted.
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to)
        throw CliError(QStringLiteral("--from es posterior a --to"), ExitUsage);
}
