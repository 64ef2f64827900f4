#include "metrics/ReferenceTaxa.h"

#include "store/CsvReader.h"
#include "store/Database.h"
#include "store/ShortText.h"
#include "store/SqliteStatement.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

const char* const FlagNames[] = {"EsColector", "EsDepredador", "EsFijador",  "EsFiltrador",  "EsRaspador",
                                 "EsEscalador", "EsTriturador", "EsTolerant", "EsIntolerant", "EsEPT"};
constexpr int TolerantFlag = 7;
constexpr int IntolerantFlag = 8;

// The reference list the program comes with: for each taxon, its score as the list
// gives it (empty: none by design).
const QHash<qint64, QString>& ShippedScores()
{
    static const QHash<qint64, QString> scores = [] {
        QHash<qint64, QString> s;
        QFile file(QStringLiteral(":/data/taxa.csv"));
        if (!file.open(QIODevice::ReadOnly))
            return s;
        const QList<QStringList> rows = ReadCsv(QString::fromUtf8(file.readAll()));
        if (rows.isEmpty())
            return s;
        const qsizetype idColumn = rows.first().indexOf(QStringLiteral("ID"));
        const qsizetype scoreColumn = rows.first().indexOf(QStringLiteral("IMEERA_ABI"));
        for (qsizetype r = 1; r < rows.size(); ++r) {
            bool ok = false;
            const qint64 id = rows[r].value(idColumn).toLongLong(&ok);
            if (ok)
                s.insert(id, rows[r].value(scoreColumn).trimmed());
        }
        return s;
    }();
    return scores;
}

QString ValueText(const SqliteStatement& q, int column)
{
    if (q.isNull(column))
        return QStringLiteral("vacío");
    return QLatin1Char('"') + ShortText(q.toString(column), 20) + QLatin1Char('"');
}

// Whether a flag holds 0 or 1 (as an integer or a real), and which.
bool FlagValue(const SqliteStatement& q, int column, bool* set)
{
    const SqliteStatement::Kind type = q.type(column);
    if (type != SqliteStatement::Kind::Integer && type != SqliteStatement::Kind::Real)
        return false;
    const double v = q.toDouble(column);
    *set = v == 1;
    return v == 0 || v == 1;
}

QString FaultOf(const SqliteStatement& q, qint64 id)
{
    bool flags[10] = {};
    for (int f = 0; f < 10; ++f) {
        if (!FlagValue(q, 2 + f, &flags[f]))
            return QStringLiteral("el indicador %1 vale %2 (debe ser 0 o 1)")
                .arg(QLatin1String(FlagNames[f]), ValueText(q, 2 + f));
    }
    constexpr int score = 12;
    const SqliteStatement::Kind type = q.type(score);
    if (type != SqliteStatement::Kind::Null && type != SqliteStatement::Kind::Integer && type != SqliteStatement::Kind::Real)
        return QStringLiteral("la puntuación ABI %1 no es un número").arg(ValueText(q, score));
    const double value = q.isNull(score) ? 0 : q.toDouble(score);
    if (!std::isfinite(value) || value < 0 || value > 10)
        return QStringLiteral("la puntuación ABI %1 no está entre 1 y 10").arg(QString::number(value, 'g', 6));
    if (value >= 1)
        return {};
    if (value > 0)
        return QStringLiteral("la puntuación ABI %1 no está entre 1 y 10").arg(QString::number(value, 'g', 6));

    // No score (NULL or 0): only where the taxon has none by design.
    const auto shipped = ShippedScores().constFind(id);
    if (shipped != ShippedScores().cend()) {
        bool numeric = false;
        const double designed = shipped->toDouble(&numeric);
        if (!numeric || designed == 0)
            return {};
        return QStringLiteral("no tiene puntuación ABI (la lista de referencia le da %1)").arg(*shipped);
    }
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
    QString columns;
    for (const char* flag : FlagNames)
        columns += QLatin1String(flag) + QStringLiteral(", ");
    SqliteStatement q(db, QStringLiteral("SELECT ID, NomTot, ") + columns
                              + QStringLiteral("IMEERA_ABI FROM Tbl_Taxones ORDER BY ID"));
    ReferenceTaxaCheck check;
    while (q.next()) {
        if (!q.isInteger(0))
            continue; // no line can name it: "IDTaxon = ID" never holds
        const qint64 id = q.int64(0);
        const QString reason = FaultOf(q, id);
        if (reason.isEmpty())
            continue;
        check.faults.push_back({id, q.toString(1), reason});
        check.ids.insert(id);
    }
    return check;
}

std::vector<qint64> SamplesUsingTaxa(const Database& db, const QSet<qint64>& taxa)
{
    std::vector<qint64> samples;
    if (taxa.isEmpty())
        return samples;
    // One look-up per taxon through the index on IDTaxon; the taxa are few.
    SqliteStatement q(db, QStringLiteral("SELECT DISTINCT IDMuestra FROM Tbl_MuestraDat WHERE IDTaxon = ?"
                                         " AND IDMuestra IN (SELECT ID FROM Tbl_Muestra)"));
    QSet<qint64> seen;
    for (qint64 taxon : taxa) {
        q.bindInt64(0, taxon);
        while (q.next()) {
            if (q.isInteger(0) && !seen.contains(q.int64(0))) {
                seen.insert(q.int64(0));
                samples.push_back(q.int64(0));
            }
        }
        q.reset();
    }
    std::sort(samples.begin(), samples.end());
    return samples;
}

QString FaultyTaxaWarning(const ReferenceTaxaCheck& check, const std::vector<qint64>& samples)
{
    QStringList named = check.lines().mid(0, 3);
    if (check.faults.size() > 3)
        named << QStringLiteral("… (%1 en total)").arg(check.faults.size());
    QString text = QStringLiteral("Taxones de referencia con datos erróneos: ") + named.join(QStringLiteral("; "))
                   + QStringLiteral(". ");
    if (samples.empty())
        return text + QStringLiteral("Ninguna muestra los tiene.");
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
