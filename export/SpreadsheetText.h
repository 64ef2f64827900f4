#pragma once
#include <QString>

#include <string>
#include <string_view>

// A text cell that a spreadsheet would read as a formula when it opens a CSV file or
// takes a paste: one beginning with "=", "+", "-", "@", a tab or a carriage return.
// A station named "=HYPERLINK(...)" must arrive as that text, not as a live link, so
// such a cell is written with a leading apostrophe, the mark spreadsheets take for
// "this is text". A text that is a plain number ("-22.48", "+5", "-3,5") is no
// formula and stays as it is.
bool ReadsAsFormula(std::string_view utf8);
bool ReadsAsFormula(const QString& text);

// The text as it must be written into a CSV or pasted cell: guarded when it reads as
// a formula, unchanged otherwise.
std::string_view GuardedCellPrefix(std::string_view utf8); // "'" or ""
QString GuardedCellText(const QString& text);
