/*
 * Reads a table file through GDAL and returns it as a header and typed rows. ReadTableFile checks
 * that the file exists, its kind (from the suffix) and its size, then passes it to ReadTextTable
 * or ReadWorkbook. Each of these opens the file with a single driver and hands one layer to
 * ReadLayer, which turns each feature into a row of cells typed by TypedTableCell. For text files
 * the raw bytes are also scanned here, to find the encoding, the separator and the line each
 * record starts on, so rows keep the file's line numbers even when a quoted value spans lines.
 * Failures come back as Spanish messages in Reading.error, not as exceptions.
 */
#include "import/TableFile.h"

#include "import/TextFileEncoding.h"
#include "import/WorkbookMerges.h"

#include <QFile>
#include <QFileInfo>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

enum class FileKind { Text, Xlsx, Ods, Unknown };

// Only the lower-cased suffix decides, so "datos.CSV" is read as text and the contents are never
// inspected to choose a reader.
FileKind KindOfPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("tsv") || suffix == QLatin1String("txt"))
        return FileKind::Text;
    if (suffix == QLatin1String("xlsx"))
        return FileKind::Xlsx;
    if (suffix == QLatin1String("ods"))
        return FileKind::Ods;
    return FileKind::Unknown;
}

// Messages name only the file name, not its folder.
QString Quoted(const QString& path) { return QStringLiteral("«%1»").arg(QFileInfo(path).fileName()); }

void RegisterGdalOnce()
{
    // GDALAllRegister registers every driver; call_once makes concurrent first reads register them
    // only once.
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// GDAL reports through a handler of the thread; the reader keeps its messages quiet
// and turns failures into its own Spanish message.
class QuietGdalErrors {
public:
    // The reset clears any earlier GDAL message, so last() reports only a failure from this
    // object's scope. Declared before the Dataset, the object is destroyed after it, so closing
    // the dataset also happens under the quiet handler.
    QuietGdalErrors() { CPLPushErrorHandler(CPLQuietErrorHandler); CPLErrorReset(); }
    ~QuietGdalErrors() { CPLPopErrorHandler(); }
    QuietGdalErrors(const QuietGdalErrors&) = delete;
    QuietGdalErrors& operator=(const QuietGdalErrors&) = delete;
    static QString last() { return QString::fromUtf8(CPLGetLastErrorMsg()); }
};

// The workbook drivers read their options from the configuration: every row is data
// (the program finds the header itself) and every cell comes as text, a date cell as
// its date, whatever the other cells of its column hold.
class WorkbookReadingOptions {
public:
    // The options are set for the calling thread only, and the destructor unsets them, so they
    // hold just while this object lives around the open and the reading.
    WorkbookReadingOptions()
    {
        for (const auto& [key, value] : settings)
            CPLSetThreadLocalConfigOption(key, value);
    }
    ~WorkbookReadingOptions()
    {
        for (const auto& [key, value] : settings)
            CPLSetThreadLocalConfigOption(key, nullptr);
    }
    WorkbookReadingOptions(const WorkbookReadingOptions&) = delete;
    WorkbookReadingOptions& operator=(const WorkbookReadingOptions&) = delete;

private:
    // With headers disabled, the sheet's first row comes back as a feature and ReadLayer picks the
    // header itself. With string field types, every cell arrives as text, so TypedTableCell types
    // workbook cells the same way as text-file cells.
    static constexpr std::pair<const char*, const char*> settings[] = {{"OGR_XLSX_HEADERS", "DISABLE"},
                                                                       {"OGR_ODS_HEADERS", "DISABLE"},
                                                                       {"OGR_XLSX_FIELD_TYPES", "STRING"},
                                                                       {"OGR_ODS_FIELD_TYPES", "STRING"}};
};

// unique_ptr never calls its deleter on null, so a failed GDALOpenEx needs no close.
struct DatasetCloser {
    void operator()(void* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

Dataset OpenDataset(const QString& path, FileKind kind)
{
    RegisterGdalOnce();
    // Each driver list is null-terminated, as GDALOpenEx expects, and names one driver, so a file
    // is never opened by a driver other than the one its suffix chose.
    const char* xlsx[] = {"XLSX", nullptr};
    const char* ods[] = {"ODS", nullptr};
    const char* csv[] = {"CSV", nullptr};
    // These options make the first line data (ReadLayer finds the header) and keep every field as
    // text. Empty fields stay empty strings; TypedTableCell later types them as Empty.
    const char* csvOptions[] = {"HEADERS=NO", "AUTODETECT_TYPE=NO", "EMPTY_STRING_AS_NULL=NO", nullptr};
    // The "CSV:" prefix makes the CSV driver accept .tsv and .txt paths too.
    const QByteArray name = ((kind == FileKind::Text ? QStringLiteral("CSV:") : QString()) + path).toUtf8();
    return Dataset(GDALOpenEx(name.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                              kind == FileKind::Xlsx ? xlsx : kind == FileKind::Ods ? ods : csv,
                              kind == FileKind::Text ? csvOptions : nullptr, nullptr));
}

// Sheets come in the driver's layer order; ReadWorkbook takes the first when none is asked for.
QStringList LayerNames(void* dataset)
{
    QStringList names;
    const int count = GDALDatasetGetLayerCount(dataset);
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(OGR_L_GetName(GDALDatasetGetLayer(dataset, i)));
    return names;
}

// The separator of a text table, from its first line outside quotes: a tab wherever
// there is one, then the more frequent of semicolon and comma.
QChar SeparatorOfFirstLine(const QByteArray& bytes)
{
    // A quote toggles the state, so a doubled quote inside a quoted value leaves it unchanged. For
    // `"a;b",c` the semicolon is inside quotes, giving 0 semicolons and 1 comma, so a comma. For
    // `a;b;c,d` it is 2 against 1, so a semicolon. A tie, including none of either, gives a comma.
    int tabs = 0, semicolons = 0, commas = 0;
    bool quoted = false;
    for (const char c : bytes) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted)
            tabs += c == '\t', semicolons += c == ';', commas += c == ',';
    }
    // Any tab on the first line wins, whatever the other counts.
    if (tabs > 0)
        return QLatin1Char('\t');
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}

// The line on which each record of a text table starts. Lines without any character
// hold no record (the reader passes over them); a line break inside quotes belongs to
// its record.
std::vector<int> RecordStartLines(const QByteArray& bytes)
{
    // Lines are 1-based. A line break is a newline, or a CR followed by a newline or by the end of
    // the file; a lone CR elsewhere is part of the text.
    std::vector<int> starts;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        if (bytes.at(i) == '\n' || (bytes.at(i) == '\r' && (i + 1 >= n || bytes.at(i + 1) == '\n'))) {
            i += bytes.at(i) == '\r' ? 2 : 1;
            ++line;
            continue;
        }
        // Every newline inside quotes still counts a line, so the next record's start stays on the
        // file's true line.
        starts.push_back(line);
        bool quoted = false;
        for (; i < n; ++i) {
            const char c = bytes.at(i);
            if (c == '"')
                quoted = !quoted;
            else if (c == '\n') {
                ++line;
                if (!quoted) {
                    ++i;
                    break;
                }
            }
        }
    }
    return starts;
}

