#include "import/ImportPlan.h"

#include "import/ClipboardImport.h"
#include "import/ImportLimits.h"
#include "import/ImportTexts.h"
#include "store/Database.h"
#include "store/DecimalText.h"
#include "store/QueryHelpers.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSet>

#include <cmath>

int ImportPlan::lineCount() const
{
    int count = int(lines.size());
    for (const PlannedSample& s : samples)
        count += int(s.lines.size());
    return count;
}

QList<PlannedLine> PlanSampleLines(const ImportGrid& grid, int firstRow, int valueColumn, const QLocale& locale)
{
    QList<PlannedLine> lines;
    QSet<int> taken;
    for (int row = firstRow; row < grid.rowCount(); ++row) {
        const int id = TaxonIdFromStatus(grid.cell(row, ImportGrid::StatusColumn));
        if (id <= 0)
            continue;
        const double quantity = ReadImportQuantity(grid.cell(row, valueColumn), locale);
        if (quantity <= 0)
            continue;
        if (taken.contains(id))
            continue;
        taken.insert(id);
        lines.append({row, id, quantity, grid.originalName(row)});
    }
    return lines;
}

QString QuantityProblem(const QString& textIn, const QLocale& locale)
{
    const QString text = textIn.trimmed();
    if (text.isEmpty())
        return {};
    // "1.500" in a Spanish locale (or "1,500" in an English one) could be either
    // separator: the user says which.
    const std::optional<double> read = ReadLocaleNumber(text, locale);
    if (!read) {
        static const QRegularExpression number(QStringLiteral("^[+-]?\\d*[.,]\\d{3}$"));
        if (number.match(text).hasMatch())
            return ImportTexts::badQuantity(text, ImportTexts::quantityAmbiguous());
        return ImportTexts::badQuantity(text, ImportTexts::quantityNotANumber());
    }
    const double value = *read;
    if (!std::isfinite(value) || std::abs(value) > ImportLimits::MaxQuantity)
        return ImportTexts::badQuantity(text, ImportTexts::quantityOutOfRange());
    if (value < 0)
        return ImportTexts::badQuantity(text, ImportTexts::quantityNegative());
    return {};
}

namespace {

bool isVegetationLetter(const QString& letter)
{
    return letter == QLatin1String("P") || letter == QLatin1String("B");
}

} // namespace

QList<ImportProblem> CheckImportValues(const ImportGrid& grid, const QLocale& locale)
{
    QList<ImportProblem> problems;
    const int firstValue = ImportGrid::FirstValueColumn;
    const int lastValue = grid.multiSample ? grid.columnCount() - 1 : firstValue;
    auto place = [&](int row, int column) {
        QString where = ImportTexts::placeOfRow(row);
        if (grid.multiSample)
            where += QStringLiteral(", ") + ImportTexts::placeOfSample(column - firstValue + 1);
        return where + QStringLiteral(": ");
    };
    if (grid.multiSample) {
        for (int column = firstValue; column <= lastValue; ++column) {
            const QString vegetation = grid.cell(2, column);
            if (!vegetation.isEmpty() && !isVegetationLetter(vegetation.left(1).toUpper()))
                problems.append({2, column, place(2, column) + ImportTexts::badVegetation(vegetation)});
            const QString date = grid.cell(3, column);
            if (!date.trimmed().isEmpty() && !DateFromCell(date, locale))
                problems.append({3, column, place(3, column) + ImportTexts::badDate(date)});
        }
    }
    for (int row = grid.firstDataRow(); row < grid.rowCount(); ++row) {
        if (TaxonIdFromStatus(grid.cell(row, ImportGrid::StatusColumn)) <= 0)
            continue;
        for (int column = firstValue; column <= lastValue; ++column) {
            const QString why = QuantityProblem(grid.cell(row, column), locale);
            if (!why.isEmpty())
                problems.append({row, column, place(row, column) + why});
        }
    }
    return problems;
}

QStringList DescribeImportProblems(const QList<ImportProblem>& problems)
{
    QStringList lines;
    for (const ImportProblem& p : problems)
        lines.append(p.text);
    return lines;
}

