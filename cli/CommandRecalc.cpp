// hidroval-cli recalc DATABASE: computes and stores the results of every sample, as
// the "Recalcular" button does for one: the same checks, the same sample code, the
// same stored fields; a sample stopped by a check keeps its results cleared.
// Everything happens in one transaction: on any failure nothing is written.
#include "cli/CliCommands.h"

#include "metrics/CalcMetrics.h"
#include "metrics/SampleInput.h"
#include "store/Database.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSqlQuery>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

struct SampleRow {
    qint64 id;
    SampleFields fields;
};

} // namespace

int RunRecalc(CliContext& c)
{
    if (c.args.size() != 1)
        throw CliError(QStringLiteral("se espera un único argumento, la base de datos"), ExitUsage);
    const QString path = c.args.at(0);
    const std::unique_ptr<Database> db = OpenHidrovalDatabase(path);

    Transaction transaction(*db);
    std::vector<SampleRow> rows;
    {
        QSqlQuery q = db->exec(QStringLiteral(
            "SELECT ID, IDEstacion, Fecha, TipoCuantificacion FROM Tbl_Muestra ORDER BY ID"));
        while (q.next())
            rows.push_back({q.value(0).toLongLong(), {q.value(0), q.value(1), q.value(2), q.value(3)}});
    }

    SampleInputReader reader(*db);
    SampleResultWriter writer(*db);
    CalcMetricsOptions options;
    options.storeResults = true;
    options.editing = true; // as the button: the sample is put into edit state for the run
    options.locale = c.locale;

    const bool terminal = isatty(fileno(stderr));
    const size_t total = rows.size();
    size_t computed = 0, nextReport = 0;
    QMap<QString, int> stoppedBy, warned;
    QElapsedTimer clock;
    clock.start();
    auto progress = [&](size_t done) {
        c.err << (terminal ? "\r" : "") << "Recalculando: " << done << " de " << total << " muestras"
              << (terminal && done < total ? "" : "\n");
        c.err.flush();
    };

    for (size_t i = 0; i < total; ++i) {
        if (i >= nextReport) {
            progress(i);
            nextReport = i + std::max<size_t>(1, total / (terminal ? 200 : 10));
        }
        const CalcMetricsOutcome o = CalcMetrics(reader, rows[i].fields, options);
        if (o.result == 0)
            throw CliError(QStringLiteral("la muestra %1 no se pudo calcular: %2; no se ha guardado nada.")
                               .arg(rows[i].id)
                               .arg(o.errorText));
        writer.write(rows[i].id, o);
        if (o.stopped()) {
            stoppedBy[o.shownWarningText()] += 1;
        } else {
            ++computed;
            for (MetricsWarning w : o.warnings)
                warned[WarningText(w)] += 1;
        }
    }
    progress(total);
    transaction.commit();

    c.out << "Muestras: " << total << '\n';
    c.out << "Calculadas y guardadas: " << computed << '\n';
    for (auto it = warned.cbegin(); it != warned.cend(); ++it)
        c.out << "  con aviso \"" << it.key() << "\": " << it.value() << '\n';
    int stopped = 0;
    for (int n : stoppedBy)
        stopped += n;
    c.out << "Detenidas por un aviso (resultados borrados): " << stopped << '\n';
    for (auto it = stoppedBy.cbegin(); it != stoppedBy.cend(); ++it)
        c.out << "  \"" << it.key() << "\": " << it.value() << '\n';
    c.out << "Tiempo: " << QString::number(clock.elapsed() / 1000.0, 'f', 1) << " s\n";
    return ExitOk;
}
