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
// The page footer (date of issue, page number) sits right above the bottom margin;
// the bands above it end where it begins.
inline constexpr double PageFooterHeightMm = 5.0;
inline constexpr double PageFooterTopMm = PageHeightMm - MarginBottomMm - PageFooterHeightMm;
inline constexpr double MasterBandHeightMm = 134.0;
inline constexpr double ResultsBandHeightMm = 52.6;
// The taxa list inside the master band: its place, and one entry's size in each of
// its two columns.
inline constexpr double TaxaListXMm = 5.0;
inline constexpr double TaxaListYMm = 127.0;
inline constexpr double TaxaEntryHeightMm = 5.0;
inline constexpr double TaxaColumnWidthMm = 82.5;
inline constexpr double TaxaColumnGapMm = 5.0;

// Unlocated: what the master band prints instead of the coordinates and the map
// pictures for a station that is not located.
// Campaign: the sample's field campaign, printed under its date and author only when
// the sample has one.
enum class ReportBand { PageHeader, Master, Unlocated, Campaign, TaxaListHeader, TaxaEntry, Results, PageFooter };

// How a field's value is written.
enum class ValueFormat {
    Text,      // as stored
    Integer,   // a whole number, as an identifier: no grouping
    Count,     // a count (taxa, scores summed): whole, thousands grouped
    Decimals2, // thousands grouped, two decimals, the locale's separators
    Decimals7, // likewise with seven decimals
    ShortDate, // the locale's short date with the year in four digits
    Quantity,  // a line's quantity: a Count in a presence/absence sample, else Decimals2
};

// The footer's texts: the page number ("Página 2 de 5", the page in %1, the pages of
// the whole report in %2) and the date of issue (the date in %1).
inline constexpr char PageNumberPattern[] = "Página %1 de %2";
inline constexpr char IssueDatePattern[] = "Fecha de emisión: %1";
// What the station's coordinates and map pictures give way to when it is not located.
inline constexpr char NoCoordinatesText[] = "sin coordenadas";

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
    // Printed only for a located station: its coordinates and map pictures.
    bool locatedOnly = false;
};

// Every element, band by band, in drawing order.
const QList<TemplateElement>& ReportTemplate();
// The elements of one band.
QList<TemplateElement> TemplateBand(ReportBand band);
