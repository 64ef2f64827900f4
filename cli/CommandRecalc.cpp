// hidroval-cli recalc DATABASE: computes and stores the results of every sample, as
// the "Recalcular" button does for one: the same checks, the same sample code, the
// same stored fields; a sample stopped by a check keeps its results cleared.
// Everything happens in one transaction: on any failure nothing is written.
// Reference taxa with a faulty score or flag are named on standard error first; the
// samples holding them are not computed (their results are cleared), are listed on
// standard error, and make the exit code 1.
#include "cli/CliCommands.h"

#include "metrics/BatchRecalc.h"
#include "metrics/ReferenceTaxa.h"
#include "store/Database.h"

#include <QElapsedTimer>

#include <cstdio>
#include <unistd.h>

int RunRecalc(CliContext& c)
{
    if (c.args.size() != 1)
        throw CliError(QStringLiteral("se espera un único argumento, la base de datos"), ExitUsage);
    const QString path = c.args.at(0);
    const std::unique_ptr<Database> db = OpenHidrovalDatabase(path);
    ReportFaultyTaxa(c, *db);

    // On a terminal one line rewritten in place; otherwise a line every tenth.
    const bool terminal = isatty(fileno(stderr));
    int lastTenth = -1;
    auto progress = [&](int done, int total) {
        const int tenth = total ? done * 10 / total : 10;
        if (!terminal && tenth == lastTenth && done < total)
            return;
        lastTenth = tenth;
        c.err << (terminal ? "\r" : "") << "Recalculando: " << done << " de " << total << " muestras"
              << (terminal && done < total ? "" : "\n");
        c.err.flush();
    };

    QElapsedTimer clock;
    clock.start();
    RecalcSummary s;
    try {
        s = RecalcAllSamples(*db, c.locale, progress);
    } catch (const RecalcError& e) {
        if (terminal)
            c.err << '\n';
        throw CliError(e.text + QStringLiteral("; no se ha guardado nada."));
    } catch (const DatabaseError& e) {
        if (terminal)
            c.err << '\n';
        throw CliError(QStringLiteral("error de la base de datos: %1; no se ha guardado nada.").arg(e.message()));
    }

    c.out << "Muestras: " << s.total << '\n';
    c.out << "Calculadas y guardadas: " << s.computed << '\n';
    for (auto it = s.warned.cbegin(); it != s.warned.cend(); ++it)
        c.out << "  con aviso \"" << it.key() << "\": " << it.value() << '\n';
    c.out << "Detenidas por un aviso (resultados borrados): " << s.stopped() << '\n';
    for (auto it = s.stoppedBy.cbegin(); it != s.stoppedBy.cend(); ++it)
        c.out << "  \"" << it.key() << "\": " << it.value() << '\n';
    c.out << "Tiempo: " << QString::number(clock.elapsed() / 1000.0, 'f', 1) << " s\n";
    if (!s.faultyTaxaSamples.empty()) {
        c.err << "Muestras sin calcular por tener taxones con datos de referencia erróneos (resultados borrados): "
              << SampleIdList(s.faultyTaxaSamples) << '\n';
        return ExitFailure;
    }
    return ExitOk;
}
