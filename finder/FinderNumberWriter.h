#pragma once
#include <QLocale>
#include <QString>

// How the finder writes a real number: as the locale writes it with 15 significant
// digits ('g', no group separators). The locale rounds the exact value to 15 digits,
// halves away from zero, then drops the trailing zeros and writes no exponent when the
// decimal exponent is between -4 and 14. Such texts are written here digit by digit,
// from the shortest digits that read back as the number (see plainText); numbers
// with an exponent, the few whose rounding the shortest digits leave open, and
// locales whose digits, signs or decimal point are not plain ASCII, are left to the
// locale.
class FinderNumberWriter {
public:
    // The longest text written digit by digit: a sign, "0.000" and 15 digits.
    static constexpr int MaxPlainSize = 24;

    explicit FinderNumberWriter(const QLocale& locale);

    // Whether numbers are written digit by digit in this locale at all.
    bool isPlain() const { return plain; }
    // The decimal point of the plain texts.
    char decimalPoint() const { return point; }

    // Writes the text of a finite number into `out` when it is written digit by digit
    // (ASCII digits, "-" and the decimal point): its size, or -1 when only the locale
    // can write it.
    int plainText(double number, char* out) const;
    // The text of any number (infinities and not-a-number as QVariant writes them).
    QString text(double number) const;

private:
    static bool shortestDigits(double number, char (&digits)[17], int& count, int& exponent);
    static bool roundedDigits(double number, char (&digits)[17], int& count, int& exponent);

    QLocale locale;
    bool plain = false;
    char point = '.';
};
