/*
 * Checks the stored reference taxa against the rules in the header. A check yields the faulty
 * taxa, and the other functions turn that into a warning text. CheckReferenceTaxa walks the stored
 * taxa and asks FaultOf about each one. FaultOf checks the flags first, then the score. It
 * consults the shipped list only when the score is NULL or 0. ShippedScores reads that list once
 * per process and then keeps it.
 */
#include "metrics/ReferenceTaxa.h"

#include "store/CsvReader.h"
#include "store/SampleLineStore.h"
#include "store/ShortText.h"
#include "store/TaxonStore.h"

#include <QFile>
#include <QHash>
#include <QVariant>

#include <cmath>

namespace {

// The order here is the order of TaxonStoredTraits::flags, so TolerantFlag and IntolerantFlag
// index both this array and the flags.
const char* const FlagNames[] = {"EsColector", "EsDepredador", "EsFijador",  "EsFiltrador",  "EsRaspador",
                                 "EsEscalador", "EsTriturador", "EsTolerant", "EsIntolerant", "EsEPT"};
constexpr int TolerantFlag = 7;
constexpr int IntolerantFlag = 8;

// The reference list the program comes with: for each taxon, its score as the list
// gives it (empty: none by design).
const QHash<qint64, QString>& ShippedScores()
{
    // This is built on first use and never rebuilt. If the resource cannot be opened or is empty,
    // the map stays empty, and every taxon without a score is then judged by its tolerance flags
    // alone.
    static const QHash<qint64, QString> scores = [] {
        QHash<qint64, QString> s;
        QFile file(QStringLiteral(":/data/taxa.csv"));
        if (!file.open(QIODevice::ReadOnly))
            return s;
        const QList<QStringList> rows = ReadCsv(QString::fromUtf8(file.readAll()));
        if (rows.isEmpty())
            return s;
        // A missing column gives -1, and value(-1) gives an empty string. A missing ID column
        // therefore inserts nothing, and a missing score column records every taxon as having no
        // score by design.
        const qsizetype idColumn = rows.first().indexOf(QStringLiteral("ID"));
        const qsizetype scoreColumn = rows.first().indexOf(QStringLiteral("IMEERA_ABI"));
        for (qsizetype r = 1; r < rows.size(); ++r) {
            bool ok = false;
            const qint64 id = rows[r].value(idColumn).toLongLong(&ok);
            // The score is kept as text so that an empty cell, meaning no score by design, can be
            // told apart from a number.
            if (ok)
                s.insert(id, rows[r].value(scoreColumn).trimmed());
        }
        return s;
    }();
    return scores;
}

// Shows a stored value for a fault message: "vacío" for NULL, otherwise the value in quotes,
// passed through ShortText with 20.
QString ValueText(const StoredTraitValue& value)
{
    QString text;
    switch (value.kind) {
    case StoredTraitValue::Kind::Null:
        return QStringLiteral("vacío");
    case StoredTraitValue::Kind::Integer:
        text = QString::number(value.integer);
        break;
    case StoredTraitValue::Kind::Real:
        text = QVariant(value.number).toString();
        break;
    case StoredTraitValue::Kind::Text:
    case StoredTraitValue::Kind::Blob:
        text = value.text;
        break;
    }
    return QLatin1Char('"') + ShortText(text, 20) + QLatin1Char('"');
}

bool IsNumber(const StoredTraitValue& value)
{
    return value.kind == StoredTraitValue::Kind::Integer || value.kind == StoredTraitValue::Kind::Real;
}

// Whether a flag holds 0 or 1 (as an integer or a real), and which.
bool FlagValue(const StoredTraitValue& flag, bool* set)
{
    if (!IsNumber(flag))
        return false;
    *set = flag.number == 1;
    return flag.number == 0 || flag.number == 1;
}

QString FaultOf(const TaxonStoredTraits& taxon)
{
    bool flags[10] = {};
    for (int f = 0; f < 10; ++f) {
        // The first faulty flag ends the check, so a taxon is reported for one reason only.
        if (!FlagValue(taxon.flags[size_t(f)], &flags[f]))
            return QStringLiteral("el indicador %1 vale %2 (debe ser 0 o 1)")
                .arg(QLatin1String(FlagNames[f]), ValueText(taxon.flags[size_t(f)]));
    }
    if (taxon.score.kind != StoredTraitValue::Kind::Null && !IsNumber(taxon.score))
        return QStringLiteral("la puntuación ABI %1 no es un número").arg(ValueText(taxon.score));
    const double value = taxon.score.number; // 0 when NULL
    if (!std::isfinite(value) || value < 0 || value > 10)
        return QStringLiteral("la puntuación ABI %1 no está entre 1 y 10").arg(QString::number(value, 'g', 6));
    // Scores from 1 to 10 are sound. A value between 0 and 1, such as 0.5, is out of range even
    // though it is positive.
    if (value >= 1)
        return {};
    if (value > 0)
        return QStringLiteral("la puntuación ABI %1 no está entre 1 y 10").arg(QString::number(value, 'g', 6));

    // No score (NULL or 0): only where the taxon has none by design.
    const auto shipped = ShippedScores().constFind(*taxon.id);
    if (shipped != ShippedScores().cend()) {
        bool numeric = false;
        const double designed = shipped->toDouble(&numeric);
        if (!numeric || designed == 0)
            return {};
        return QStringLiteral("no tiene puntuación ABI (la lista de referencia le da %1)").arg(*shipped);
    }
    // When the taxon is not in the shipped list, a tolerance flag shows that it should have a
    // score. The tolerant flag is named when both flags are set.
    if (flags[TolerantFlag] || flags[IntolerantFlag])
        return QStringLiteral("no tiene puntuación ABI pero está marcado como %1")
            .arg(flags[TolerantFlag] ? QStringLiteral("tolerante") : QStringLiteral("intolerante"));
    return {};
}

} // namespace

