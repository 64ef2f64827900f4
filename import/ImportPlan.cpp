/*
 * Turns an analysed ImportGrid into an ImportPlan, describes that plan for the user and writes it
 * through an ImportWriter. BuildImportPlan collects the value problems and merges rows that name
 * one taxon within a value column. In the multi-sample layout it also plans one sample per value
 * column, with its station, date and campaign and the stored samples it would repeat.
 * DescribeImportPlan turns the plan into lines of text. ExecuteImportPlan is the step that writes:
 * stations, samples and lines, inside one transaction committed after the last write.
 */
#include "import/ImportPlan.h"

#include "import/ClipboardImport.h"
#include "import/ImportLimits.h"
#include "import/ImportTexts.h"
#include "store/Database.h"
#include "store/DecimalText.h"
#include "store/DateText.h"
#include "store/SampleLineStore.h"
#include "store/SampleStore.h"
#include "store/StationStore.h"
#include "store/TaxonStore.h"

#include <QRegularExpression>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

// plan.lines belongs to the single-sample layout and counts in full; the multi-sample samples add
// their lines only when not skipped, matching what ExecuteImportPlan tries to add.
int ImportPlan::lineCount() const
{
    int count = int(lines.size());
    for (const PlannedSample& s : samples) {
        if (!skips(s))
            count += int(s.lines.size());
    }
    return count;
}

// DescribeImportPlan derives the number of skipped samples from this count.
int ImportPlan::samplesToCreate() const
{
    int count = 0;
    for (const PlannedSample& s : samples) {
        if (!skips(s))
            ++count;
    }
    return count;
}

// The pointers point into samples, so they hold only while samples itself is not changed; a sample
// counts once it matched any stored sample of its station.
QList<const PlannedSample*> ImportPlan::duplicateSamples() const
{
    QList<const PlannedSample*> found;
    for (const PlannedSample& s : samples) {
        if (!s.sameStationAndDate.isEmpty())
            found.append(&s);
    }
    return found;
}

// Empty input gives 0. For {2, 3}: type 0 gives 1, type 1 the highest class 3, any other type the
// sum 5.
double CombineQuantities(const QList<double>& quantities, int quantificationType)
{
    if (quantities.isEmpty())
        return 0;
    switch (quantificationType) {
    case 0: // presence/absence: present once any row has it
        return 1;
    case 1: // an abundance class: the highest one given
        return *std::max_element(quantities.cbegin(), quantities.cend());
    default: // individuals per square metre, percentages: they add up
        return std::accumulate(quantities.cbegin(), quantities.cend(), 0.0);
    }
}

namespace {

// Fifteen significant digits and no group separators, so 1500 is written "1500" and not grouped as
// "1.500" in a Spanish locale.
QString quantityText(double value, const QLocale& locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(value, 'g', 15);
}

} // namespace

