// hidroval-cli history DATABASE --station CODE: the index of every sample of a
// station over time, the points of the station history chart.
#include "cli/CliCommands.h"
#include "cli/StationCodes.h"
#include "cli/TabSeparated.h"

#include "metrics/StationHistory.h"
#include "store/Database.h"

int RunHistory(CliContext& context)
{
    const QStringList& args = context.args;
    const QStringList codes = StationCodesOfListing(args);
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

    const StationHistory h = ReadStationHistory(*db, ids.first());
    WriteTabLine(context.out, {QStringLiteral("Fecha"), QStringLiteral("IDMuestra"), QStringLiteral("CodMuestra"),
                               QStringLiteral("Indice"), QStringLiteral("ValorIndice"), QStringLiteral("ClaseIndice"),
                               QStringLiteral("Riqueza_S"), QStringLiteral("ABI")});
    for (const HistoryPoint& p : h.points)
        WriteTabLine(context.out, {TabDate(p.date), QString::number(p.sampleId), TabField(p.sampleCode),
                                   QStringLiteral("IMEERA-") + VegetationLetter(p.variant), TabNumber(p.index),
                                   p.classWord, TabNumber(p.richness), TabNumber(p.abi)});
    context.out.flush();
    context.err << h.points.size() << (h.points.size() == 1 ? " muestra con índice; " : " muestras con índice; ")
                << "fuera de la historia: " << h.withoutIndex << " sin índice, " << h.withoutDate
                << " con índice y sin fecha\n";
    return ExitOk;
}
