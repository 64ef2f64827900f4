#include "rules/CopySets.h"

#include "export/ClipboardExport.h"
#include "store/StationFields.h"

#include <QStringList>

QString FilterOfRows(const RecordCursor& set, const QList<int>& rows, const QString& filterField)
{
    // The values are the table's integer identifiers, written as numbers.
    QStringList terms;
    for (int row : rows)
        terms << filterField + QLatin1Char('=') + QString::number(set.keyAtPosition(row));
    return terms.join(QStringLiteral(" OR "));
}

namespace {

std::unique_ptr<DataSet> OpenFiltered(std::unique_ptr<DataSet> set, const QString& filter)
{
    set->setReadOnly(true);
    set->setFilter(filter);
    set->setFiltered(true);
    set->open();
    return set;
}

} // namespace

std::unique_ptr<DataSet> OpenStationsToCopy(const StationRecords& stations, const QList<int>& rows)
{
    QString filter = FilterOfRows(stations, rows, QStringLiteral("ID"));
    if (filter.isEmpty())
        filter = QStringLiteral("ID=") + QString::number(stations.record().id);
    // The columns a station record holds, in the table's order.
    QStringList names;
    for (const RecordField<Station>& f : StationRecordFields())
        names << f.info.name;
    auto copy = std::make_unique<DataSet>(stations.database(), stations.source());
    copy->setFieldNames(names);
    return OpenFiltered(std::move(copy), filter);
}

std::unique_ptr<DataSet> OpenSamplesToCopy(const SampleRecords& samples, const QList<int>& rows)
{
    QString filter = FilterOfRows(samples, rows, QStringLiteral("keyIDMuestra"));
    if (filter.isEmpty())
        filter = QStringLiteral("keyIDMuestra=") + QString::number(samples.record().id);
    auto query = std::make_unique<DataSet>(samples.database(), QStringLiteral("Que_Muestra"));
    query->setKeyField(QStringLiteral("keyIDMuestra"));
    return OpenFiltered(std::move(query), filter);
}

namespace {

void LinesGridTexts(const SampleLinesModel& lines, bool withQuantity, const QLocale& locale, QStringList& titles,
                    QList<QStringList>& rows)
{
    titles << lines.headerData(SampleLinesModel::Name, Qt::Horizontal).toString();
    if (withQuantity)
        titles << lines.quantityTitle();
    for (int row = 0; row < lines.count(); ++row) {
        QStringList cells{lines.taxonName(row)};
        if (withQuantity) {
            const std::optional<double> quantity = lines.line(row).quantity;
            cells << (quantity ? FieldValueText(*quantity, FieldType::Double, locale) : QString());
        }
        rows << cells;
    }
}

} // namespace

QString SampleLinesClipboardText(const SampleLinesModel& lines, bool withQuantity, const QLocale& locale)
{
    QStringList titles;
    QList<QStringList> rows;
    LinesGridTexts(lines, withQuantity, locale, titles, rows);
    return LinesGridClipboardText(titles, rows);
}

void CopySampleLinesToClipboard(const SampleLinesModel& lines, bool withQuantity)
{
    QStringList titles;
    QList<QStringList> rows;
    LinesGridTexts(lines, withQuantity, QLocale(), titles, rows);
    CopyLinesGridToClipboard(titles, rows);
}
