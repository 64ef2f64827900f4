#pragma once
#include <QString>

#include <optional>

// How a number typed into a form's field is read, and what the user is told when it
// is none.
enum class NumberReading {
    Locale,          // the user's locale, as typed anywhere else
    EitherSeparator, // a point or a comma is decimal, grouping never typed (altitudes)
    Latitude,        // decimal degrees or degrees, minutes and seconds, N or S
    Longitude,       // the same, E or W (O)
};

// The number in the text, or nothing when it is none (empty text included).
std::optional<double> ReadTypedNumber(const QString& text, NumberReading reading);

// Why the text was refused, naming the field by the caption the form shows it with.
QString TypedNumberRefusal(const QString& text, const QString& caption, NumberReading reading);
// The same for a number with decimals typed into a field of whole numbers.
QString TypedWholeNumberRefusal(const QString& text, const QString& caption);
