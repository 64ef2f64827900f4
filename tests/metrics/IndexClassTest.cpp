// The class of an index value, its marker, and the panel picture stored with a sample.
#include "metrics/IndexClass.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

TEST(ClassifyIndex, LimitsOfBothVariants)
{
    const auto B = VegetationType::Forest, P = VegetationType::Paramo;
    struct { VegetationType variant; double value; const char* text; const char* word; int k; int line; } cases[] = {
        {B, 50.28, "50", "Bueno", 1, 20},
        {B, 72.5, "73", "Muy bueno", 0, 11},
        {B, 72.49, "72", "Bueno", 1, 11},
        {B, 42.5, "43", "Bueno", 1, 23},
        {B, 42.49, "42", "Moderado", 2, 24},
        {B, 35, "35", "Moderado", 2, 35},
        {B, 34.4, "34", "Malo", 3, 36},
        {B, 22.5, "23", "Malo", 3, 47},
        {B, 22.4, "22", "Pésimo", 4, 47},
        {B, 130.25, "130", "Muy bueno", 0, -1},
        {B, 100, "100", "Muy bueno", 0, -1},
        {B, 10, "10", "Pésimo", 4, 59},
        {B, -3, "-3", "Pésimo", 4, 59},
        {P, 99, "99", "Muy bueno", 0, 11},
        {P, 98, "98", "Bueno", 1, 11},
        {P, 73, "73", "Bueno", 1, 23},
        {P, 72, "72", "Moderado", 2, 23},
        {P, 59, "59", "Moderado", 2, 35},
        {P, 58, "58", "Malo", 3, 36},
        {P, 48, "48", "Malo", 3, 47},
        {P, 47, "47", "Pésimo", 4, 47},
        {P, 26, "26", "Pésimo", 4, 53},
        {P, 120, "120", "Muy bueno", 0, -1},
        {P, 1000, "1000", "Muy bueno", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        const IndexClass ic = ClassifyIndex(c.variant, c.value);
        EXPECT_TRUE(ic.hasIndex);
        EXPECT_EQ(ic.valueText.toStdString(), c.text);
        EXPECT_EQ(ic.classWord.toStdString(), c.word);
        EXPECT_EQ(ic.classIndex, c.k);
        EXPECT_EQ(ic.colour, IndexClassColour(c.k));
        EXPECT_EQ(ic.markerTop, c.line);
        EXPECT_EQ(ic.headTop, c.line - 4);
    }
}

TEST(ClassifyIndex, WithoutIndex)
{
    const IndexClass ic = ClassifyIndex(VegetationType::Forest, NoDataValue);
    EXPECT_FALSE(ic.hasIndex);
    EXPECT_EQ(ic.valueText, "N/D");
    EXPECT_TRUE(ic.classWord.isEmpty());
    EXPECT_EQ(ic.colour, QColor(255, 220, 220));
    // -9998.5 is a value like any other.
    EXPECT_TRUE(ClassifyIndex(VegetationType::Forest, -9998.5).hasIndex);
}

TEST(ClassifyIndex, MarkerScalesWithTheScale)
{
    // Bands of 24 pixels: 50 sits 2 x 24 - 24 x 7 / 30 = 42.4 down.
    const IndexClass ic = ClassifyIndex(VegetationType::Forest, 50, 120);
    EXPECT_EQ(ic.markerTop, 41);
    EXPECT_EQ(ClassifyIndex(VegetationType::Forest, 5, 120).markerTop, 119);
}

QColor PixelAt(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// The panel's fill fades to the right (its end colour is partly transparent): near
// its left edge it is within a few steps of the class colour.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 && std::abs(a.blue() - b.blue()) <= 12;
}

TEST(IndexClassPanel, PictureShowsClassBandsAndMarker)
{
    const IndexClass ic = ClassifyIndex(VegetationType::Forest, 50.28);
    const QByteArray png = IndexClassPicture(ic);
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    ASSERT_EQ(image.size(), QSize(294, 60));
    EXPECT_EQ(PixelAt(image, 3, 30), QColor(Qt::black));       // the bar
    EXPECT_EQ(PixelAt(image, 30, 6), IndexClassColour(0));      // top band
    EXPECT_EQ(PixelAt(image, 30, 54), IndexClassColour(4));     // bottom band
    EXPECT_EQ(PixelAt(image, 18, 20), QColor(Qt::black));       // marker line, top 20
    EXPECT_EQ(PixelAt(image, 30, 20), IndexClassColour(1));     // the line stops 13 pixels in
    EXPECT_TRUE(Near(PixelAt(image, 45, 3), IndexClassColour(1))); // panel in the class colour
    // The same class gives the same picture.
    EXPECT_EQ(IndexClassPicture(VegetationType::Forest, 50.4), png);
    EXPECT_NE(IndexClassPicture(VegetationType::Forest, 51), png);
}

TEST(IndexClassPanel, WithoutIndexIsPaleRedWithoutMarker)
{
    const QImage image = RenderIndexClassPanel(ClassifyIndex(VegetationType::Paramo, NoDataValue));
    EXPECT_TRUE(Near(PixelAt(image, 45, 3), QColor(255, 220, 220)));
    for (int y = 0; y < 60; ++y)
        EXPECT_NE(PixelAt(image, 18, y), QColor(Qt::black)) << y;
}

TEST(IndexClassPanel, PaintsAnyRectangle)
{
    QImage image(600, 130, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    PaintIndexClassPanel(p, QRect(10, 5, 588, 120), ClassifyIndex(VegetationType::Paramo, 26, 120));
    p.end();
    EXPECT_EQ(PixelAt(image, 5, 50), QColor(Qt::white)); // outside the rectangle
    EXPECT_EQ(PixelAt(image, 16, 60), QColor(Qt::black));
    EXPECT_EQ(PixelAt(image, 50, 5 + 110), IndexClassColour(4));
    EXPECT_TRUE(Near(PixelAt(image, 100, 10), IndexClassColour(4)));
}

// The index a sample holds, as the quality map, the history and the export read it:
// only a sample with exactly one of the two fields stored has one.
TEST(StoredIndexVariantTest, ExactlyOneStoredFieldMakesAnIndex)
{
    struct Case {
        bool forest, paramo;
        std::optional<VegetationType> variant;
    };
    const Case cases[] = {
        {false, false, std::nullopt},
        {true, false, VegetationType::Forest},
        {false, true, VegetationType::Paramo},
        {true, true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredIndexVariant(c.forest, c.paramo), c.variant) << c.forest << c.paramo;
}

} // namespace