// Spaces and control characters up to U+0020 and U+FEFF (the byte order mark) are trimmed from
// both ends of each cell.
bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20 || c == QChar(0xFEFF); }

QString TrimmedCellText(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && IsBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && IsBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Empty text is not digits, so "2019//5", which has an empty part, is no date.
bool AllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Four-digit years pass through unchanged.
int FullYear(QStringView digits)
{
    const int year = digits.toInt();
    if (digits.size() != 2)
        return year;
    // A two-digit year falls within fifty years of today.
    const int thisYear = QDate::currentDate().year();
    // The result stays within fifty years of the current year. If the current year ends in 40,
    // "95" first gives that century's 95, which is more than fifty years ahead, so a century is
    // taken off.
    int full = thisYear / 100 * 100 + year;
    if (full > thisYear + 50)
        full -= 100;
    else if (full < thisYear - 50)
        full += 100;
    return full;
}

// yyyy-mm-dd (also with / or .; a time after it is dropped), or dd/mm/yyyy with -, /
// or . between, day first as in Spanish, the year of two or four digits.
QDate DateOfText(const QString& text)
{
    // A space anywhere after the first character cuts off a time. Otherwise a 'T' exactly at index
    // 10 (right after yyyy-mm-dd) does.
    QStringView date = text;
    if (const qsizetype space = text.indexOf(QLatin1Char(' ')); space > 0)
        date = date.left(space);
    else if (const qsizetype t = text.indexOf(QLatin1Char('T')); t == 10)
        date = date.left(t);
    // From 6 characters ("1/2/19") to 10 ("15/02/2019"); anything longer or shorter is not a date.
    if (date.size() < 6 || date.size() > 10)
        return {};
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= date.size(); ++i) {
        if (i == date.size() || date.at(i) == QLatin1Char('-') || date.at(i) == QLatin1Char('/') ||
            date.at(i) == QLatin1Char('.')) {
            parts.append(date.mid(start, i - start));
            start = i + 1;
        }
    }
    if (parts.size() != 3 || !AllDigits(parts[0]) || !AllDigits(parts[1]) || !AllDigits(parts[2]))
        return {};
    // A four-digit first part means year first; otherwise day first. "15.02.19" gives day 15,
    // month 2 and FullYear(19). An impossible day or month gives an invalid QDate, and the caller
    // then tries the text as a number.
    if (parts[0].size() == 4 && parts[1].size() <= 2 && parts[2].size() <= 2)
        return QDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    if (parts[0].size() <= 2 && parts[1].size() <= 2 && (parts[2].size() == 4 || parts[2].size() == 2))
        return QDate(FullYear(parts[2]), parts[1].toInt(), parts[0].toInt());
    return {};
}

