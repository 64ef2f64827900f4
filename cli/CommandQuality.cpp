// hidroval-cli quality DATABASE [--station CODE ...] [--campaign NAME]: every station
// with the index of its latest sample that has one (of that field campaign when one is
// named), the table the quality map colours its markers by.
#include "cli/CliCommands.h"
#include "cli/StationCodes.h"
#include "cli/TabSeparated.h"

#include "metrics/IndexClass.h"
#include "rules/QualityIndexes.h"
#include "store/Campaigns.h"
#include "store/Database.h"
#include "store/StationStore.h"

#include <QSet>

int RunQuality(CliContext& context)
{
    const QStringList& args = context.args;
    QString campaign;
    const QStringList codes = StationCodesOfListing(args, &campaign);

    const auto db = OpenHidrovalDatabase(args.first());
    // A code that names no station is most likely mistyped: say so rather than print
    // a table that silently lacks it.
    QSet<int> chosen;
    for (const QString& code : codes) {
        const QList<int> ids = ExistingStationIdsWithCode(*db, args.first(), code);
        chosen.unite(QSet<int>(ids.begin(), ids.end()));
    }

    const QHash<int, StoredIndex> latest =
        campaign.isEmpty() ? ReadLatestStationIndexes(*db) : ReadLatestStationIndexesInCampaign(*db, campaign);
    const QHash<int, QString> campaigns = SampleCampaigns(*db);
    WriteTabLine(context.out, {QStringLiteral("CodigoEstacion"), QStringLiteral("NombreEstacion"),
                               QStringLiteral("TipoFormVegetal"), QStringLiteral("Fecha"), QStringLiteral("Campana"),
                               QStringLiteral("CodMuestra"),
                               QStringLiteral("Indice"), QStringLiteral("ValorIndice"), QStringLiteral("ClaseIndice")});
    for (const Station& station : StationStore(*db).all(StationStore::Order::ByCode)) {
        const int id = station.id;
        if (!codes.isEmpty() && !chosen.contains(id))
            continue;
        QStringList fields{TabField(station.code), TabField(station.name), TabField(station.vegetationType)};
        const auto found = latest.constFind(id);
        if (found == latest.constEnd()) {
            fields << QString() << QString() << QString() << QString() << QString() << QString();
        } else {
            const StoredIndex& index = *found;
            fields << TabDate(index.date) << TabField(campaigns.value(index.sampleId)) << TabField(index.sampleCode)
                   << QStringLiteral("IMEERA-") + VegetationLetter(index.variant) << TabNumber(index.value)
                   << ClassifyIndex(index.variant, index.value).classWord;
        }
        WriteTabLine(context.out, fields);
    }
    return ExitOk;
}
