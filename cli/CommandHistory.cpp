// hidroval-cli history DATABASE --station CODE [--campaign NAME]: the index of every
// sample of a station over time (of one field campaign when named), the points of the
// station history chart.
#include "cli/CliCommands.h"
#include "cli/StationCodes.h"
#include "cli/TabSeparated.h"

#include "metrics/StationHistory.h"
#include "store/Database.h"

int RunHistory(CliContext& context)
{
    const QStringList& args = context.args;
    QString campaign;
    const QStringList codes = StationCodesOfListing(args, &campaign);
    if (codes.isEmpty())
        throw CliError(QStringLiteral("falta --station CÓDIGO"), ExitUsage);
    if (codes.size() > 1)
        throw CliError(QStringLiteral("se espera un solo código de estación"), ExitUsage);
    const QString& code = codes.first();

    const auto db = OpenHidrovalDatabase(args.first());
    const QList<int> ids = ExistingStationIdsWithCode(*db, args.first(), code);
    // Codes need not be unique; mixing two stations' samples would draw a history
    // that neither station has.
    if (ids.size() > 1) {
        QStringList named;
        for (int id : ids)
            named << QString::number(id);
        throw CliError(QStringLiteral("el código \"%1\" corresponde a varias estaciones (ID %2)")
                           .arg(code, named.join(QStringLiteral(", "))));
    }

    const StationHistory h = ReadStationHistory(*db, ids.first(), campaign);
    WriteTabLine(context.out, {QStringLiteral("Fecha"), QStringLiteral("Campana"), QStringLiteral("IDMuestra"),
                               QStringLiteral("CodMuestra"), QStringLiteral("Indice"), QStringLiteral("ValorIndice"),
                               QStringLiteral("ClaseIndice"), QStringLiteral("Riqueza_S"), QStringLiteral("ABI")});
    for (const HistoryPoint& p : h.points)
        WriteTabLine(context.out, {TabDate(p.date), TabField(p.campaign), QString::number(p.sampleId),
                                   TabField(p.sampleCode), QStringLiteral("IMEERA-") + VegetationLetter(p.variant),
                                   TabNumber(p.index), p.classWord, TabNumber(p.richness), TabNumber(p.abi)});
    context.out.flush();
    // A sample without a date has no place in time: named here, never given a date.
    for (const HistoryPoint& p : h.undated)
        context.err << "sin fecha: muestra " << p.sampleId << (p.sampleCode.isEmpty() ? QString() : " " + p.sampleCode)
                    << (p.campaign.isEmpty() ? QString() : QStringLiteral(" (campaña «%1»)").arg(p.campaign)) << ": IMEERA-"
                    << VegetationLetter(p.variant) << ' ' << TabNumber(p.index) << ' ' << p.classWord << '\n';
    context.err << h.points.size() << (h.points.size() == 1 ? " muestra con índice; " : " muestras con índice; ")
                << "fuera de la historia: " << h.withoutIndex << " sin índice, " << h.withoutDate
                << " con índice y sin fecha\n";
    return ExitOk;
}