// A decimal number with a point or a comma, a sign and an exponent allowed, no
// thousands separators.
std::optional<double> NumberOfText(const QString& text)
{
    // The text must not be empty, because at(0) is read unchecked; TypedTableCell only calls this
    // after its own emptiness check.
    const QChar first = text.at(0);
    if (!first.isDigit() && first != QLatin1Char('-') && first != QLatin1Char('+') && first != QLatin1Char('.') &&
        first != QLatin1Char(','))
        return std::nullopt;
    int separators = 0;
    bool digits = false;
    // Only ASCII digits count, and at most one '.' or ',' is allowed. A sign may only come first
    // or right after e/E, and e/E only after a digit. "-3,5e-2" becomes "-3.5e-2", which is
    // -0.035. "1.234,5" has two separators and is refused, which is how thousands separators are
    // kept out.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128)
            digits = true;
        else if (c == QLatin1Char('.') || c == QLatin1Char(','))
            ++separators;
        else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) &&
                 (i == 0 || text.at(i - 1) == QLatin1Char('e') || text.at(i - 1) == QLatin1Char('E')))
            continue;
        else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && digits)
            continue;
        else
            return std::nullopt;
    }
    if (!digits || separators > 1)
        return std::nullopt;
    QString point = text;
    point.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = point.toDouble(&ok);
    if (!ok || !qIsFinite(value))
        return std::nullopt;
    return value;
}

// A non-empty error makes ReadTableFile drop the table, even a partly filled one.
struct Reading {
    TableFile table;
    QString error;
};

// Reads the features of a layer into rows: the first row that is not empty is the
// header, empty rows are left out, trailing empty cells dropped.
void ReadLayer(void* layer, const std::function<QString(const char*)>& decode, const std::function<int(qint64)>& rowOf,
               Reading& reading)
{
    // Each row's file number comes from the feature id when it is positive, otherwise from the
    // running count, and passes through rowOf. The text reader treats that number as a 1-based
    // record and looks up its start line; the workbook reader keeps it as the sheet row.
    TableFile& table = reading.table;
    OGR_L_ResetReading(layer);
    bool headerSeen = false;
    qint64 index = 0;
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        const int fileRow = rowOf(OGR_F_GetFID(feature) > 0 ? OGR_F_GetFID(feature) : index + 1);
        ++index;
        const int fields = OGR_F_GetFieldCount(feature);
        TableRow row;
        row.fileRow = fileRow;
        int lastFilled = -1;
        row.cells.reserve(fields);
        for (int f = 0; f < fields; ++f) {
            TableCell cell;
            // Unset and null fields stay Empty cells.
            if (OGR_F_IsFieldSetAndNotNull(feature, f))
                cell = TypedTableCell(decode(OGR_F_GetFieldAsString(feature, f)));
            if (!cell.isEmpty())
                lastFilled = f;
            row.cells.append(std::move(cell));
        }
        OGR_F_Destroy(feature);
        // Rows with no filled cell are skipped both before and after the header, so headerRow is
        // the first non-empty row.
        if (lastFilled < 0)
            continue;
        // Trailing empty cells are cut, so rows can be shorter than the header and of different
        // lengths.
        row.cells.resize(lastFilled + 1);
        if (!headerSeen) {
            headerSeen = true;
            table.headerRow = row.fileRow;
            // Header titles are the trimmed texts of the typed cells.
            for (const TableCell& cell : row.cells)
                table.header << cell.text;
            continue;
        }
        // Only rows after the header count toward MaxRows.
        if (table.rows.size() >= TableFileLimits::MaxRows) {
            reading.error = QStringLiteral("%1 tiene más de %2 filas").arg(Quoted(table.path)).arg(TableFileLimits::MaxRows);
            return;
        }
        table.rows.append(std::move(row));
    }
    if (!headerSeen)
        reading.error = QStringLiteral("%1 no tiene ninguna fila con datos").arg(Quoted(table.path)) +
                        (table.sheet.isEmpty() ? QString() : QStringLiteral(" en la hoja «%1»").arg(table.sheet));
}

