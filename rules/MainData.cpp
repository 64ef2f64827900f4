#include "rules/MainData.h"

#include "rules/EditNames.h"

MainData::MainData()
    : connection(QStringLiteral("hidroval-main")),
      stations(connection),
      samples(connection),
      taxonNames(connection),
      lines(connection),
      history(connection)
{
    notices.follow(history);
    stations.setObjectName(QStringLiteral("TabEstacions"));
    samples.setObjectName(QStringLiteral("TabMostra"));
    lines.setObjectName(QStringLiteral("TabMostraDAT"));
    // The two tables that grow with the user's work open with their first rows only;
    // the rest of their keys is read when first needed. Their lists are hidden at
    // start: the record shown is read alone.
    stations.setKeysReadOnDemand(true);
    stations.setRowsReadAloneFirst(true);
    samples.setKeysReadOnDemand(true);
    samples.setRowsReadAloneFirst(true);
    lines.setTaxonNames([this](int taxonId) { return taxonNames.of(taxonId); });
    // Before anyone else hears of the move: whoever follows the sample finds its lines.
    QObject::connect(&samples, &RecordCursor::recordMoved, &lines, [this] { showLinesOfCurrentSample(); });
}

void MainData::keepEditHistory()
{
    stations.setEditHistory(&history, &EditNames::station);
    samples.setEditHistory(&history, &EditNames::sample);
    historyKept = true;
}

void MainData::showLinesOfCurrentSample()
{
    const bool stored = samples.isActive() && !samples.isEmpty() && samples.state() != RecordState::Insert;
    const int sampleId = stored ? samples.record().checkedId() : 0;
    if (sampleId == lines.sampleId())
        lines.reload();
    else
        lines.showSample(sampleId);
}

void MainData::openTables()
{
    stations.open();
    samples.open();
    taxonNames.open();
    // The lines' names come from the taxa, which open last.
    showLinesOfCurrentSample();
}

void MainData::closeTables()
{
    taxonNames.close();
    lines.showSample(0);
    samples.close();
    stations.close();
}
