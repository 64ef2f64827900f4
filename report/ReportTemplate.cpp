/*
 * Builds the sample report's template as one list of elements, each with its band, kind, place and
 * size in millimetres from its band's top left corner, style, value format and role. Small tables
 * of rows (page header, section titles, fields, map pictures, taxa list header, results) are
 * expanded by build() into one or more elements per row, with single elements appended between
 * them. The list is built once, on the first call of ReportTemplate(), and kept in a
 * function-local static. TemplateBand copies out one band's elements in the same order.
 */
#include "report/ReportTemplate.h"

namespace {

// Widths of the design's lines are in screen pixels (96 to the inch).
constexpr double px = 25.4 / 96.0;

// Colours shared by the tables below: teal header texts, grey labels and frames, silver rules
// under labels and in the footer, light grey behind the taxa list header.
const QColor teal(0, 128, 128);
const QColor grey(128, 128, 128);
const QColor silver(192, 192, 192);
const QColor lightGrey(224, 224, 224);

constexpr Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment topRight = Qt::AlignRight | Qt::AlignTop;
constexpr Qt::Alignment middleLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment middleRight = Qt::AlignRight | Qt::AlignVCenter;

// Fills TextStyle in its field order (family, points, bold, colour, alignment); the family goes
// through Latin-1, so family names here must be plain ASCII.
TextStyle style(double points, bool bold, QColor colour, Qt::Alignment alignment, const char* family = "Arial")
{
    return TextStyle{QString::fromLatin1(family), points, bold, colour, alignment};
}

// 1. Page header, 15 high, on every page.
struct HeaderRow {
    // For an Artwork row `content` names the drawing and `family` is unused; for a Text row
    // `content` is the caption and `family` its font.
    LayoutItem::Kind kind;
    double x, y, width, height;
    const char* content;
    const char* family;
};
// The header line at headerLineY 13 lies inside the band's 15 mm height.
const HeaderRow pageHeader[] = {
    {LayoutItem::Artwork, 1.9, 1.2, 43.4, 10.0, "logo", ""},
    {LayoutItem::Text, 46.7, 2.5, 35.3, 8.0, "Calidad ecológica de\nríos altoandinos", "Arial"},
    {LayoutItem::Artwork, 115.1, 1.9, 16.1, 8.3, "emblem", ""},
    {LayoutItem::Text, 132.3, 2.1, 44.8, 8.0, "Proyecto HIDROVAL\nEvaluación de ríos", "Tahoma"},
};
constexpr double headerLineY = 13.0, headerLineLength = 178.0, headerLineWidth = 1.5 * px;

// 2. Master band, 134 high: section titles, then each field's label (Arial 8 grey,
// 3.5 high, a silver line under it) above its value (Arial 10 black, 5 high).
struct TitleRow {
    double x, y, width;
    const char* caption;
    // The y of the rule drawn under the title, in the master band.
    double lineY;
};
const TitleRow masterTitles[] = {
    {0.1, 0.7, 48, " DATOS DE LA ESTACIÓN", 5.8},
    {0.0, 97.7, 45, " DATOS DE LA MUESTRA", 102.6},
};
// The title rule is 2 px ≈ 0.53 mm thick, drawn as a single stroke.
constexpr double titleHeight = 5.0, titleLineLength = 177.0, titleLineWidth = 2 * px;

// One field: a label over its value. `field` is stored in both the label and the value element;
// only the value is written with `format` and `alignment`.
struct FieldRow {
    const char* label;
    double labelX, labelY, labelWidth;
    const char* field;
    double valueX, valueY, valueWidth;
    Qt::Alignment alignment;
    ValueFormat format;
    bool locatedOnly = false;
};
// For the first row the label box is 6.0 to 22.0 across at y 9.0; its silver line falls at 9.0 +
// 3.5 = 12.5, and the value box starts just below it at 12.6. Only LONGITUD and LATITUD are marked
// locatedOnly; ALTITUD prints for any station.
const FieldRow masterFields[] = {
    {"ID", 6.0, 9.0, 16, "IDEstacion", 5.7, 12.6, 16, topRight, ValueFormat::Integer},
    {"CÓDIGO", 26.1, 9.0, 19, "Codigo", 25.9, 12.6, 19, topLeft, ValueFormat::Text},
    {"NOMBRE", 49.0, 9.0, 81, "Nombre", 48.7, 12.6, 82, topLeft, ValueFormat::Text},
    {"LONGITUD", 146.3, 8.0, 28, "CoordX", 146.0, 11.6, 28, topRight, ValueFormat::Decimals7, true},
    {"PAÍS", 6.3, 19.9, 39, "Pais", 6.0, 23.6, 39, topLeft, ValueFormat::Text},
    {"PROVINCIA/DEPART.", 49.3, 19.9, 39, "Provincia", 49.0, 23.6, 39, topLeft, ValueFormat::Text},
    {"LOCALIDAD", 91.7, 19.9, 39, "Localidad", 91.5, 23.6, 39, topLeft, ValueFormat::Text},
    {"LATITUD", 146.3, 19.5, 28, "CoordY", 146.0, 23.1, 28, topRight, ValueFormat::Decimals7, true},
    {"CUENCA", 6.3, 30.9, 39, "Cuenca", 6.0, 34.5, 39, topLeft, ValueFormat::Text},
    {"RÍO", 49.3, 30.9, 39, "Rio", 49.0, 34.5, 39, topLeft, ValueFormat::Text},
    {"FORMACIÓN VEGETAL", 91.8, 30.9, 39, "TipoFormVegetalDescripcion", 91.5, 34.5, 39, topLeft, ValueFormat::Text},
    {"ALTITUD", 146.3, 30.8, 28, "Altitud", 146.0, 34.4, 28, topRight, ValueFormat::Decimals2},
    {"ID", 6.3, 104.7, 16, "keyIDMuestra", 6.0, 108.3, 16, topRight, ValueFormat::Integer},
    {"CÓDIGO", 25.9, 104.7, 36, "CodMuestra", 25.6, 108.3, 36, topLeft, ValueFormat::Text},
    {"FECHA", 64.8, 104.7, 19, "Fecha", 64.6, 108.3, 19, topLeft, ValueFormat::ShortDate},
    {"AUTOR", 86.8, 104.7, 19, "Autor", 86.6, 108.3, 19, topLeft, ValueFormat::Text},
    {"DATOS", 108.8, 104.7, 25, "TipoCuantificacionDescripcion", 108.6, 108.3, 25, topLeft, ValueFormat::Text},
    {"OBSERVACIONES", 137.3, 104.7, 39, "Tbl_Muestra.Observaciones", 137.0, 108.3, 39, topLeft, ValueFormat::Text},
};
constexpr double labelHeight = 3.5, valueHeight = 5.0;
// The sample's campaign, when it has one: under the date and the author.
constexpr double campaignY = 114.3, campaignLabelX = 64.8, campaignLabelWidth = 17.0, campaignValueX = 82.0,
                 campaignValueWidth = 54.0;

// The station's three map pictures in grey frames; a station that is not located
// has no place to show, so "sin coordenadas" stands across the row instead.
struct PictureRow {
    // One map picture: the field that holds it and its box, which is also the box of its grey
    // frame.
    const char* field;
    double x, y, width, height;
};
const PictureRow masterPictures[] = {
    {"ImgMapaSituacion", 7.0, 43.0, 50, 50},
    {"ImgMapaEmplazamiento", 65.0, 43.0, 50, 50},
    {"ImgOrtoEmplazamiento", 122.0, 43.0, 50, 50},
};
// The unlocated text spans x 7 to 172, the same stretch as the three 50 mm map boxes (7–57,
// 65–115, 122–172), and has their height.
constexpr double unlocatedX = 7.0, unlocatedY = 43.0, unlocatedWidth = 165.0, unlocatedHeight = 50.0;

// The header of the taxa list: Arial 10 bold on light grey, 5 high.
struct ListHeaderRow {
    const char* caption;
    double x, y, width;
    Qt::Alignment alignment;
};
// Two columns of name and value; the left one starts at 5, which matches TaxaListXMm.
const ListHeaderRow taxaListHeader[] = {
    {"NOMBRE", 5.0, 120.8, 57, middleLeft},
    {"VALOR", 64.0, 120.8, 22, middleRight},
    {"NOMBRE", 93.6, 120.6, 57, middleLeft},
    {"VALOR", 152.6, 120.6, 22, middleRight},
};

// 3. Results band, 52.6 high: caption and value pairs in three columns, all
// vertically centred in boxes 5 high; values right-aligned with 2 decimals, the
// counts (richness, intolerant and EPT taxa, the summed ABI scores) whole.
constexpr double resultsTitleX = 0, resultsTitleY = 3.8, resultsTitleWidth = 26, resultsLineY = 8.9;
// `format` defaults to Decimals2, so only the rows written whole name a format; captions are 9 pt
// except Abundancia at 10.
struct ResultRow {
    const char* caption;
    double captionX, captionY, captionWidth;
    const char* field;
    double valueX, valueY;
    double captionPoints;
    ValueFormat format = ValueFormat::Decimals2;
};
constexpr double resultValueWidth = 16, resultBoxHeight = 5;
// For Abundancia, the caption box runs from x 4 to 4 + 35 = 39, where its 16 mm value box starts
// and runs to 55.
const ResultRow results[] = {
    {"Abundancia", 4.0, 10.0, 35, "R_Abundancia", 39.0, 10.0, 10},
    {"Riqueza (S)", 4.0, 16.0, 35, "R_Riqueza_S", 39.0, 16.0, 9, ValueFormat::Count},
    {"Colectores (% ind.)", 4.0, 22.0, 35, "R_Colectores", 39.0, 22.0, 9},
    {"Depredadores (% ind.)", 4.0, 28.0, 35, "R_Depredadores", 39.0, 28.0, 9},
    {"Fijadores (% ind.)", 4.0, 34.2, 35, "R_Fijadores", 39.0, 34.2, 9},
    {"Trituradores (% ind.)", 4.0, 40.4, 35, "R_Trituradores", 39.0, 40.4, 9},
    {"Raspadores (% ind.)", 63.4, 10.0, 35, "R_Raspadores", 98.4, 10.0, 9},
    {"Trepadores (% ind.)", 63.5, 15.9, 35, "R_Trepadores", 98.5, 15.9, 9},
    {"Filtradores (% ind.)", 63.5, 21.9, 35, "R_Filtradores", 98.5, 21.9, 9},
    {"Taxa Tolerantes (%S)", 63.5, 27.9, 35, "R_TaxaTolerantes", 98.5, 27.9, 9},
    {"Taxa Intolerante", 63.5, 34.4, 35, "R_TaxaIntolerantes", 98.5, 34.4, 9, ValueFormat::Count},
    {"Taxa EPT", 63.5, 40.6, 35, "R_TaxaEPT", 98.5, 40.6, 9, ValueFormat::Count},
    {"ABI", 124.0, 10.0, 36, "R_ABI", 160.0, 10.0, 9, ValueFormat::Count},
    {"Div. Sannon-Wiener (H')", 124.0, 16.1, 36, "R_DivShannon_H", 160.0, 15.9, 9},
    {"Diversidad de Margalef", 124.0, 21.9, 36, "R_DivMargalef", 160.0, 21.9, 9},
    {"Equitatividad (J)", 124.0, 27.9, 36, "R_Equitatividad_J", 160.0, 27.9, 9},
};
// The index's name (aligned to the bottom of its box) and its class picture, whose
// white pixels are drawn transparent.
constexpr double indexNameX = 124.1, indexNameY = 33.3, indexNameWidth = 50, indexNameHeight = 5;
// The box that receives the picture in the R_GraphResult field; the picture is scaled into it
// keeping its proportions.
constexpr double indexPictureX = 126.2, indexPictureY = 39.1, indexPictureWidth = 49, indexPictureHeight = 10;

// 4. One entry of the taxa list: the name and the quantity (2 decimals; whole in a
// presence/absence sample, where it counts individuals present).
constexpr double taxonNameX = 0, taxonNameWidth = 65, taxonValueX = 64.0, taxonValueWidth = 18;

// 5. Page footer, 5 high, on every page: a silver line as long as the header's, the
// date of issue at the left and the page number at the right, Arial 8 grey.
constexpr double footerLineLength = 178.0, footerTextY = 1.0, footerTextHeight = 3.5;
// The date box (0 to 118) and the page-number box (118 to 178) together span the footer line's 178
// mm.
constexpr double issueDateX = 0, issueDateWidth = 118.0, pageNumberX = 118.0, pageNumberWidth = 60.0;

// Appends elements in drawing order, so within a band later elements are painted over earlier
// ones: each map's frame over its picture, and each list-header caption over its fill.
QList<TemplateElement> build()
{
    QList<TemplateElement> t;
    using K = LayoutItem::Kind;
    using B = ReportBand;
    // The default style, given to items that draw no text (artwork, lines, frames, fills,
    // pictures).
    const TextStyle none;

    for (const HeaderRow& r : pageHeader) {
        // An artwork's name goes into both its caption and its role; header texts are teal, 9 pt
        // and not bold, in the row's own family.
        if (r.kind == K::Artwork)
            t.append({B::PageHeader, K::Artwork, r.x, r.y, r.width, r.height, r.content, "", none, ValueFormat::Text,
                      Qt::transparent, 0, false, r.content});
        else
            t.append({B::PageHeader, K::Text, r.x, r.y, r.width, r.height, r.content, "",
                      style(9, false, teal, topLeft, r.family), ValueFormat::Text, Qt::transparent, 0, false, "header"});
    }
    // The only element here with doubleLine set.
    t.append({B::PageHeader, K::Line, 0, headerLineY, headerLineLength, 0, "", "", none, ValueFormat::Text, grey,
              headerLineWidth, true, "header-line"});

    // Each section title is followed by its black rule across 177 mm at the row's lineY.
    for (const TitleRow& r : masterTitles) {
        t.append({B::Master, K::Text, r.x, r.y, r.width, titleHeight, r.caption, "", style(10, true, Qt::black, topLeft),
                  ValueFormat::Text, Qt::transparent, 0, false, "title"});
        t.append({B::Master, K::Line, 0, r.lineY, titleLineLength, 0, "", "", none, ValueFormat::Text, Qt::black,
                  titleLineWidth, false, "title-line"});
    }
    // Three elements per field: the grey label, a one-pixel silver rule along the bottom of the
    // label's box, and the value, which carries the row's locatedOnly flag.
    for (const FieldRow& r : masterFields) {
        t.append({B::Master, K::Text, r.labelX, r.labelY, r.labelWidth, labelHeight, r.label, r.field,
                  style(8, false, grey, topLeft), ValueFormat::Text, Qt::transparent, 0, false, "label"});
        t.append({B::Master, K::Line, r.labelX, r.labelY + labelHeight, r.labelWidth, 0, "", "", none, ValueFormat::Text,
                  silver, px, false, "label-line"});
        t.append({B::Master, K::Text, r.valueX, r.valueY, r.valueWidth, valueHeight, "", r.field,
                  style(10, false, Qt::black, r.alignment), r.format, Qt::transparent, 0, false, "value", r.locatedOnly});
    }
    // Both the picture and its frame are locatedOnly, so an unlocated station shows neither.
    for (const PictureRow& r : masterPictures) {
        t.append({B::Master, K::Picture, r.x, r.y, r.width, r.height, "", r.field, none, ValueFormat::Text,
                  Qt::transparent, 0, false, "map", true});
        t.append({B::Master, K::Frame, r.x, r.y, r.width, r.height, "", "", none, ValueFormat::Text, grey, px, false,
                  "map-frame", true});
    }
    // Its own band, so the layout can put it in place of the coordinates and maps.
    t.append({B::Unlocated, K::Text, unlocatedX, unlocatedY, unlocatedWidth, unlocatedHeight, NoCoordinatesText, "",
              style(10, false, grey, Qt::AlignHCenter | Qt::AlignVCenter), ValueFormat::Text, Qt::transparent, 0, false,
              "no-coordinates"});
    // Label and value side by side on one line, in the room between the sample's fields
    // and the taxa list's header.
    t.append({B::Campaign, K::Text, campaignLabelX, campaignY, campaignLabelWidth, valueHeight, "CAMPAÑA", "Campana",
              style(8, false, grey, middleLeft), ValueFormat::Text, Qt::transparent, 0, false, "label"});
    // The value box starts at 82, right after the label box that ends at 64.8 + 17 = 81.8.
    t.append({B::Campaign, K::Text, campaignValueX, campaignY, campaignValueWidth, valueHeight, "", "Campana",
              style(10, false, Qt::black, middleLeft), ValueFormat::Text, Qt::transparent, 0, false, "value"});
    for (const ListHeaderRow& r : taxaListHeader) {
        // Each list-header cell is a light grey fill with its bold caption on top, in the same
        // box.
        t.append({B::TaxaListHeader, K::Fill, r.x, r.y, r.width, valueHeight, "", "", none, ValueFormat::Text, lightGrey, 0,
                  false, "list-fill"});
        t.append({B::TaxaListHeader, K::Text, r.x, r.y, r.width, valueHeight, r.caption, "",
                  style(10, true, Qt::black, r.alignment), ValueFormat::Text, Qt::transparent, 0, false, "list-header"});
    }

    // A taxa entry's elements sit at y 0 with height TaxaEntryHeightMm, which places them from the
    // top of each entry.
    t.append({B::TaxaEntry, K::Text, taxonNameX, 0, taxonNameWidth, TaxaEntryHeightMm, "", "NomCompuesto",
              style(10, false, Qt::black, topLeft), ValueFormat::Text, Qt::transparent, 0, false, "taxon"});
    // Quantity format: whole in a presence/absence sample, otherwise two decimals.
    t.append({B::TaxaEntry, K::Text, taxonValueX, 0, taxonValueWidth, TaxaEntryHeightMm, "", "Cantidad",
              style(10, false, Qt::black, topRight), ValueFormat::Quantity, Qt::transparent, 0, false, "quantity"});

    t.append({B::Results, K::Text, resultsTitleX, resultsTitleY, resultsTitleWidth, titleHeight, "RESULTADOS", "",
              style(10, true, Qt::black, topLeft), ValueFormat::Text, Qt::transparent, 0, false, "title"});
    t.append({B::Results, K::Line, 0, resultsLineY, titleLineLength, 0, "", "", none, ValueFormat::Text, Qt::black,
              titleLineWidth, false, "title-line"});
    // Each result row gives a caption with its field in a 5 mm box, and the value with the row's
    // format, right-aligned and vertically centred.
    for (const ResultRow& r : results) {
        t.append({B::Results, K::Text, r.captionX, r.captionY, r.captionWidth, resultBoxHeight, r.caption, r.field,
                  style(r.captionPoints, false, Qt::black, middleLeft), ValueFormat::Text, Qt::transparent, 0, false,
                  "caption"});
        t.append({B::Results, K::Text, r.valueX, r.valueY, resultValueWidth, resultBoxHeight, "", r.field,
                  style(10, false, Qt::black, middleRight), r.format, Qt::transparent, 0, false, "result"});
    }
    // Bottom-aligned, so the name sits right above the index picture, which starts at y 39.1, just
    // under this box's end at 38.3.
    t.append({B::Results, K::Text, indexNameX, indexNameY, indexNameWidth, indexNameHeight, "", "NombreIndice",
              style(9, true, Qt::black, Qt::AlignLeft | Qt::AlignBottom), ValueFormat::Text, Qt::transparent, 0, false,
              "index-name"});
    t.append({B::Results, K::Picture, indexPictureX, indexPictureY, indexPictureWidth, indexPictureHeight, "",
              "R_GraphResult", none, ValueFormat::Text, Qt::transparent, 0, false, "index-picture"});

    // The footer's texts are the page's own: the layout writes them once it knows
    // how many pages the whole report has.
    t.append({B::PageFooter, K::Line, 0, 0, footerLineLength, 0, "", "", none, ValueFormat::Text, silver, px, false,
              "footer-line"});
    // Empty caption and field: the page's date of issue is filled in later, with IssueDatePattern.
    t.append({B::PageFooter, K::Text, issueDateX, footerTextY, issueDateWidth, footerTextHeight, "", "",
              style(8, false, grey, topLeft), ValueFormat::Text, Qt::transparent, 0, false, "issue-date"});
    // Likewise written later, with PageNumberPattern; the RTF writer recognises this role and
    // writes page fields there.
    t.append({B::PageFooter, K::Text, pageNumberX, footerTextY, pageNumberWidth, footerTextHeight, "", "",
              style(8, false, grey, topRight), ValueFormat::Text, Qt::transparent, 0, false, "page-number"});
    return t;
}

} // namespace

const QList<TemplateElement>& ReportTemplate()
{
    // Built on the first call; C++ makes the initialisation of a function-local static happen
    // once, even with concurrent first calls, and the reference stays valid for the rest of the
    // program.
    static const QList<TemplateElement> elements = build();
    return elements;
}

QList<TemplateElement> TemplateBand(ReportBand band)
{
    // A copy of the matching elements in template order; a band with no elements gives an empty
    // list.
    QList<TemplateElement> out;
    for (const TemplateElement& e : ReportTemplate())
        if (e.band == band)
            out.append(e);
    return out;
}
