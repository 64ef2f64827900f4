#pragma once
#include <QString>

#include <optional>

// Coordinates as people copy them from GPS units, maps and field notebooks: decimal
// degrees (-22.4811, either decimal separator), or degrees with minutes and seconds,
// or with decimal minutes (22°28'52"S, 22 28,87 S, S 22°28.87', -65°12'W). Prime
// marks may be typed as ' " or as the typographic ′ ″ ’ ”, the degree sign as ° or º.
//
// South and west are negative. A hemisphere letter may stand before or after the
// number (N or S for a latitude; E, W or O, oeste, for a longitude); a sign may be
// given as well only when it agrees with the letter ("-22 28 S"): a sign and a letter
// that contradict each other ("-22 28 N") are refused rather than guessed. Minutes and
// seconds must be below 60, only the last part may have decimals, and the result must
// lie within -90..90 (latitude) or -180..180 (longitude).
//
// Nothing when the text is no coordinate of that axis.
std::optional<double> ReadLatitude(const QString& text);
std::optional<double> ReadLongitude(const QString& text);