// Builds the lines of one value column, one per taxon. A row counts when its status gives a
// positive taxon identifier and its quantity is above zero, and later rows of a taxon already seen
// merge into the first one's line. A merged line gets the combined quantity and the joined pasted
// texts and original names, plus a CombinedLine note when combined is given. When its combined
// quantity exceeds MaxQuantity it is noted but dropped.
QList<PlannedLine> PlanSampleLines(const ImportGrid& grid, int firstRow, int valueColumn, const QLocale& locale,
                                   int quantificationType, QList<CombinedLine>* combined,
                                   const std::function<QString(int)>& taxonName)
{
    QList<PlannedLine> lines;
    QHash<int, qsizetype> lineOf;      // taxon -> its line
    QList<QList<int>> rowsOf;          // by line: the rows that name its taxon
    QList<QList<double>> quantitiesOf; // by line: their quantities
    for (int row = firstRow; row < grid.rowCount(); ++row) {
        // Most cells of a wide table are empty (the taxon is absent from that sample):
        // they are passed over before the status is read.
        const QString value = grid.cell(row, valueColumn);
        if (value.isEmpty())
            continue;
        // Rows whose status gives no positive taxon identifier are not imported.
        const int id = TaxonIdFromStatus(grid.cell(row, ImportGrid::StatusColumn));
        if (id <= 0)
            continue;
        // A quantity read as zero or below gives no line, so a taxon written as 0 in a column adds
        // nothing.
        const double quantity = ReadImportQuantity(value, locale);
        if (quantity <= 0)
            continue;
        // A taxon already planned in this column: the row and its quantity join that line and are
        // combined after the scan. Taxon 12 on rows 5 (quantity 2) and 9 (quantity 3) becomes one
        // line at row 5.
        if (const auto it = lineOf.constFind(id); it != lineOf.constEnd()) {
            rowsOf[*it].append(row);
            quantitiesOf[*it].append(quantity);
            continue;
        }
        // rowsOf and quantitiesOf grow together with lines, so index i of each describes lines[i].
        lineOf.insert(id, lines.size());
        rowsOf.append(QList<int>{row});
        quantitiesOf.append(QList<double>{quantity});
        // Quantity and originalName are the first row's for now; pastedText is filled in by the
        // second loop.
        lines.append({row, id, quantity, grid.originalName(row), QString()});
    }
    // A row with no kept pasted text falls back to its current name cell.
    auto pastedOf = [&grid](int row) {
        const QString pasted = grid.pastedText(row);
        return pasted.isEmpty() ? grid.cell(row, ImportGrid::NameColumn) : pasted;
    };
    QList<qsizetype> beyondRange; // combined lines whose sum no sample can hold
    for (qsizetype i = 0; i < lines.size(); ++i) {
        PlannedLine& line = lines[i];
        const QList<int>& rows = rowsOf[i];
        QStringList pasted;
        QStringList originals;
        for (int row : rows) {
            pasted.append(pastedOf(row));
            // Distinct original names only, in row order, so a name kept on two rows is written
            // once.
            if (!grid.originalName(row).isEmpty() && !originals.contains(grid.originalName(row)))
                originals.append(grid.originalName(row));
        }
        line.pastedText = pasted.join(QStringLiteral(" + "));
        // A taxon named on one row keeps its own quantity and original name and makes no
        // CombinedLine.
        if (rows.size() < 2)
            continue;
        // With rows 5 (2) and 9 (3) this gives 5 for densities or percentages, 3 for abundance
        // classes and 1 for presence/absence.
        line.quantity = CombineQuantities(quantitiesOf[i], quantificationType);
        line.originalName = originals.join(QStringLiteral(" + "));
        // Only the combined sum is checked here; a single cell's quantity is checked by
        // QuantityProblem.
        const bool tooLarge = line.quantity > ImportLimits::MaxQuantity;
        if (tooLarge)
            beyondRange.append(i);
        if (!combined)
            continue;
        CombinedLine c;
        c.gridColumn = valueColumn;
        c.rows = rows;
        c.pastedTexts = pasted;
        c.taxonId = line.taxonId;
        // Without a name lookup, or when it gives no name, the reference name found for the first
        // row is used.
        c.taxonName = taxonName ? taxonName(line.taxonId) : QString();
        if (c.taxonName.isEmpty())
            c.taxonName = grid.cell(rows.first(), ImportGrid::FoundNameColumn).trimmed();
        c.quantity = line.quantity;
        c.text = ImportTexts::combinedLine(pasted, c.taxonName, quantityText(c.quantity, locale));
        if (tooLarge)
            c.text += QStringLiteral(" (") + ImportTexts::quantityOutOfRange() + QStringLiteral(": la línea no se pega)");
        // In the multi-sample layout the note starts with the sample's number: value column 3 is
        // sample 1.
        if (grid.multiSample)
            c.text = ImportTexts::placeOfSample(valueColumn - ImportGrid::FirstValueColumn + 1) + QStringLiteral(": ")
                     + c.text;
        combined->append(c);
    }
    // Removed from the back so the indexes still to remove keep pointing at the same lines.
    for (qsizetype k = beyondRange.size() - 1; k >= 0; --k)
        lines.removeAt(beyondRange[k]);
    return lines;
}

// Blank cells are no problem. A text the locale cannot read is called ambiguous when it is digits,
// one '.' or ',' and exactly three digits ("1.500", ",250"), and otherwise not a number. A
// readable value is checked for range before sign, so a negative value beyond 1e9 is reported as
// out of range.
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

// Only the upper-case letters; callers take the first character and upper-case it first.
bool isVegetationLetter(const QString& letter)
{
    return letter == QLatin1String("P") || letter == QLatin1String("B");
}

