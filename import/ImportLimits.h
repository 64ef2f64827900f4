#pragma once
#include <QString>

// How much one clipboard import takes on. Beyond these a text is refused before
// anything is laid out, so that a stray file or a runaway copy cannot exhaust memory
// or keep the program busy for minutes.
namespace ImportLimits {
constexpr qsizetype MaxTextBytes = 16 * 1024 * 1024; // a file read for import
constexpr int MaxRows = 100000;
constexpr int MaxSamples = 2000; // value columns of one line
// A quantity above this is no count, percentage or density of a real sample; taking
// it would only make the sums of the metrics overflow.
constexpr double MaxQuantity = 1e9;
// Longer cells in the name column are no taxon name; they are not looked up.
constexpr int MaxNameLength = 255;
// The campaign column holds at most this many characters.
constexpr int MaxCampaignLength = 100;
} // namespace ImportLimits

// The bounds one import is held to: a clipboard's are ImportLimits; a table read from a
// file was already bounded by its reader, and a long table of a season's campaign may
// well give thousands of samples.
struct ImportBounds {
    qsizetype maxTextBytes = ImportLimits::MaxTextBytes;
    qsizetype maxRows = ImportLimits::MaxRows;
    qsizetype maxSamples = ImportLimits::MaxSamples;
};

// The bounds of a table read from a file and laid out as a paste.
inline constexpr ImportBounds TableFileImportBounds{256 * 1024 * 1024, 1000000, 100000};

// Why a clipboard text is too large to import (its size, its lines, or the value
// cells of its widest line up to the last one holding text), or an empty string when
// it is within the limits. One pass over the text; nothing is allocated.
QString ImportSizeRefusal(const QString& text, const ImportBounds& bounds = {});
