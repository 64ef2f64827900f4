#pragma once
#include <QString>

// A text read from the user or the database, fit to be repeated in a message: on one
// line (line breaks and tabs become spaces) and at most `maxChars` characters, a
// longer one cut and ended with "…". A 16 MB station name stays readable this way.
QString ShortText(const QString& text, int maxChars = 80);
