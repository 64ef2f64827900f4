#pragma once
#include <QLocale>
#include <QString>

#include <optional>

// Numbers as people type them in either convention, for the places where one reading
// is safe.

// A number where a point or a comma is the decimal separator and grouping is never
// written (coordinates, altitudes, settings file values): at most one separator, an
// optional sign and exponent. Nothing when the text is no finite number.
std::optional<double> ReadDecimalEitherSeparator(const QString& text);

// A number in the locale (its decimal separator, no grouping); failing that, with the
// other separator when it cannot be grouping: a single one, not followed by exactly
// three digits ("3.5" in a Spanish locale, "3,5" in an English one; "1.500" stays
// unread). Nothing when the text is no finite number.
std::optional<double> ReadLocaleNumber(const QString& text, const QLocale& locale = QLocale());
