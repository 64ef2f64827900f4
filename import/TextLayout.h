#pragma once
#include <QString>

// Texts that are tables, but not in a layout the clipboard import reads: read as
// tab-separated lines they would make one sample of hundreds of unknown names.
enum class ForeignLayout {
    None,               // tab-separated (or a plain list): the import reads it
    CommaSeparated,     // a CSV file: cells between commas
    SemicolonSeparated, // a CSV file as spreadsheets with a decimal comma write it
    LongTable,          // one row per site, date or season, taxon and abundance
};

// Recognises a foreign layout from the text's shape alone (no name is looked up):
// - no tab anywhere, and (outside double quotes) the same number of semicolons, or
//   else of commas, on at least four lines in five: a separated file;
// - cut into cells (at tabs, or at the separator found), most lines of three cells or
//   more after the first hold two texts or more and a number, and the first column
//   repeats its values down the lines (sites, regions: at most three distinct values
//   in four lines), where the taxa-in-rows layout has one taxon name per line: a long
//   table. The program's own copy of a lines grid is none of these.
ForeignLayout DetectForeignLayout(const QString& text);

// Why such a text is not imported and what layout is expected; empty for None.
QString ForeignLayoutRefusal(ForeignLayout layout);
