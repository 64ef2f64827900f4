// Field data from rivers of north-western Argentina (Gabriel Federico Rodríguez; published by
// Carlos María Flores and Gabriel Federico Rodríguez, CC BY 4.0; see data/real/README.md),
// laid out as a spreadsheet user would copy it for a multi-sample paste.
#include "import/ClipboardImport.h"
#include "import/ImportPlan.h"
#include "store/CsvReader.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSet>

namespace {

struct FieldSamples {
    QString clipboardText;
    int samples = 0;
    QStringList names; // as typed, in order of first appearance
    QList<QStringList> records;
};

// One column per sample (region, season, site), one row per name as typed.
FieldSamples fieldSamplesAsMultiSampleText()
{
    QFile file(qEnvironmentVariable("HIDROVAL_SOURCE_DIR") + QStringLiteral("/data/real/field_samples_nw_argentina.csv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    FieldSamples out;
    QList<QStringList> rows = ReadCsv(QString::fromUtf8(file.readAll()));
    rows.removeFirst();
    QStringList sampleKeys;
    QMap<QString, QMap<QString, QString>> quantities; // name -> sample -> quantity
    for (const QStringList& r : rows) {
        if (r.size() < 5)
            continue;
        const QString key = r[0] + QLatin1Char('|') + r[1] + QLatin1Char('|') + r[2];
        if (!sampleKeys.contains(key))
            sampleKeys.append(key);
        if (!out.names.contains(r[3]))
            out.names.append(r[3]);
        quantities[r[3]][key] = r[4];
        out.records.append(r);
    }
    QStringList codes, vegetation, dates;
    for (const QString& key : sampleKeys) {
        const QStringList p = key.split(QLatin1Char('|'));
        const QString site = p[2].section(QLatin1Char(' '), 1);
        codes.append((p[0].startsWith(QStringLiteral("Puna")) ? QStringLiteral("PUNA-") : QStringLiteral("CHACO-")) + site);
        vegetation.append(p[0].startsWith(QStringLiteral("Puna")) ? QStringLiteral("P") : QStringLiteral("B"));
        dates.append(QString());
    }
    QString text = QStringLiteral("Estación\t") + codes.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    text += QStringLiteral("Tipo\t") + vegetation.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    text += QStringLiteral("Fecha\t") + dates.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (const QString& name : out.names) {
        QStringList cells = {name};
        for (const QString& key : sampleKeys)
            cells.append(quantities[name].value(key));
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    out.clipboardText = text;
    out.samples = int(sampleKeys.size());
    return out;
}

TEST(RealFieldData, EveryNameResolvesThroughTheConversionTable)
{
    TestDatabase t;
    const FieldSamples field = fieldSamplesAsMultiSampleText();
    ASSERT_EQ(field.samples, 43);
    ImportSession session(t.db(), field.clipboardText, {{QStringLiteral("NOMBRE TAXÓN"), 220}, {QStringLiteral("CANT"), 60}});
    const auto grid = session.analyse(false);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->multiSample);
    ASSERT_EQ(grid->columnCount(), 3 + field.samples);
    ASSERT_EQ(grid->rowCount(), 4 + field.names.size());
    for (int row = grid->firstDataRow(); row < grid->rowCount(); ++row)
        EXPECT_TRUE(grid->cell(row, 0).startsWith(QStringLiteral("OK [")))
            << field.names[row - 4].toStdString() << " -> " << grid->cell(row, 2).toStdString() << ": "
            << grid->cell(row, 0).toStdString();
    EXPECT_EQ(session.errorCount(), 0);

    // Both spellings of a family in one paste (Veliidae beside Mesoveliidae).
    const int veliidae = int(field.names.indexOf(QStringLiteral("Veliidae"))) + 4;
    EXPECT_EQ(grid->cell(veliidae, 0), QStringLiteral("OK [1501]"));

    // Several names as typed stand for one taxon (Hidracarina and Hydrachnidae, Naididae and
    // Oligochaeta...); were two of them in one sample they would make one line whose
    // count is the sum of theirs: no individual of the field sheets is lost.
    QSet<QString> distinct;
    double individuals = 0;
    for (const QStringList& r : field.records) {
        const int row = int(field.names.indexOf(r[3])) + 4;
        distinct.insert(r[0] + r[1] + r[2] + QLatin1Char('|') + QString::number(TaxonIdFromStatus(grid->cell(row, 0))));
        individuals += r[4].toDouble();
    }
    const ImportPlan plan = BuildImportPlan(*grid, t.db(), QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(plan.samples.size(), field.samples);
    EXPECT_EQ(plan.lineCount(), distinct.size());
    double planned = 0;
    for (const PlannedSample& s : plan.samples)
        for (const PlannedLine& l : s.lines)
            planned += l.quantity;
    EXPECT_EQ(planned, individuals);
    EXPECT_EQ(plan.stationsToCreate.size(), 15); // sites 1 to 15, each created once
}

} // namespace
