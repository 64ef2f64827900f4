#include "export/TaxonClassification.h"

#include "store/CsvReader.h"
#include "store/Database.h"

#include <QFile>
#include <QHash>

namespace {

struct GroupRow {
    QString kingdom, phylum, className, order, rank, scientificName;
};

const QHash<QString, GroupRow>& Groups()
{
    static const QHash<QString, GroupRow> groups = [] {
        InitStoreResources();
        QHash<QString, GroupRow> g;
        QFile file(QStringLiteral(":/data/taxon_classification.csv"));
        if (file.open(QIODevice::ReadOnly)) {
            QList<QStringList> rows = ReadCsv(QString::fromUtf8(file.readAll()));
            if (!rows.isEmpty())
                rows.removeFirst();
            for (const QStringList& r : rows) {
                if (r.size() >= 7)
                    g.insert(r[0].toCaseFolded(), {r[1], r[2], r[3], r[4], r[5], r[6]});
            }
        }
        return g;
    }();
    return groups;
}

} // namespace

std::optional<TaxonClassification> ClassifyTaxon(const QString& name, const QString& group)
{
    const QString trimmedName = name.trimmed();
    // A taxon that is a group itself (Oligochaeta, Hepática) is published as the group.
    const auto self = Groups().constFind(trimmedName.toCaseFolded());
    if (self != Groups().constEnd()) {
        const GroupRow& g = *self;
        return TaxonClassification{g.scientificName, g.rank, g.kingdom, g.phylum, g.className, g.order, {}};
    }
    const auto above = Groups().constFind(group.trimmed().toCaseFolded());
    // Below a group, the reference list holds families: a name of any other form has
    // no rank it could be published at.
    if (above == Groups().constEnd() || !trimmedName.endsWith(QLatin1String("idae")))
        return std::nullopt;
    const GroupRow& g = *above;
    return TaxonClassification{trimmedName, QStringLiteral("family"), g.kingdom, g.phylum, g.className, g.order, trimmedName};
}
