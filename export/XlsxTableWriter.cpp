#include "export/TableWriters.h"

#include "store/PendingFile.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <vector>

namespace {

// Largest text the library writes into a cell: 32 767 bytes of UTF-8 (the format's
// own limit counts characters, the library counts bytes).
constexpr size_t CellTextMax = 32767;
// Column widths in characters: never narrower than a short number, never so wide
// that one long remark pushes the rest off screen.
constexpr int MinWidth = 6;
constexpr int MaxWidth = 50;

int CharacterCount(std::string_view text)
{
    int n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The width the longest line of a text takes.
int TextWidth(std::string_view text)
{
    int widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, CharacterCount(text.substr(start, end - start)));
        start = end + 1;
    }
    return widest;
}

int NumberWidth(double value)
{
    char buffer[32];
    // A cell in the general format shows at most 11 characters of a number.
    return std::min(11, int(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer));
}

// Texts a cell cannot hold as they are: control characters other than tab and line
// breaks (XML cannot carry them), and carriage returns (a cell breaks lines with a
// line feed alone; the format would otherwise keep the CR as an escape code).
bool NeedsCleaning(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x20 && c != '\t' && c != '\n'; });
}

// CR LF and a lone CR become LF; other control characters become spaces.
void CleanText(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if ((unsigned char)c < 0x20 && c != '\t' && c != '\n') {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
}

class SheetWriter {
public:
    SheetWriter(lxw_worksheet* sheet, lxw_format* header, lxw_format* date, QStringList* notes)
        : sheet(sheet), header(header), date(date), notes(notes)
    {
    }

    bool write(ExportRows& rows, const QString& sheetName, ExportCounter& counter, QString* error)
    {
        const QList<ExportColumnInfo>& columns = rows.columns();
        widths.assign(size_t(columns.size()), MinWidth);
        for (int c = 0; c < columns.size(); ++c) {
            const QByteArray title = columns.at(c).title.toUtf8();
            if (!check(worksheet_write_string(sheet, 0, lxw_col_t(c), title.constData(), header), error))
                return false;
            // Room for the filter button beside the title.
            widths[size_t(c)] = std::max(MinWidth, CharacterCount(title.toStdString()) + 3);
        }
        lxw_row_t row = 0;
        std::string scratch;
        int cutTexts = 0;
        while (rows.next()) {
            ++row;
            for (int c = 0; c < columns.size(); ++c) {
                const ExportCell cell = rows.cell(c);
                const auto col = lxw_col_t(c);
                int width = 0;
                lxw_error rc = LXW_NO_ERROR;
                switch (cell.kind) {
                case CellKind::Empty:
                    continue; // never computed, never stored: an empty cell, not 0
                case CellKind::Text: {
                    // Stored texts end with a zero byte, as the library wants them.
                    std::string_view text = cell.text;
                    const char* zeroEnded = text.data();
                    if (text.size() > CellTextMax || NeedsCleaning(text)) {
                        CleanText(text, scratch);
                        if (scratch.size() > CellTextMax) {
                            size_t cut = CellTextMax;
                            while (cut > 0 && (static_cast<unsigned char>(scratch[cut]) & 0xC0) == 0x80)
                                --cut;
                            scratch.resize(cut);
                            ++cutTexts;
                        }
                        text = scratch;
                        zeroEnded = scratch.c_str();
                    }
                    rc = worksheet_write_string(sheet, row, col, zeroEnded, nullptr);
                    width = TextWidth(text);
                    break;
                }
                case CellKind::Integer:
                    rc = worksheet_write_number(sheet, row, col, double(cell.integer), nullptr);
                    width = NumberWidth(double(cell.integer));
                    break;
                case CellKind::Number:
                    rc = worksheet_write_number(sheet, row, col, cell.number, nullptr);
                    width = NumberWidth(cell.number);
                    break;
                case CellKind::Date: {
                    lxw_datetime dt{cell.year, cell.month, cell.day, 0, 0, 0};
                    rc = worksheet_write_datetime(sheet, row, col, &dt, date);
                    width = 10;
                    break;
                }
                }
                if (!check(rc, error))
                    return false;
                int& w = widths[size_t(c)];
                w = std::max(w, std::min(MaxWidth, width + 1));
            }
            if (!counter.step()) {
                error->clear();
                return false;
            }
        }
        // The library does not look at the writes into its scratch file: a full disk
        // there would lose rows without a word. The stream's error flag tells.
        if (FILE* scratchFile = sheet->optimize_tmpfile) {
            errno = 0;
            if (std::fflush(scratchFile) != 0 || std::ferror(scratchFile)) {
                *error = errno ? FileErrorReason(errno) : QStringLiteral("no se pudo escribir el archivo auxiliar");
                return false;
            }
        }
        for (int c = 0; c < columns.size(); ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[size_t(c)], nullptr);
        worksheet_freeze_panes(sheet, 1, 0);
        worksheet_autofilter(sheet, 0, 0, row, lxw_col_t(columns.size() - 1));
        if (cutTexts)
            notes->append(QStringLiteral("%1: %2 textos recortados al largo máximo de una celda (32 767 bytes)")
                              .arg(sheetName)
                              .arg(cutTexts));
        return true;
    }

private:
    static bool check(lxw_error rc, QString* error)
    {
        if (rc == LXW_NO_ERROR)
            return true;
        *error = rc == LXW_ERROR_CREATING_TMPFILE ? FileErrorReason(errno) : QString::fromUtf8(lxw_strerror(rc));
        return false;
    }

    lxw_worksheet* sheet;
    lxw_format* header;
    lxw_format* date;
    QStringList* notes;
    std::vector<int> widths;
};

} // namespace

bool WriteXlsxWorkbook(ExportRows& results, ExportRows* lines, const QString& path, const QString& scratchFolder,
                       ExportCounter& counter, QString* error, QStringList* notes)
{
    const QByteArray file = QFile::encodeName(path);
    QByteArray scratch = QFile::encodeName(scratchFolder);
    // Rows go to scratch files as they are written (rows in order, one after
    // another), so memory stays flat however many there are. The scratch files sit
    // beside the target rather than in a temporary folder that may live in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = scratch.data();
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) {
        *error = FileErrorReason(errno ? errno : ENOMEM);
        return false;
    }
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bottom(header, LXW_BORDER_THIN);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");

    bool ok = true;
    const QString resultsName = QStringLiteral("Resultados");
    const QString linesName = QStringLiteral("Líneas");
    lxw_worksheet* resultsSheet = workbook_add_worksheet(book, resultsName.toUtf8().constData());
    lxw_worksheet* linesSheet = lines ? workbook_add_worksheet(book, linesName.toUtf8().constData()) : nullptr;
    if (!resultsSheet || (lines && !linesSheet)) {
        *error = FileErrorReason(errno ? errno : ENOMEM);
        ok = false;
    }
    if (ok)
        ok = SheetWriter(resultsSheet, header, date, notes).write(results, resultsName, counter, error);
    if (ok && lines)
        ok = SheetWriter(linesSheet, header, date, notes).write(*lines, linesName, counter, error);
    if (!ok) {
        // Nothing more is written; the half-built file is removed by the caller.
        lxw_workbook_free(book);
        return false;
    }
    errno = 0;
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        const int err = errno;
        if (err == ENOSPC || err == EDQUOT || err == EFBIG || err == EACCES || err == ENOENT || err == EROFS)
            *error = FileErrorReason(err);
        else
            *error = QString::fromUtf8(lxw_strerror(rc)) + (err ? QStringLiteral(" (%1)").arg(FileErrorReason(err)) : QString());
        return false;
    }
    return true;
}
