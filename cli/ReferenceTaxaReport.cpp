/*
 * Warns on standard error about reference taxa with faulty data, and prints nothing when the check
 * finds none.
 */
#include "cli/CliCommands.h"

#include "metrics/ReferenceTaxa.h"
#include "store/DatabaseError.h"

void ReportFaultyTaxa(CliContext& c, const Database& db)
{
    ReferenceTaxaCheck check;
    try {
        check = CheckReferenceTaxa(db);
    } catch (const DatabaseError& e) {
        throw CliError(QStringLiteral("no se pueden leer los taxones de referencia: %1").arg(e.message()));
    }
    if (check.ok())
        return;
    c.err << "Taxones de referencia con datos erróneos (no se calcula ninguna muestra que los tenga):\n";
    for (const QString& line : check.lines())
        c.err << "  " << line << '\n';
    c.err.flush();
}