QStringList ReferenceTaxaCheck::lines() const
{
    QStringList l;
    for (const FaultyTaxon& t : faults)
        l << QStringLiteral("%1 «%2»: %3").arg(t.id).arg(ShortText(t.name), t.reason);
    return l;
}

ReferenceTaxaCheck CheckReferenceTaxa(const Database& db)
{
    ReferenceTaxaCheck check;
    // fullName is called only for faulty taxa, so names are built just for the taxa that get
    // reported.
    TaxonStore(db).forEachStoredTraits([&](const TaxonStoredTraits& taxon, const std::function<QString()>& fullName) {
        if (!taxon.id)
            return; // no line can name it: "IDTaxon = ID" never holds
        const QString reason = FaultOf(taxon);
        if (reason.isEmpty())
            return;
        check.faults.push_back({*taxon.id, fullName(), reason});
        check.ids.insert(*taxon.id);
    });
    return check;
}

std::vector<qint64> SamplesUsingTaxa(const Database& db, const QSet<qint64>& taxa)
{
    return SampleLineStore(db).samplesWithTaxa(taxa);
}

QString FaultyTaxaWarning(const ReferenceTaxaCheck& check, const std::vector<qint64>& samples)
{
    // Only the first three faults are named. The total count is added when there are more.
    QStringList named = check.lines().mid(0, 3);
    if (check.faults.size() > 3)
        named << QStringLiteral("… (%1 en total)").arg(check.faults.size());
    QString text = QStringLiteral("Taxones de referencia con datos erróneos: ") + named.join(QStringLiteral("; "))
                   + QStringLiteral(". ");
    if (samples.empty())
        return text + QStringLiteral("Ninguna muestra los tiene.");
    // At most ten sample identifiers are listed here.
    return text + QStringLiteral("No se calculan las muestras que los tienen (ID): ") + SampleIdList(samples, 10)
           + QLatin1Char('.');
}

QString SampleIdList(const std::vector<qint64>& ids, int shown)
{
    QStringList parts;
    for (size_t i = 0; i < ids.size() && i < size_t(shown); ++i)
        parts << QString::number(ids[i]);
    QString text = parts.join(QStringLiteral(", "));
    if (ids.size() > size_t(shown))
        text += QStringLiteral(", … (%1 en total)").arg(ids.size());
    return text;
}
