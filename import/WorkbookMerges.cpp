/*
 * Finds the first merged range of a named sheet in an .xlsx or .ods workbook by streaming the XML
 * parts inside the zip through GDAL's /vsizip/ paths. ReadZipMemberXml feeds one member chunk by
 * chunk to a start-element callback that can stop the read. The .xlsx path resolves the sheet to
 * its part through workbook.xml and its relations, then scans mergeCell elements; the .ods path
 * walks content.xml, counting repeated rows and columns to place the first spanned cell.
 */
#include "import/WorkbookMerges.h"

#include "import/TableFile.h"

#include <QByteArray>
#include <QHash>
#include <QXmlStreamReader>

#include <cpl_vsi.h>

#include <functional>

namespace {

// Streams one member of a zip file through an XML reader; the handler returns false
// to stop early. Returns false when the member cannot be opened.
bool ReadZipMemberXml(const QString& zipPath, const QString& member,
                      const std::function<bool(QXmlStreamReader&)>& onStartElement)
{
    const QByteArray name = (QStringLiteral("/vsizip/{") + zipPath + QStringLiteral("}/") + member).toUtf8();
    VSILFILE* file = VSIFOpenL(name.constData(), "rb");
    if (!file)
        return false;
    QXmlStreamReader xml;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    bool more = true;
    // QXmlStreamReader reports a premature end whenever it runs out of data; each time another 64
    // KiB chunk is added and parsing resumes where it stopped. A chunk shorter than the buffer
    // marks the last one, after which a further premature end leaves the loop.
    while (true) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && !onStartElement(xml)) {
                VSIFCloseL(file);
                return true;
            }
        }
        if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !more)
            break;
        const size_t got = VSIFReadL(chunk.data(), 1, size_t(chunk.size()), file);
        more = got == size_t(chunk.size());
        xml.addData(QByteArray(chunk.constData(), qsizetype(got)));
        if (got == 0 && !more)
            break;
    }
    VSIFCloseL(file);
    // True even when the XML is malformed or the handler never stopped the read; only a member
    // that cannot be opened gives false.
    return true;
}

// "AB12" -> row 12, column 27 (0-based: 27).
std::optional<MergedRange> CellOfReference(const QString& range)
{
    const QString first = range.section(QLatin1Char(':'), 0, 0);
    int column = 0;
    int i = 0;
    while (i < first.size() && first.at(i).isLetter()) {
        // Letters are read in base 26 with A = 1: "AB12" gives 1*26 + 2 = 28 for the letters,
        // stored 0-based as 27, and row 12.
        column = column * 26 + (first.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int row = first.mid(i).toInt(&ok);
    // A reference without letters, or without a row number after them, gives nothing.
    if (!ok || column == 0)
        return std::nullopt;
    return MergedRange{row, column - 1, range};
}

// The sheet's part in an .xlsx: workbook.xml names the sheet's relation, the
// relations name its file.
QString XlsxSheetPart(const QString& path, const QString& sheet)
{
    QString relation;
    ReadZipMemberXml(path, QStringLiteral("xl/workbook.xml"), [&](QXmlStreamReader& xml) {
        if (xml.name() != QLatin1String("sheet"))
            return true;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.value(QLatin1String("name")) != sheet)
            return true;
        // The relation id is a namespaced attribute, so it is matched by its local name alone.
        for (const QXmlStreamAttribute& attribute : a)
            if (attribute.name() == QLatin1String("id"))
                relation = attribute.value().toString();
        return false;
    });
    if (relation.isEmpty())
        return {};
    QString target;
    ReadZipMemberXml(path, QStringLiteral("xl/_rels/workbook.xml.rels"), [&](QXmlStreamReader& xml) {
        if (xml.name() == QLatin1String("Relationship") && xml.attributes().value(QLatin1String("Id")) == relation) {
            target = xml.attributes().value(QLatin1String("Target")).toString();
            return false;
        }
        return true;
    });
    // A Target starting with "/" is taken from the zip's root; otherwise it is relative to xl/, so
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return target.isEmpty() ? QString() : QStringLiteral("xl/") + target;
}

std::optional<MergedRange> XlsxMergedRange(const QString& path, const QString& sheet)
{
    const QString part = XlsxSheetPart(path, sheet);
    if (part.isEmpty())
        return std::nullopt;
    std::optional<MergedRange> found;
    ReadZipMemberXml(path, part, [&](QXmlStreamReader& xml) {
        if (xml.name() != QLatin1String("mergeCell"))
            return true;
        found = CellOfReference(xml.attributes().value(QLatin1String("ref")).toString());
        // A ref that does not parse leaves found empty and keeps the scan going to the next
        // mergeCell.
        return !found;
    });
    return found;
}

// An .ods sheet is a table:table element; rows and cells may stand for several
// (number-rows-repeated, number-columns-repeated), which the position counts.
std::optional<MergedRange> OdsMergedRange(const QString& path, const QString& sheet)
{
    std::optional<MergedRange> found;
    bool inSheet = false;
    bool sheetDone = false;
    int row = 0;     // 1-based row of the current table-row
    int nextRow = 1; // the row after it, past its repetitions
    int column = 0;  // 0-based column of the next cell
    auto number = [](const QXmlStreamAttributes& a, QLatin1String name) {
        const int n = a.value(name).toInt();
        return n > 0 ? n : 1;
    };
    ReadZipMemberXml(path, QStringLiteral("content.xml"), [&](QXmlStreamReader& xml) {
        const QStringView name = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        if (name == QLatin1String("table")) {
            if (inSheet)
                sheetDone = true;
            // Only the first table with the sheet's name is read; the next table element after it
            // sets sheetDone, and the callback returns false to end the read.
            inSheet = !sheetDone && a.value(QLatin1String("table:name")) == sheet;
            nextRow = 1;
            return !sheetDone;
        }
        if (!inSheet)
            return true;
        if (name == QLatin1String("table-row")) {
            row = nextRow;
            // A row repeated 3 times that starts at row 2 makes the next row 5; number() turns a
            // missing or non-positive count into 1.
            nextRow = row + number(a, QLatin1String("table:number-rows-repeated"));
            column = 0;
            return true;
        }
        if (name == QLatin1String("table-cell") || name == QLatin1String("covered-table-cell")) {
            const int spanColumns = a.value(QLatin1String("table:number-columns-spanned")).toInt();
            const int spanRows = a.value(QLatin1String("table:number-rows-spanned")).toInt();
            // Covered cells are the ones a span hides: they advance the column count like any cell
            // but never start a range.
            if (name == QLatin1String("table-cell") && (spanColumns > 1 || spanRows > 1)) {
                const int lastColumn = column + std::max(spanColumns, 1) - 1;
                const int lastRow = row + std::max(spanRows, 1) - 1;
                found = MergedRange{row, column,
                                    SpreadsheetColumnLetters(column) + QString::number(row) + QLatin1Char(':') +
                                        SpreadsheetColumnLetters(lastColumn) + QString::number(lastRow)};
                return false;
            }
            column += number(a, QLatin1String("table:number-columns-repeated"));
        }
        return true;
    });
    return found;
}

} // namespace

std::optional<MergedRange> FirstMergedRange(const QString& path, const QString& sheet)
{
    // Any path not ending in .ods, whatever its extension, is read as .xlsx.
    if (path.endsWith(QLatin1String(".ods"), Qt::CaseInsensitive))
        return OdsMergedRange(path, sheet);
    return XlsxMergedRange(path, sheet);
}
