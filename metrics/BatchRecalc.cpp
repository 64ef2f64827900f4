#include "metrics/BatchRecalc.h"

#include "metrics/CalcMetrics.h"
#include "metrics/SampleInput.h"
#include "store/Database.h"

#include <QSqlQuery>

#include <vector>

int RecalcSummary::stopped() const
{
    int n = 0;
    for (int count : stoppedBy)
        n += count;
    return n;
}

RecalcError::RecalcError(qint64 id, const QString& reason)
    : std::runtime_error(reason.toStdString()), sampleId(id),
      text(QStringLiteral("la muestra %1 no se pudo calcular: %2").arg(id).arg(reason))
{
}

RecalcSummary RecalcAllSamples(const Database& db, const QLocale& locale,
                               const std::function<void(int, int)>& progress)
{
    Transaction transaction(db);
    struct Row {
        qint64 id;
        SampleFields fields;
    };
    // Read first, write after: the rows being updated are never the ones being read.
    std::vector<Row> rows;
    {
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT ID, IDEstacion, Fecha, TipoCuantificacion FROM Tbl_Muestra ORDER BY ID"));
        while (q.next())
            rows.push_back({q.value(0).toLongLong(), {q.value(0), q.value(1), q.value(2), q.value(3)}});
    }

    SampleInputReader reader(db);
    SampleResultWriter writer(db);
    CalcMetricsOptions options;
    options.storeResults = true;
    options.editing = true;
    options.locale = locale;

    RecalcSummary summary;
    summary.total = int(rows.size());
    const int step = std::max(1, summary.total / 200);
    for (int i = 0; i < summary.total; ++i) {
        if (progress && i % step == 0)
            progress(i, summary.total);
        const Row& row = rows[size_t(i)];
        const CalcMetricsOutcome o = CalcMetrics(reader, row.fields, options);
        if (o.result == 0)
            throw RecalcError(row.id, o.errorText);
        writer.write(row.id, o);
        if (o.stopped()) {
            summary.stoppedBy[o.shownWarningText()] += 1;
        } else {
            ++summary.computed;
            for (MetricsWarning w : o.warnings)
                summary.warned[WarningText(w)] += 1;
        }
    }
    transaction.commit();
    if (progress)
        progress(summary.total, summary.total);
    return summary;
}
