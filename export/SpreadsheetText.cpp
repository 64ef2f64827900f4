/*
 * Decides whether a text cell would be read as a formula and supplies the apostrophe guard for it.
 * A leading "=", "@", tab or carriage return always counts; "+" or "-" counts unless the whole
 * text is a plain number.
 */
#include "export/SpreadsheetText.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A sign, digits with at most one decimal mark (point or comma), and an optional
// exponent: what a spreadsheet reads as a number, never as a formula.
bool IsPlainNumber(std::string_view t)
{
    // "-3,5" passes: sign, digit, one comma, digit. "-1.2.3" stops at the second "." and fails the
    // end check; "+." has no digits.
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    size_t digits = 0;
    bool mark = false;
    for (; i < t.size(); ++i) {
        if (IsDigit(t[i])) {
            ++digits;
        } else if ((t[i] == '.' || t[i] == ',') && !mark) {
            mark = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    // An exponent needs at least one digit: "-1e5" is a number, "-1e" is not.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        size_t exponent = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i)
            ++exponent;
        if (exponent == 0)
            return false;
    }
    // Any leftover character makes it no number, so "-5 " is guarded.
    return i == t.size();
}

} // namespace

bool ReadsAsFormula(std::string_view t)
{
    if (t.empty())
        return false;
    switch (t.front()) {
    case '=':
    case '@':
    case '\t':
    case '\r':
        return true;
    case '+':
    case '-':
        return !IsPlainNumber(t);
    default:
        return false;
    }
}

bool ReadsAsFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    // A quick test on the first character spares the UTF-8 conversion for most cells; this list
    // must match the switch above.
    if (first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-') && first != QLatin1Char('@')
        && first != QLatin1Char('\t') && first != QLatin1Char('\r'))
        return false;
    const QByteArray utf8 = text.toUtf8();
    return ReadsAsFormula(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::string_view GuardedCellPrefix(std::string_view utf8)
{
    // Both results are views of literals, so they stay valid after the call.
    return ReadsAsFormula(utf8) ? std::string_view("'") : std::string_view();
}

QString GuardedCellText(const QString& text)
{
    return ReadsAsFormula(text) ? QLatin1Char('\'') + text : text;
}