// Whether a value column of the multi-sample layout gives any line (and so a sample).
bool columnHasLines(const ImportGrid& grid, int column, const QLocale& locale)
{
    // Returns at the first row that has a taxon identifier and a quantity above zero in this
    // column.
    for (int row = grid.firstDataRow(); row < grid.rowCount(); ++row) {
        if (TaxonIdFromStatus(grid.cell(row, ImportGrid::StatusColumn)) > 0
            && ReadImportQuantity(grid.cell(row, column), locale) > 0)
            return true;
    }
    return false;
}

// Day, month and year of a numeric date ("15/3/23", "4-15-2023"); the first two numbers
// in the order written, the third (the year) empty when missing.
const QRegularExpression& numericDate()
{
    // "15/3/23" gives 15, 3 and 23; "15.3" gives 15 and 3 with the third empty; text after a space
    // at the end is allowed and ignored. The numbers keep their written order, and the caller
    // decides which is day, month or year.
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,4})[./ -](\\d{1,2})(?:[./ -](\\d{1,4}))?( .*)?$"));
    return numeric;
}

// The order of day, month and year in the locale's short format.
QList<QChar> localeDateOrder(const QLocale& locale)
{
    // Each of d, M and y is taken at its first appearance in the format, in either case:
    // "dd/MM/yy" gives d, m, y and "M/d/yy" gives m, d, y.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QList<QChar> order;
    for (QChar c : format) {
        const QChar k = c.toLower();
        if ((k == QLatin1Char('d') || k == QLatin1Char('m') || k == QLatin1Char('y')) && !order.contains(k))
            order.append(k);
    }
    // A format lacking one of the three falls back to day, month, year.
    if (order.size() != 3)
        order = {QLatin1Char('d'), QLatin1Char('m'), QLatin1Char('y')};
    return order;
}

} // namespace

