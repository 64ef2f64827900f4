// The clipboard import from text to plan: size check, parse, name look-up against the
// starter database, value checks and the plan of what would be written.
#include "fuzz/FuzzSupport.h"

#include "import/ClipboardImport.h"
#include "import/ImportLimits.h"
#include "import/ImportPlan.h"
#include "store/Database.h"
#include "store/StarterDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>

namespace {
Database* database = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.sqlite"));
    CreateStarterDatabase(path);
    database = new Database(QStringLiteral("fuzz"));
    database->openFile(path);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 1)
        return 0;
    // First byte: the title row choice and which lines-grid columns are visible.
    const bool titles = data[0] & 1;
    const bool presence = data[0] & 2;
    const QLocale locale = data[0] & 4 ? QLocale(QLocale::English, QLocale::UnitedStates)
                                       : QLocale(QLocale::Spanish, QLocale::Spain);
    QList<LinesGridColumn> columns = {{QStringLiteral("NOMBRE TAXÓN"), 220}};
    if (!presence)
        columns.append({QStringLiteral("CANT"), 60});

    ImportSession session(*database, FuzzText(data + 1, size - 1), columns, locale);
    const std::optional<ImportGrid> grid = session.analyse(titles);
    if (!grid)
        return 0;
    FUZZ_EXPECT(grid->rowCount() <= ImportLimits::MaxRows + 1, QString::number(grid->rowCount()));
    FUZZ_EXPECT(grid->multiSample == (grid->columnCount() > ImportGrid::NameColumn + columns.size()),
                QString::number(grid->columnCount()));
    // No value column beyond the visible ones is empty in every line.
    for (int c = ImportGrid::NameColumn + int(columns.size()); c < grid->columnCount(); ++c) {
        bool any = false;
        for (int r = 1; r < grid->rowCount() && !any; ++r)
            any = !grid->cell(r, c).isEmpty();
        FUZZ_EXPECT(any, QString::number(c));
    }

    const ImportPlan plan = BuildImportPlan(*grid, *database, locale);
    auto checkLines = [](const QList<PlannedLine>& lines) {
        for (const PlannedLine& l : lines) {
            FUZZ_EXPECT(l.taxonId > 0, QString::number(l.taxonId));
            FUZZ_EXPECT(std::isfinite(l.quantity) && l.quantity > 0 && l.quantity <= ImportLimits::MaxQuantity,
                        QString::number(l.quantity));
        }
    };
    checkLines(plan.lines);
    for (const PlannedSample& s : plan.samples) {
        checkLines(s.lines);
        FUZZ_EXPECT(s.vegetation == QLatin1String("P") || s.vegetation == QLatin1String("B"), s.vegetation);
        FUZZ_EXPECT(!s.date || s.date->isValid(), s.dateText);
        // A campaign fits its column, and a sample is dateless only for want of a date.
        FUZZ_EXPECT(s.campaign.size() <= ImportLimits::MaxCampaignLength, s.campaign);
        FUZZ_EXPECT(!s.dateless() || (!s.date && !s.campaign.isEmpty()), s.campaign);
    }
    // Every value column either makes a sample or is reported as one with nothing to write.
    if (plan.multiSample) {
        FUZZ_EXPECT(plan.samples.size() + plan.emptyColumns.size() == grid->columnCount() - ImportGrid::FirstValueColumn,
                    {});
        for (int column : plan.emptyColumns)
            FUZZ_EXPECT(column >= ImportGrid::FirstValueColumn && column < grid->columnCount(), QString::number(column));
    }
    return 0;
}
