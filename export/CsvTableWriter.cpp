/*
 * Writes export rows as CSV to an open file: a header of column titles, then one line per row.
 * Each line is built in a byte buffer and written with its CR LF in one fwrite. The separator
 * choice also sets the decimal mark, comma with point or semicolon with comma, and a row counter
 * can stop the export between rows.
 */
#include "export/TableWriters.h"

#include "export/SpreadsheetText.h"
#include "store/PendingFile.h"

#include <cerrno>
#include <charconv>
#include <string>

namespace {

void AppendField(std::string& line, std::string_view text, char separator)
{
    // A text that a spreadsheet would take for a formula gets its apostrophe first.
    const std::string_view guard = GuardedCellPrefix(text);
    // RFC 4180: a field holding the separator, a quote or a line break goes between
    // quotes, its quotes doubled.
    bool quote = false;
    for (char c : text) {
        if (c == separator || c == '"' || c == '\r' || c == '\n') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        line.append(guard);
        line.append(text);
        return;
    }
    // The guard goes inside the quotes, so the quoted field reads back whole: the text =1,2 in
    // comma mode is written "'=1,2".
    line.push_back('"');
    line.append(guard);
    for (char c : text) {
        if (c == '"')
            line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

void AppendNumber(std::string& line, double value, char decimal)
{
    // The shortest text that reads back as the same number.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // Only the point is replaced, so in semicolon mode 2.5 gives "2,5" and 1e-07 keeps its
    // exponent.
    if (decimal != '.') {
        for (char* p = buffer; p != end; ++p) {
            if (*p == '.')
                *p = decimal;
        }
    }
    line.append(buffer, end);
}

void AppendInteger(std::string& line, qint64 value)
{
    // 24 bytes hold any qint64, whose longest text is 20 characters with its sign.
    char buffer[24];
    line.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

} // namespace

bool WriteCsvTable(ExportRows& rows, std::FILE* file, CsvSeparator separatorChoice, ExportCounter& counter,
                   QString* error)
{
    const char separator = separatorChoice == CsvSeparator::Comma ? ',' : ';';
    const char decimal = separatorChoice == CsvSeparator::Comma ? '.' : ',';
    const QList<ExportColumnInfo>& columns = rows.columns();
    std::string line;
    line.reserve(4096);
    auto flush = [&] {
        // Appending CR LF here ends every line the same way, the header included.
        line.append("\r\n");
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
            *error = FileErrorReason(errno);
            return false;
        }
        line.clear();
        return true;
    };

    for (int c = 0; c < columns.size(); ++c) {
        if (c)
            line.push_back(separator);
        const QByteArray title = columns.at(c).title.toUtf8();
        AppendField(line, std::string_view(title.constData(), size_t(title.size())), separator);
    }
    if (!flush())
        return false;

    while (rows.next()) {
        for (int c = 0; c < columns.size(); ++c) {
            if (c)
                line.push_back(separator);
            const ExportCell cell = rows.cell(c);
            switch (cell.kind) {
            // An empty cell writes nothing, so two separators stand together.
            case CellKind::Empty:
                break;
            case CellKind::Text:
            case CellKind::Date:
                AppendField(line, cell.text, separator);
                break;
            case CellKind::Integer:
                AppendInteger(line, cell.integer);
                break;
            case CellKind::Number:
                AppendNumber(line, cell.number, decimal);
                break;
            }
        }
        if (!flush())
            return false;
        // A stop by the counter returns false with the error text cleared, whereas a failed write
        // fills it in.
        if (!counter.step()) {
            error->clear();
            return false;
        }
    }
    return true;
}
