/*
 * Checks how marker rows become map markers. BuildLayerMarkers takes a layer (stations or samples,
 * each naming its places and icon path), the rows and a folder, and keeps only the rows whose
 * longitude and latitude both read as non-zero numbers. Each marker it keeps gets a hint made of
 * the name and the ID, an icon path resolved inside the folder, and a YAnchor equal to the icon's
 * height, or DefaultMarkerHeight when the icon file is absent. MakeOnlyDraggable and
 * FindMarkerByTag then work on the built list by Tag.
 */
#include "map/MapMarkers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {
// An executable folder with a station icon 40 pixels high.
struct IconFolder {
    // QTemporaryDir removes the folder and its icon when it goes out of scope, so each test starts
    // from a fresh folder.
    QTemporaryDir dir;
    IconFolder()
    {
        QDir(dir.path()).mkpath("icons");
        // Only the 40-pixel height is checked: it becomes each station marker's YAnchor further
        // down.
        QImage icon(24, 40, QImage::Format_ARGB32);
        icon.fill(Qt::blue);
        icon.save(dir.filePath("icons/estacion.png"));
    }
};
} // namespace

TEST(MapMarkersTest, LayersReadTheirPlaces)
{
    EXPECT_EQ(MarkerLayer::stations().places, MarkerPlaces::Stations);
    EXPECT_EQ(MarkerLayer::samples().places, MarkerPlaces::Samples);
    EXPECT_EQ(MarkerLayer::stations().icon, "icons/estacion.png");
    EXPECT_EQ(MarkerLayer::samples().icon, "icons/muestra.png");
}

TEST(MapMarkersTest, OnlyLocatedRowsGetMarkers)
{
    IconFolder folder;
    // Row 15 uses this untyped null, while row 16 uses a null that still carries the double type,
    // so both kinds of null are covered.
    const QVariant null;
    const QList<MarkerRow> rows{
        {12, "Negro", -78.5, -0.2},
        {13, "Sin X", 0.0, -0.2},
        {14, "Sin Y", -78.5, 0},
        {15, "Nulo X", null, -0.2},
        {16, "Nulo Y", -78.5, QVariant(QMetaType::fromType<double>())},
        {17, "Ambos", 0, 0},
        {3, "Alto", "-60.25", "-13.5"}, // numbers given as text are read as numbers
        {18, "Texto", "abc", "-13.5"},  // unreadable reads as 0: not located
    };
    // Of the eight rows only 12 and 3 have two readable, non-zero coordinates, and they come out
    // in input order.
    const QVector<MapMarker> markers = BuildLayerMarkers(MarkerLayer::stations(), rows, folder.dir.path());
    ASSERT_EQ(markers.size(), 2);

    const MapMarker& negro = markers[0];
    EXPECT_EQ(negro.Tag, 12);
    EXPECT_EQ(negro.Hint, "Negro ID#12");
    EXPECT_DOUBLE_EQ(negro.latitude, -0.2);
    EXPECT_DOUBLE_EQ(negro.longitude, -78.5);
    EXPECT_EQ(negro.filename, QDir(folder.dir.path()).filePath("icons/estacion.png"));
    EXPECT_EQ(negro.YAnchor, 40);
    EXPECT_FALSE(negro.Draggable);
    EXPECT_TRUE(negro.Clusterable);
    EXPECT_TRUE(negro.Visible);

    EXPECT_EQ(markers[1].Hint, "Alto ID#3");
    EXPECT_DOUBLE_EQ(markers[1].latitude, -13.5);
}

TEST(MapMarkersTest, SampleMarkersAndAMissingIcon)
{
    IconFolder folder; // has no sample icon
    // The second row has a null name, so its hint keeps only the space and the ID part.
    const QList<MarkerRow> rows{{40, "M-01", -60.2, -13.75}, {41, QVariant(), -60.3, -13.7}};
    const QVector<MapMarker> markers = BuildLayerMarkers(MarkerLayer::samples(), rows, folder.dir.path());
    ASSERT_EQ(markers.size(), 2);
    EXPECT_EQ(markers[0].Hint, "M-01 ID#40");
    EXPECT_EQ(markers[0].Tag, 40);
    EXPECT_EQ(markers[1].Hint, " ID#41");
    // The folder has no icons/muestra.png, so the height falls back to DefaultMarkerHeight and the
    // marker is still built.
    EXPECT_EQ(markers[0].YAnchor, DefaultMarkerHeight);
}

TEST(MapMarkersTest, OnlyTheCurrentStationIsDraggable)
{
    QVector<MapMarker> markers(4);
    for (int i = 0; i < 4; ++i)
        markers[i].Tag = 10 + i;
    markers[3].Tag = 11; // a tag may repeat
    MakeOnlyDraggable(markers, 11);
    EXPECT_FALSE(markers[0].Draggable);
    EXPECT_TRUE(markers[1].Draggable);
    EXPECT_FALSE(markers[2].Draggable);
    EXPECT_TRUE(markers[3].Draggable);
    // With Tag 11 at both index 1 and index 3, the first match is returned; a tag that matches
    // nothing gives nullptr.
    EXPECT_EQ(FindMarkerByTag(markers, 11), &markers[1]);
    EXPECT_EQ(FindMarkerByTag(markers, 99), nullptr);
}