// Gathers each problem with its row and column: the campaign lengths; in the multi-sample layout
// the vegetation and date of each value column; then the quantity cells of each row that has a
// taxon.
QList<ImportProblem> CheckImportValues(const ImportGrid& grid, const QLocale& locale)
{
    QList<ImportProblem> problems;
    const int firstValue = ImportGrid::FirstValueColumn;
    // The single-sample layout has one value column, the first; the multi-sample one checks them
    // all.
    const int lastValue = grid.multiSample ? grid.columnCount() - 1 : firstValue;
    auto place = [&](int row, int column) {
        QString where = ImportTexts::placeOfRow(row);
        if (grid.multiSample)
            where += QStringLiteral(", ") + ImportTexts::placeOfSample(column - firstValue + 1);
        return where + QStringLiteral(": ");
    };
    if (grid.hasCampaignRow) {
        for (int column = firstValue; column <= lastValue; ++column) {
            if (grid.campaign(column).size() > ImportLimits::MaxCampaignLength)
                problems.append({grid.campaignRow(), column, place(grid.campaignRow(), column)
                                     + ImportTexts::campaignTooLong(ImportLimits::MaxCampaignLength)});
        }
    }
    if (grid.multiSample) {
        const DateOrder order = DateOrderOfGrid(grid, locale);
        for (int column = firstValue; column <= lastValue; ++column) {
            // Row 2 is VegetationRow and row 3 DateRow. Any text passes whose first letter,
            // upper-cased, is P or B, which is how BuildImportPlan reads it.
            const QString vegetation = grid.cell(2, column);
            if (!vegetation.isEmpty() && !isVegetationLetter(vegetation.left(1).toUpper()))
                problems.append({2, column, place(2, column) + ImportTexts::badVegetation(vegetation)});
            const QString date = grid.cell(3, column);
            const bool hasCampaign = !grid.campaign(column).isEmpty();
            // Dates are read with the one order chosen for the whole grid, the order
            // BuildImportPlan also uses, so a date accepted here is read the same way there.
            if (!date.trimmed().isEmpty() && !DateFromCell(date, locale, order))
                problems.append({3, column, place(3, column)
                                     + (hasCampaign ? ImportTexts::badDateWithCampaign(date) : ImportTexts::badDate(date))});
            // A sample without a date would be dated today, which no field sheet means;
            // a column that creates no sample needs none, and one with a campaign is
            // placed in time by it.
            else if (date.trimmed().isEmpty() && !hasCampaign && columnHasLines(grid, column, locale))
                problems.append({3, column, place(3, column) + ImportTexts::emptyDate()});
        }
    }
    // Rows without a taxon give no lines, so their cells are not checked.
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

// An ISO date (year first, '-' separated, an optional time after it) is tried first and never
// depends on the order. Other numeric dates take their order from dateOrder or else from the
// locale, and a text that is not numeric is read in the locale's long format. An impossible date,
// such as a month of 13, gives nothing.
std::optional<QDate> DateFromCell(const QString& textIn, const QLocale& locale, DateOrder dateOrder)
{
    const QString text = textIn.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})([ T].*)?$"));
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }

    QList<QChar> order = localeDateOrder(locale);
    if (dateOrder == DateOrder::DayFirst)
        order = {QLatin1Char('d'), QLatin1Char('m'), QLatin1Char('y')};
    else if (dateOrder == DateOrder::MonthFirst)
        order = {QLatin1Char('m'), QLatin1Char('d'), QLatin1Char('y')};

    const QRegularExpressionMatch m = numericDate().match(text);
    if (!m.hasMatch()) {
        const QDate d = locale.toDate(text, QLocale::LongFormat);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    QStringList parts = {m.captured(1), m.captured(2), m.captured(3)};
    const int today = QDate::currentDate().year();
    int day = 0, month = 0, year = 0;
    // "15/3" in day-first order is day 15 of month 3, with the year set to the current one after
    // the loop.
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
            // A year of one or two digits first gets the current century and is then moved by a
            // hundred years when needed, so it lies from 50 years before the current year to 49
            // after it.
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

// Over all date cells with day, month and year whose first number has at most two digits, the
// locale's order is switched only when some number above 12 stands where the locale puts the month
// and none stands where it puts the day. In a day-first locale "4-15-2023" gives MonthFirst.
// Numbers above 12 in both positions, or in neither, keep the locale's order.
DateOrder DateOrderOfGrid(const ImportGrid& grid, const QLocale& locale)
{
    if (!grid.multiSample)
        return DateOrder::Locale;
    const QList<QChar> order = localeDateOrder(locale);
    // Only the orders that put the year last can be mistaken for each other.
    if (order.last() != QLatin1Char('y'))
        return DateOrder::Locale;
    const bool dayFirst = order.first() == QLatin1Char('d');
    bool firstAbove12 = false;
    bool secondAbove12 = false;
    for (int column = ImportGrid::FirstValueColumn; column < grid.columnCount(); ++column) {
        const QString text = grid.cell(3, column).trimmed();
        const QRegularExpressionMatch m = numericDate().match(text);
        // Day and month with a year: a year-first date (2023-04-15) is read as such.
        if (!m.hasMatch() || m.captured(3).isEmpty() || m.captured(1).size() > 2)
            continue;
        firstAbove12 = firstAbove12 || m.captured(1).toInt() > 12;
        secondAbove12 = secondAbove12 || m.captured(2).toInt() > 12;
    }
    if (dayFirst && secondAbove12 && !firstAbove12)
        return DateOrder::MonthFirst;
    if (!dayFirst && firstAbove12 && !secondAbove12)
        return DateOrder::DayFirst;
    return DateOrder::Locale;
}

// Nothing is said when the locale's order is used. The example is the first date read whose day
// and month differ, so that it shows the order; when every date read has equal day and month, the
// last one is shown. The format gets two-digit day and month: "d/M/yy" becomes "dd/MM/yy".
QString DescribeDateReading(const ImportGrid& grid, const QLocale& locale, DateOrder order)
{
    if (order == DateOrder::Locale)
        return {};
    // Day and month in two digits, so that the statement itself reads one way only.
    QString format = DisplayDateFormat(locale);
    static const QRegularExpression day(QStringLiteral("(?<!d)d(?!d)"));
    static const QRegularExpression month(QStringLiteral("(?<!M)M(?!M)"));
    format.replace(day, QStringLiteral("dd")).replace(month, QStringLiteral("MM"));
    QString example;
    QDate read;
    for (int column = ImportGrid::FirstValueColumn; column < grid.columnCount(); ++column) {
        const QString text = grid.cell(3, column).trimmed();
        const std::optional<QDate> date = DateFromCell(text, locale, order);
        if (date && (example.isEmpty() || read.day() == read.month())) {
            example = text;
            read = *date;
            if (read.day() != read.month())
                break;
        }
    }
    if (example.isEmpty())
        return {};
    const QString readText = locale.toString(read, format);
    return order == DateOrder::MonthFirst ? ImportTexts::datesReadMonthFirst(example, readText)
                                          : ImportTexts::datesReadDayFirst(example, readText);
}

namespace {

// The reference name of a taxon as the user knows it (Nombre), for the notes of a plan.
std::function<QString(int)> taxonNames(const Database& db)
{
    // The cache is in a shared_ptr, so every copy of the returned function shares it and each id
    // is read from the store once, a missing taxon's default name included. The function holds a
    // reference to db and must not be called once db is gone.
    auto cache = std::make_shared<QHash<int, QString>>();
    return [&db, cache](int id) {
        if (const auto it = cache->constFind(id); it != cache->constEnd())
            return *it;
        const QString name = TaxonStore(db).byId(id).value_or(Taxon{}).name;
        cache->insert(id, name);
        return name;
    };
}

} // namespace

namespace {

// The samples of the planned sample's (existing) station that it would repeat. A
// sample without a date is known by its campaign alone; a dated one by its date, and
// by its campaign too when both it and the stored sample have one (two campaigns on
// one day are two samplings). Campana compares without regard to case (its collation).
QList<ExistingSample> samplesRepeated(const Database& db, const PlannedSample& sample)
{
    const SampleStore samples(db);
    // The date the sample will have: its own, or the insert rule's today.
    const QList<Sample> stored = sample.dateless()
        ? samples.ofStationInCampaign(sample.existingStationId, sample.campaign)
        : samples.ofStationOnDay(sample.existingStationId, sample.date.value_or(QDate::currentDate()), sample.campaign);
    QList<ExistingSample> found;
    for (const Sample& s : stored)
        found.append({s.id, s.code});
    return found;
}

} // namespace

// Values are checked first in both layouts; the problems found are stored in the plan and do not
// stop it from being built.
ImportPlan BuildImportPlan(const ImportGrid& grid, const Database& db, const QLocale& locale, const ImportTarget& target)
{
    ImportPlan plan;
    plan.multiSample = grid.multiSample;
    plan.problems = CheckImportValues(grid, locale);
    const auto nameOf = taxonNames(db);
    // Single-sample layout: one set of lines for the target's current sample, with that sample's
    // quantification type.
    if (!grid.multiSample) {
        plan.quantificationType = target.quantificationType;
        plan.lines = PlanSampleLines(grid, grid.firstDataRow(), ImportGrid::FirstValueColumn, locale,
                                     plan.quantificationType, &plan.combined, nameOf);
        // The sample's own campaign is never replaced without the user doing it.
        const QString campaign = grid.campaign(ImportGrid::FirstValueColumn).left(ImportLimits::MaxCampaignLength);
        // A pasted campaign is set only when the current sample has none stored. A different
        // stored campaign, compared without regard to case, is kept and noted; an equal one needs
        // nothing.
        if (!campaign.isEmpty()) {
            const QString stored = target.sampleId > 0
                ? SampleStore(db).byId(target.sampleId).value_or(Sample{}).campaign.trimmed()
                : QString();
            if (stored.isEmpty())
                plan.campaign = campaign;
            else if (QString::compare(stored, campaign, Qt::CaseInsensitive) != 0)
                plan.campaignKept = ImportTexts::campaignKept(stored, campaign);
        }
        // With no current sample there are no stored lines to compare with; ExecuteImportPlan
        // refuses such a plan.
        if (target.sampleId <= 0)
            return plan;
        QHash<int, double> stored;
        for (const SampleLine& line : SampleLineStore(db).ofSample(target.sampleId))
            stored.insert(line.taxonId, line.quantity.value_or(0.0));
        // Lines whose taxon the current sample already holds move to alreadyInSample with both
        // quantities and leave lines; i advances only when a line stays. A stored line without a
        // quantity shows as 0.
        for (qsizetype i = 0; i < plan.lines.size();) {
            const PlannedLine& line = plan.lines[i];
            const auto it = stored.constFind(line.taxonId);
            if (it == stored.constEnd()) {
                ++i;
                continue;
            }
            LineAlreadyInSample kept;
            kept.gridRow = line.gridRow;
            kept.taxonId = line.taxonId;
            kept.taxonName = nameOf(line.taxonId);
            kept.storedQuantity = *it;
            kept.pastedQuantity = line.quantity;
            kept.text = ImportTexts::alreadyInSample(kept.taxonName, quantityText(kept.storedQuantity, locale),
                                                     quantityText(kept.pastedQuantity, locale));
            plan.alreadyInSample.append(kept);
            plan.lines.removeAt(i);
        }
        return plan;
    }
    // Multi-sample layout: each new sample gets the target's type for new samples, and all date
    // cells are read with one order found across the grid.
    plan.quantificationType = target.newSampleType;
    const DateOrder dateOrder = DateOrderOfGrid(grid, locale);
    plan.dateReading = DescribeDateReading(grid, locale, dateOrder);
    for (int column = ImportGrid::FirstValueColumn; column < grid.columnCount(); ++column) {
        PlannedSample sample;
        sample.gridColumn = column;
        // Only the first letter counts, upper-cased; anything but P or B, an empty cell included,
        // becomes P.
        sample.vegetation = grid.cell(2, column).left(1).toUpper();
        if (!isVegetationLetter(sample.vegetation))
            sample.vegetation = QStringLiteral("P");
        // A column without a code gets the generic prefix plus its vegetation letter, so code-less
        // columns of one vegetation share one planned station.
        sample.code = grid.cell(1, column);
        if (sample.code.isEmpty())
            sample.code = ImportTexts::genericStationCodePrefix() + sample.vegetation;
        sample.dateText = grid.cell(3, column);
        sample.date = DateFromCell(sample.dateText, locale, dateOrder);
        sample.campaign = grid.campaign(column).left(ImportLimits::MaxCampaignLength);

        // A code already planned for creation by an earlier column reuses that station
        // (case-insensitive), and the database is not asked again.
        for (int i = 0; i < plan.stationsToCreate.size(); ++i) {
            if (QString::compare(plan.stationsToCreate[i].code, sample.code, Qt::CaseInsensitive) == 0) {
                sample.newStationIndex = i;
                break;
            }
        }
        sample.lines = PlanSampleLines(grid, grid.firstDataRow(), column, locale, plan.quantificationType,
                                       &plan.combined, nameOf);
        // A column with no taxon found and no quantity (a stray trailing text, a
        // column of notes) would only make an empty sample and a generic station.
        if (sample.lines.isEmpty()) {
            // An empty column is only listed in the description; it plans no station of its own.
            plan.emptyColumns.append(column);
            continue;
        }
        if (sample.newStationIndex < 0) {
            // Codes compare without regard to case, as a user reads them; when several
            // stations share one, the oldest (lowest identifier) is taken, every time.
            for (int id : StationStore(db).idsWithCode(sample.code)) {
                // stationsWithCode counts every match so the description can say the code is
                // shared; the first id given is kept.
                if (++sample.stationsWithCode == 1)
                    sample.existingStationId = id;
            }
            // No stored station has the code: a new one is planned with a generic name for its
            // vegetation.
            if (sample.existingStationId == 0) {
                plan.stationsToCreate.append(
                    {sample.code, sample.vegetation, ImportTexts::genericStationName(sample.vegetation)});
                sample.newStationIndex = int(plan.stationsToCreate.size()) - 1;
            }
        }
        // Only an existing station can hold samples that this one would repeat.
        if (sample.existingStationId > 0)
            sample.sameStationAndDate = samplesRepeated(db, sample);
        plan.samples.append(sample);
    }
    return plan;
}

// The lines come in a fixed order: the counts, the current sample's campaign or why it was kept,
// the skipped samples, the date reading, one line per sample with its duplicates after it, the
// empty columns, then the merged lines and the lines already in the sample under their headings.
QStringList DescribeImportPlan(const ImportPlan& plan)
{
    QStringList lines;
    lines << ImportTexts::planCounts(plan.samplesToCreate(), int(plan.stationsToCreate.size()), plan.lineCount());
    if (!plan.campaign.isEmpty())
        lines << ImportTexts::planCampaignOfCurrentSample(plan.campaign);
    if (!plan.campaignKept.isEmpty())
        lines << plan.campaignKept;
    if (const int skipped = int(plan.samples.size()) - plan.samplesToCreate(); skipped > 0)
        lines << ImportTexts::planSkipped(skipped);
    if (!plan.dateReading.isEmpty())
        lines << plan.dateReading;
    for (int i = 0; i < plan.samples.size(); ++i) {
        const PlannedSample& s = plan.samples[i];
        const QString where = ImportTexts::placeOfSample(s.gridColumn - ImportGrid::FirstValueColumn + 1);
        if (s.newStationIndex >= 0)
            lines << where + QStringLiteral(": ") + ImportTexts::planNewStation(s.code);
        else
            lines << where + QStringLiteral(": ") + ImportTexts::planExistingStation(s.code, s.existingStationId, s.stationsWithCode);
        // The sample's campaign is added to its line, and when it has no date, a note saying so.
        if (!s.campaign.isEmpty())
            lines.last() += QStringLiteral(", ") + ImportTexts::planSampleCampaign(s.campaign)
                            + (s.dateless() ? QStringLiteral(", ") + ImportTexts::planSampleNoDate() : QString());
        if (!s.sameStationAndDate.isEmpty())
            lines << DescribeDuplicateSample(plan, s);
    }
    for (int column : plan.emptyColumns)
        lines << ImportTexts::placeOfSample(column - ImportGrid::FirstValueColumn + 1) + QStringLiteral(": ")
                + ImportTexts::planEmptyColumn();
    if (!plan.combined.isEmpty()) {
        lines << ImportTexts::combinedHeading();
        for (const CombinedLine& c : plan.combined)
            lines << c.text;
    }
    if (!plan.alreadyInSample.isEmpty()) {
        lines << ImportTexts::alreadyInSampleHeading();
        for (const LineAlreadyInSample& k : plan.alreadyInSample)
            lines << k.text;
    }
    return lines;
}

// Says what the duplicates were matched by: "campaña" when all were dateless, "fecha o campaña"
// for a mix, and "fecha" otherwise, also when there are none.
QString DuplicateBasis(const ImportPlan& plan)
{
    bool byDate = false;
    bool byCampaign = false;
    for (const PlannedSample* sample : plan.duplicateSamples())
        (sample->dateless() ? byCampaign : byDate) = true;
    if (byCampaign && byDate)
        return QStringLiteral("fecha o campaña");
    return byCampaign ? QStringLiteral("campaña") : QStringLiteral("fecha");
}

QString DescribeDuplicateSample(const ImportPlan& plan, const PlannedSample& sample)
{
    QStringList existing;
    for (const ExistingSample& e : sample.sameStationAndDate)
        existing << ImportTexts::existingSample(e.id, e.code);
    return ImportTexts::placeOfSample(sample.gridColumn - ImportGrid::FirstValueColumn + 1) + QStringLiteral(": ")
           + (sample.dateless() ? ImportTexts::planDuplicateByCampaign(existing, plan.skips(sample))
                                : ImportTexts::planDuplicate(existing, plan.skips(sample)));
}

// A single-sample plan needs a current sample and writes nothing without one. Every write goes
// through writer inside one transaction committed at the end, and a line is counted only when
// addLine reports it added.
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
        // setCampaign may be unset in the writer; the campaign is then not written.
        if (!plan.campaign.isEmpty() && writer.setCampaign)
            writer.setCampaign(currentSampleId, plan.campaign);
        // The current sample's results are computed only when the plan asks for it; each created
        // sample always gets them.
        if (plan.storeResults)
            writer.computeAndStoreResults(currentSampleId);
        outcome.lastSampleId = currentSampleId;
    } else {
        // Runs parallel to stationsToCreate and holds 0 until the station is made, then its id.
        // Each planned station is therefore created at the first sample that needs it, and never
        // when all its samples are skipped.
        QList<int> createdStations(plan.stationsToCreate.size(), 0);
        for (const PlannedSample& sample : plan.samples) {
            if (plan.skips(sample)) {
                ++outcome.samplesSkipped;
                continue;
            }
            int stationId = sample.existingStationId;
            if (sample.newStationIndex >= 0) {
                int& created = createdStations[sample.newStationIndex];
                if (created == 0) {
                    created = writer.createStation(plan.stationsToCreate[sample.newStationIndex]);
                    ++outcome.stationsCreated;
                }
                stationId = created;
            }
            // A date that could not be read is passed on empty, with the campaign as planned.
            const int sampleId = writer.createSample(stationId, sample.date, sample.campaign);
            ++outcome.samplesCreated;
            for (const PlannedLine& line : sample.lines) {
                if (writer.addLine(sampleId, line))
                    ++outcome.linesAdded;
            }
            writer.computeAndStoreResults(sampleId);
            // lastSampleId ends as the last sample created.
            outcome.lastSampleId = sampleId;
        }
    }
    // written is set only after the commit.
    transaction.commit();
    outcome.written = true;
    return outcome;
}