void ReadTextTable(Reading& reading)
{
    TableFile& table = reading.table;
    QFile file(table.path);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.error = QStringLiteral("no se puede leer %1: %2").arg(Quoted(table.path), file.errorString());
        return;
    }
    // The size was checked against MaxFileBytes before this call, so this normally reads the whole
    // file. These bytes serve encoding detection, the separator and the record start lines, while
    // GDAL reads the file again itself.
    const QByteArray bytes = file.read(TableFileLimits::MaxFileBytes + 1);
    const TextFileEncoding encoding = DetectTextFileEncoding(bytes);
    if (encoding.kind == TextFileEncoding::Kind::Neither) {
        reading.error = QStringLiteral("%1 no es texto en UTF-8 ni en Latin-1: %2").arg(Quoted(table.path), encoding.reason);
        return;
    }
    // A file holding only blanks, or only the byte order mark, has no rows.
    if (bytes.trimmed().isEmpty() || bytes.trimmed() == "\xEF\xBB\xBF") {
        reading.error = QStringLiteral("%1 no tiene ninguna fila con datos").arg(Quoted(table.path));
        return;
    }
    table.encoding = encoding.name;
    table.separator = SeparatorOfFirstLine(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    const std::vector<int> starts = RecordStartLines(bytes);

    const QuietGdalErrors quiet;
    const Dataset dataset = OpenDataset(table.path, FileKind::Text);
    if (!dataset || GDALDatasetGetLayerCount(dataset.get()) < 1) {
        reading.error = QStringLiteral("no se puede leer %1 como tabla: %2").arg(Quoted(table.path), QuietGdalErrors::last());
        return;
    }
    // Every field GDAL returns is decoded from the detected encoding, not assumed to be UTF-8.
    ReadLayer(
        GDALDatasetGetLayer(dataset.get(), 0),
        [kind = encoding.kind](const char* text) { return DecodeTextFileBytes(text, qsizetype(qstrlen(text)), kind); },
        [&starts](qint64 record) { return record >= 1 && record <= qint64(starts.size()) ? starts[size_t(record - 1)] : int(record); },
        reading);
}

void ReadWorkbook(Reading& reading, FileKind kind, const QString& sheet)
{
    TableFile& table = reading.table;
    const QuietGdalErrors quiet;
    const WorkbookReadingOptions options;
    const Dataset dataset = OpenDataset(table.path, kind);
    if (!dataset) {
        reading.error = QStringLiteral("no se puede leer %1 como libro %2: %3")
                            .arg(Quoted(table.path), kind == FileKind::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".ods"),
                                 QuietGdalErrors::last());
        return;
    }
    const QStringList sheets = LayerNames(dataset.get());
    if (sheets.isEmpty()) {
        reading.error = QStringLiteral("%1 no tiene ninguna hoja con datos").arg(Quoted(table.path));
        return;
    }
    // Without a requested sheet, the first is read; an unknown name gets a message listing every
    // sheet.
    const QString chosen = sheet.isEmpty() ? sheets.first() : sheet;
    if (!sheets.contains(chosen)) {
        reading.error = QStringLiteral("la hoja «%1» no existe en %2; hojas: «%3»")
                            .arg(sheet, Quoted(table.path), sheets.join(QStringLiteral("», «")));
        return;
    }
    table.sheet = chosen;
    ReadLayer(
        GDALDatasetGetLayerByName(dataset.get(), chosen.toUtf8().constData()),
        [](const char* text) { return QString::fromUtf8(text); }, [](qint64 fid) { return int(fid); }, reading);
    if (!reading.error.isEmpty())
        return;
    // Merged cells are checked only after the rows were read without error; the first merged range
    // found is named by its top-left cell.
    if (const std::optional<MergedRange> merged = FirstMergedRange(table.path, chosen))
        reading.error = QStringLiteral("celdas combinadas en %1 (%2): solo la primera guarda el valor; separe las "
                                       "celdas y repita el valor en cada una")
                            .arg(table.cellName(merged->row, merged->column), merged->range);
}

// The text is trimmed, case-folded and decomposed, then stripped of combining marks, so "Estación
// " and "ESTACION" both give "estacion".
QString Folded(const QString& text)
{
    const QString decomposed = text.trimmed().toCaseFolded().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out;
}

} // namespace