std::optional<QDate> DateFromCell(const QString& textIn, const QLocale& locale)
{
    const QString text = textIn.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})([ T].*)?$"));
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }

    // Order of day, month and year in the locale's short format.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QList<QChar> order;
    for (QChar c : format) {
        const QChar k = c.toLower();
        if ((k == QLatin1Char('d') || k == QLatin1Char('m') || k == QLatin1Char('y')) && !order.contains(k))
            order.append(k);
    }
    if (order.size() != 3)
        order = {QLatin1Char('d'), QLatin1Char('m'), QLatin1Char('y')};

    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,4})[./ -](\\d{1,2})(?:[./ -](\\d{1,4}))?( .*)?$"));
    const QRegularExpressionMatch m = numeric.match(text);
    if (!m.hasMatch()) {
        const QDate d = locale.toDate(text, QLocale::LongFormat);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    QStringList parts = {m.captured(1), m.captured(2), m.captured(3)};
    const int today = QDate::currentDate().year();
    int day = 0, month = 0, year = 0;
    bool twoParts = parts[2].isEmpty();
    // With two numbers the year is missing: day and month in the locale's order.
    QList<QChar> used = order;
    if (twoParts)
        used.removeAll(QLatin1Char('y'));
    for (int i = 0; i < used.size(); ++i) {
        const int v = parts[i].toInt();
        if (used[i] == QLatin1Char('d'))
            day = v;
        else if (used[i] == QLatin1Char('m'))
            month = v;
        else {
            year = v;
            if (parts[i].size() <= 2) {
                year += today / 100 * 100;
                if (year > today + 49)
                    year -= 100;
                else if (year < today - 50)
                    year += 100;
            }
        }
    }
    if (twoParts)
        year = today;
    const QDate d(year, month, day);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

ImportPlan BuildImportPlan(const ImportGrid& grid, const Database& db, const QLocale& locale)
{
    ImportPlan plan;
    plan.multiSample = grid.multiSample;
    plan.problems = CheckImportValues(grid, locale);
    if (!grid.multiSample) {
        plan.lines = PlanSampleLines(grid, 1, ImportGrid::FirstValueColumn, locale);
        return plan;
    }
    for (int column = ImportGrid::FirstValueColumn; column < grid.columnCount(); ++column) {
        PlannedSample sample;
        sample.gridColumn = column;
        sample.vegetation = grid.cell(2, column).left(1).toUpper();
        if (!isVegetationLetter(sample.vegetation))
            sample.vegetation = QStringLiteral("P");
        sample.code = grid.cell(1, column);
        if (sample.code.isEmpty())
            sample.code = ImportTexts::genericStationCodePrefix() + sample.vegetation;
        sample.dateText = grid.cell(3, column);
        sample.date = DateFromCell(sample.dateText, locale);

        for (int i = 0; i < plan.stationsToCreate.size(); ++i) {
            if (QString::compare(plan.stationsToCreate[i].code, sample.code, Qt::CaseInsensitive) == 0) {
                sample.newStationIndex = i;
                break;
            }
        }
        sample.lines = PlanSampleLines(grid, 4, column, locale);
        // A column with no taxon found and no quantity (a stray trailing text, a
        // column of notes) would only make an empty sample and a generic station.
        if (sample.lines.isEmpty()) {
            plan.emptyColumns.append(column);
            continue;
        }
        if (sample.newStationIndex < 0) {
            // Codes compare without regard to case, as a user reads them; when several
            // stations share one, the oldest (lowest identifier) is taken, every time.
            QSqlQuery q = db.exec(
                QStringLiteral("SELECT ID FROM Tbl_Estaciones WHERE Codigo=? COLLATE NOCASE ORDER BY ID"),
                {sample.code});
            while (q.next()) {
                if (++sample.stationsWithCode == 1)
                    sample.existingStationId = q.value(0).toInt();
            }
            if (sample.existingStationId == 0) {
                plan.stationsToCreate.append(
                    {sample.code, sample.vegetation, ImportTexts::genericStationName(sample.vegetation)});
                sample.newStationIndex = int(plan.stationsToCreate.size()) - 1;
            }
        }
        plan.samples.append(sample);
    }
    return plan;
}

QStringList DescribeImportPlan(const ImportPlan& plan)
{
    QStringList lines;
    lines << ImportTexts::planCounts(int(plan.samples.size()), int(plan.stationsToCreate.size()), plan.lineCount());
    for (int i = 0; i < plan.samples.size(); ++i) {
        const PlannedSample& s = plan.samples[i];
        const QString where = ImportTexts::placeOfSample(s.gridColumn - ImportGrid::FirstValueColumn + 1);
        if (s.newStationIndex >= 0)
            lines << where + QStringLiteral(": ") + ImportTexts::planNewStation(s.code);
        else
            lines << where + QStringLiteral(": ") + ImportTexts::planExistingStation(s.code, s.existingStationId, s.stationsWithCode);
    }
    for (int column : plan.emptyColumns)
        lines << ImportTexts::placeOfSample(column - ImportGrid::FirstValueColumn + 1) + QStringLiteral(": ")
                + ImportTexts::planEmptyColumn();
    return lines;
}

ImportOutcome ExecuteImportPlan(const Database& db, const ImportPlan& plan, int currentSampleId,
                                const ImportWriter& writer)
{
    ImportOutcome outcome;
    if (!plan.multiSample && currentSampleId <= 0) {
        outcome.message = ImportTexts::noCurrentSample();
        return outcome;
    }
    Transaction transaction(db);
    if (!plan.multiSample) {
        for (const PlannedLine& line : plan.lines) {
            if (writer.addLine(currentSampleId, line))
                ++outcome.linesAdded;
        }
        if (plan.storeResults)
            writer.computeAndStoreResults(currentSampleId);
        outcome.lastSampleId = currentSampleId;
    } else {
        QList<int> createdStations(plan.stationsToCreate.size(), 0);
        for (const PlannedSample& sample : plan.samples) {
            int stationId = sample.existingStationId;
            if (sample.newStationIndex >= 0) {
                int& created = createdStations[sample.newStationIndex];
                if (created == 0) {
                    created = writer.createStation(plan.stationsToCreate[sample.newStationIndex]);
                    ++outcome.stationsCreated;
                }
                stationId = created;
            }
            const int sampleId = writer.createSample(stationId, sample.date);
            ++outcome.samplesCreated;
            for (const PlannedLine& line : sample.lines) {
                if (writer.addLine(sampleId, line))
                    ++outcome.linesAdded;
            }
            writer.computeAndStoreResults(sampleId);
            outcome.lastSampleId = sampleId;
        }
    }
    transaction.commit();
    outcome.written = true;
    return outcome;
}
