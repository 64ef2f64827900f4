#pragma once
#include "report/ReportLayout.h"

#include <QList>

// The sample report's template: every element of its bands with its place and size
// in millimetres from the top left corner of its band, as one table (ReportTemplate.cpp)
// that can be read against the report's design line by line.

// Page: A4 with margins left 20, right 10, top 10, bottom 10; bands are 180 wide.
inline constexpr double MarginLeftMm = 20.0;
inline constexpr double MarginTopMm = 10.0;
inline constexpr double MarginBottomMm = 10.0;
inline constexpr double BandWidthMm = 180.0;

inline constexpr double PageHeaderHeightMm = 15.0;
inline constexpr double MasterBandHeightMm = 134.0;
inline constexpr double ResultsBandHeightMm = 52.6;
// The taxa list inside the master band: its place, and one entry's size in each of
// its two columns.
inline constexpr double TaxaListXMm = 5.0;
inline constexpr double TaxaListYMm = 127.0;
inline constexpr double TaxaEntryHeightMm = 5.0;
inline constexpr double TaxaColumnWidthMm = 82.5;
inline constexpr double TaxaColumnGapMm = 5.0;

enum class ReportBand { PageHeader, Master, TaxaListHeader, TaxaEntry, Results };

// How a field's value is written.
enum class ValueFormat {
    Text,      // as stored
    Integer,   // a whole number
    Decimals2, // thousands grouped, two decimals, the locale's separators
    Decimals7, // likewise with seven decimals
    ShortDate, // the locale's short date with the year in four digits
};

struct TemplateElement {
    ReportBand band;
    LayoutItem::Kind kind;
    double x, y, width, height;
    // Text: a fixed caption when `caption` is not empty (a label names the field it
    // stands over), otherwise the value of `field`. Picture: the field holding it.
    // Artwork: the drawing's name in `caption`.
    const char* caption;
    const char* field;
    TextStyle style;
    ValueFormat format = ValueFormat::Text;
    QColor colour = Qt::transparent; // lines, fills and frames
    double lineWidth = 0;            // millimetres
    bool doubleLine = false;
    const char* role = "";
};

// Every element, band by band, in drawing order.
const QList<TemplateElement>& ReportTemplate();
// The elements of one band.
QList<TemplateElement> TemplateBand(ReportBand band);