// Rows can be longer than the header, so the widest row counts too.
int TableFile::columnCount() const
{
    qsizetype count = header.size();
    for (const TableRow& row : rows)
        count = std::max(count, row.cells.size());
    return int(count);
}

int TableFile::columnOf(const QString& title) const
{
    // An exact title wins over a folded one, so of "Río" and "Rio" each finds itself.
    if (const qsizetype exact = header.indexOf(title); exact >= 0)
        return int(exact);
    const QString wanted = Folded(title);
    for (qsizetype i = 0; i < header.size(); ++i)
        if (Folded(header.at(i)) == wanted)
            return int(i);
    return -1;
}

QString TableFile::columnName(int column) const
{
    // header.value gives an empty title past the header, so such a column is named by its letters
    // only.
    const QString title = header.value(column);
    return QStringLiteral("columna %1").arg(SpreadsheetColumnLetters(column)) +
           (title.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(title));
}

QString TableFile::cellName(int fileRow, int column) const
{
    return QStringLiteral("fila %1, ").arg(fileRow) + columnName(column);
}

// A cell is Empty only when nothing is left after trimming.
TableCell TypedTableCell(const QString& text)
{
    TableCell cell;
    cell.text = TrimmedCellText(text);
    if (cell.text.isEmpty())
        return cell;
    cell.kind = TableCell::Kind::Text;
    // Text that cannot start a date or number stays Text without parsing.
    if (!cell.text.at(0).isDigit() && cell.text.at(0) != QLatin1Char('-') && cell.text.at(0) != QLatin1Char('+') &&
        cell.text.at(0) != QLatin1Char('.') && cell.text.at(0) != QLatin1Char(','))
        return cell;
    // Dates are tried before numbers: "15.02.2019" is a date, while "3,5" has only two parts, is
    // no date, and becomes 3.5. "2019" is too short for a date and becomes the number 2019.
    if (const QDate date = DateOfText(cell.text); date.isValid()) {
        cell.kind = TableCell::Kind::Date;
        cell.date = date;
    } else if (const std::optional<double> number = NumberOfText(cell.text)) {
        cell.kind = TableCell::Kind::Number;
        cell.number = *number;
    }
    return cell;
}

// Bijective base 26, with column 0-based. Column 2 gives n=3, so "C". Column 26 gives n=27: first
// (27−1)%26=0, so 'A', then n=(27−1)/26=1, another 'A', so "AA".
QString SpreadsheetColumnLetters(int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// The checks run in order, and a file larger than MaxFileBytes is refused before any byte is read.
TableReadResult ReadTableFile(const QString& path, const TableReadOptions& options)
{
    Reading reading;
    reading.table.path = path;
    const QFileInfo info(path);
    const FileKind kind = KindOfPath(path);
    if (!info.exists())
        reading.error = QStringLiteral("no se encuentra el archivo %1").arg(Quoted(path));
    else if (!info.isFile())
        reading.error = QStringLiteral("%1 no es un archivo").arg(Quoted(path));
    else if (kind == FileKind::Unknown)
        reading.error = QStringLiteral("%1 no es una tabla que se pueda leer: se leen .csv, .tsv, .txt, .xlsx y .ods").arg(Quoted(path));
    else if (info.size() > TableFileLimits::MaxFileBytes)
        reading.error = QStringLiteral("%1 pasa del tamaño máximo (%2 MiB)")
                            .arg(Quoted(path))
                            .arg(TableFileLimits::MaxFileBytes / (1024 * 1024));
    else if (kind == FileKind::Text)
        ReadTextTable(reading);
    else
        ReadWorkbook(reading, kind, options.sheet);
    if (!reading.error.isEmpty())
        return {std::nullopt, reading.error};
    return {std::move(reading.table), QString()};
}

QStringList TableFileSheets(const QString& path, QString* error)
{
    const FileKind kind = KindOfPath(path);
    // Text and unknown files give an empty list without setting error.
    if (kind == FileKind::Text || kind == FileKind::Unknown)
        return {};
    const QuietGdalErrors quiet;
    // The same reading options as ReadWorkbook, so the sheets listed are the ones it would find.
    const WorkbookReadingOptions options;
    const Dataset dataset = OpenDataset(path, kind);
    if (!dataset) {
        if (error)
            *error = QStringLiteral("no se puede leer %1: %2").arg(Quoted(path), QuietGdalErrors::last());
        return {};
    }
    return LayerNames(dataset.get());
}

// The same suffixes KindOfPath accepts.
QString TableFileFilter() { return QStringLiteral("Tablas (*.csv *.tsv *.txt *.xlsx *.ods)"); }
