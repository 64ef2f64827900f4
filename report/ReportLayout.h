#pragma once
#include <QColor>
#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A prepared report as plain objects: pages of items placed in millimetres from the
// top left corner of an A4 sheet. The painter draws them onto any paint device and
// the RTF writer turns them into positioned frames, so every output shows the same
// page.

struct TextStyle {
    QString family = QStringLiteral("Arial");
    double points = 10;
    bool bold = false;
    QColor colour = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool operator==(const TextStyle&) const = default;
};

struct LayoutItem {
    enum Kind {
        Text,    // `text` in `rect` with `style`; lines break at '\n' and at words
        Picture, // `picture` (an encoded image, as stored) scaled into `rect`, keeping its proportions
        Line,    // a horizontal line along rect's top edge, `lineWidth` thick
        Fill,    // `rect` filled with `colour`
        Frame,   // the outline of `rect`, `lineWidth` thick
        Artwork, // one of the program's drawn logos (`text` names it) in `rect`
    };
    Kind kind = Text;
    QRectF rect; // millimetres on the sheet
    QString text;
    TextStyle style;
    QByteArray picture;
    bool whiteTransparent = false; // pictures: white pixels let the page show through
    QColor colour;
    double lineWidth = 0; // millimetres
    bool doubleLine = false;
    // Where the item comes from in the template ("label:ID", "value:Codigo",
    // "caption:R_ABI", "taxon", ...), for the tests and the RTF writer.
    QString role;
};

struct LayoutPage {
    QList<LayoutItem> items;
    int sample = -1; // index of the section (sample) the page belongs to
    bool landscape = false; // an A4 sheet turned: 297 wide, 210 high
};

struct ReportLayout {
    QList<LayoutPage> pages;
};

// The sheet: A4 portrait.
inline constexpr double PageWidthMm = 210.0;
inline constexpr double PageHeightMm = 297.0;

// The sheet of a page in millimetres: A4, portrait or turned.
inline QSizeF SheetSizeMm(const LayoutPage& page)
{
    return page.landscape ? QSizeF(PageHeightMm, PageWidthMm) : QSizeF(PageWidthMm, PageHeightMm);
}
