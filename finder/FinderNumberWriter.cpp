#include "finder/FinderNumberWriter.h"

#include <QVariant>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Keeps the first 15 of the digits, one unit of the 15th added when `up` (carrying,
// and moving the exponent when all were nines), without the trailing zeros.
void KeepFifteen(char (&digits)[17], int& count, int& exponent, bool up)
{
    if (up) {
        int i = 14;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    }
    count = 15;
    while (count > 1 && digits[count - 1] == '0')
        --count;
}

} // namespace

FinderNumberWriter::FinderNumberWriter(const QLocale& numbers)
    : locale(numbers)
{
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString decimal = locale.decimalPoint();
    plain = locale.zeroDigit() == QLatin1String("0") && locale.negativeSign() == QLatin1String("-")
        && decimal.size() == 1 && decimal.at(0).unicode() < 0x80;
    point = plain ? char(decimal.at(0).unicode()) : '.';
}

QString FinderNumberWriter::text(double number) const
{
    if (!std::isfinite(number))
        return QVariant(number).toString();
    char digits[MaxPlainSize];
    const int size = plainText(number, digits);
    return size >= 0 ? QString::fromLatin1(digits, size) : locale.toString(number, 'g', 15);
}

int FinderNumberWriter::plainText(double number, char* out) const
{
    if (!plain || !std::isfinite(number))
        return -1;
    if (number == 0) { // -0 too
        out[0] = '0';
        return 1;
    }
    char digits[17];
    int count = 0;
    int exponent = 0;
    if (!shortestDigits(number, digits, count, exponent) && !roundedDigits(number, digits, count, exponent))
        return -1;
    if (exponent < -4 || exponent > 14)
        return -1;
    char* at = out;
    if (number < 0)
        *at++ = '-';
    if (exponent < 0) {
        *at++ = '0';
        *at++ = point;
        for (int i = -1; i > exponent; --i)
            *at++ = '0';
        std::memcpy(at, digits, size_t(count));
        return int(at - out) + count;
    }
    const int whole = exponent + 1;
    for (int i = 0; i < whole; ++i)
        *at++ = i < count ? digits[i] : '0';
    if (count > whole) {
        *at++ = point;
        std::memcpy(at, digits + whole, size_t(count - whole));
        at += count - whole;
    }
    return int(at - out);
}

// The locale's 15 digits from the shortest digits that read back as the number.
// Rounding those to 15 digits gives what rounding the exact value gives unless a
// half of the 15th digit lies between the two. Such a half has 16 digits; had it
// been in the span of decimals that read back as the number, it would be at most
// as long as the shortest digits and nearer the number than them, so they would be
// it. Hence only shortest digits that are themselves a half (16 digits ending in
// 5) leave the rounding open; those go the long way. At most 15 shortest digits
// are already the locale's. Finding them costs a fraction of rounding to 17.
bool FinderNumberWriter::shortestDigits(double number, char (&digits)[17], int& count, int& exponent)
{
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number), std::chars_format::scientific);
    if (written.ec != std::errc())
        return false;
    // d[.ddd]e±XX, at most 17 digits
    const char* e = static_cast<const char*>(std::memchr(buffer, 'e', size_t(written.ptr - buffer)));
    if (!e || e - buffer > 18 || e + 3 > written.ptr)
        return false;
    digits[0] = buffer[0];
    count = 1;
    if (e > buffer + 2) {
        std::memcpy(digits + 1, buffer + 2, size_t(e - buffer - 2));
        count = int(e - buffer) - 1;
    }
    exponent = 0;
    for (const char* p = e + 2; p < written.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (e[1] == '-')
        exponent = -exponent;
    if (count <= 15)
        return true;
    // No trailing zeros: a 17th digit is not 0.
    if (count == 16 && digits[15] == '5')
        return false;
    KeepFifteen(digits, count, exponent, digits[15] > '5' || (digits[15] == '5' && count == 17));
    return true;
}

// The digits rounded to 15 from the number written correctly rounded to 17.
bool FinderNumberWriter::roundedDigits(double number, char (&digits)[17], int& count, int& exponent)
{
    char buffer[64];
    const auto written
        = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number), std::chars_format::scientific, 16);
    if (written.ec != std::errc() || written.ptr - buffer < 22)
        return false;
    // d.dddddddddddddddde±XX
    digits[0] = buffer[0];
    std::memcpy(digits + 1, buffer + 2, 16);
    const char* e = buffer + 18;
    if (*e != 'e' || std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent).ec != std::errc())
        return false;
    const int tail = (digits[15] - '0') * 10 + (digits[16] - '0');
    if (tail == 50)
        return false;
    KeepFifteen(digits, count, exponent, tail > 50);
    return true;
}
