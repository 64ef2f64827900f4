// The quality map's core: the class and colour of a marker, the hint line, the worst
// class a cluster shows and how the markers and clusters are drawn in that mode.
#include "map/MapRenderer.h"
#include "map/MarkerQuality.h"
#include "map/TileFetcher.h"
#include "metrics/IndexClass.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {
// Builds a marker with the drawn pin's height as its anchor, a hint of the form "E ID#n" and the
// given quality class.
MapMarker at(double latitude, double longitude, int tag, int qualityClass)
{
    MapMarker marker;
    marker.latitude = latitude;
    marker.longitude = longitude;
    marker.Tag = tag;
    marker.YAnchor = DefaultMarkerHeight;
    marker.Hint = QStringLiteral("E ID#%1").arg(tag);
    marker.qualityClass = qualityClass;
    return marker;
}

// Returns the level's first cluster item; if there is none, it records a test failure and returns
// the first item.
const MapItem& onlyCluster(const ClusterLevel& level)
{
    for (const MapItem& item : level.items)
        if (item.isCluster())
            return item;
    ADD_FAILURE() << "no cluster";
    return level.items.first();
}
} // namespace

TEST(MarkerQualityTest, ClassesTakeTheIndexPanelColoursAndGreyWithoutAnIndex)
{
    // Classes 0 to 4 must give the same colour and the same word as IndexClassColour and
    // IndexClassWord.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(QualityColour(k), IndexClassColour(k)) << k;
        EXPECT_EQ(QualityCaption(k), IndexClassWord(k)) << k;
    }
    EXPECT_EQ(QualityColour(NoQualityClass), NoQualityColour);
    EXPECT_EQ(QualityCaption(NoQualityClass), "Sin índice");
    // Grey, and none of the class colours.
    EXPECT_EQ(NoQualityColour.saturation(), 0);
    for (int k = 0; k < 5; ++k)
        EXPECT_NE(QualityColour(k), NoQualityColour);

    // The class follows the limits of the index's own variant: 60 is "Moderado" in the
    // paramo scale and "Bueno" in the forest one.
    EXPECT_EQ(QualityClassOf(StoredIndex{1, "M", QDate(), VegetationType::Paramo, 60}), 2);
    EXPECT_EQ(QualityClassOf(StoredIndex{1, "M", QDate(), VegetationType::Forest, 60}), 1);
}

TEST(MarkerQualityTest, TheHintAddsIndexClassDateAndSample)
{
    const StoredIndex index{7, "NOA-12", QDate(2019, 5, 15), VegetationType::Paramo, 63.4};
    MapMarker marker = at(0, 0, 3, NoQualityClass);
    marker.Hint = "Alto ID#3";
    // QualityOf works out the class and the hint text from the stored index and keeps the index
    // itself alongside them.
    const MarkerQuality quality = QualityOf(index);
    EXPECT_EQ(quality.index, index);
    ApplyQuality(marker, &quality);
    EXPECT_EQ(marker.qualityClass, 2);
    // The hint starts with the rounded value 63 and the class word, contains the year, and ends
    // with the sample name in parentheses.
    EXPECT_TRUE(marker.qualityHint.startsWith("IMEERA P: 63 · Moderado · ")) << marker.qualityHint.toStdString();
    EXPECT_TRUE(marker.qualityHint.endsWith(" (NOA-12)")) << marker.qualityHint.toStdString();
    EXPECT_TRUE(marker.qualityHint.contains("2019")) << marker.qualityHint.toStdString();
    // With quality mode off, only the marker's own hint is shown.
    EXPECT_EQ(MarkerHintText(marker, false), "Alto ID#3") << "the icons' hint is the marker's own";
    // Passing false drops the trailing sample name; everything else in the hint stays the same.
    EXPECT_EQ(QualityOf(index, false).hint + " (NOA-12)", quality.hint) << "a sample's marker names no sample";
    // With quality mode on, the marker's own line comes first, then the quality line, joined by a
    // newline.
    EXPECT_EQ(MarkerHintText(marker, true), "Alto ID#3\n" + marker.qualityHint);

    // A null quality resets the class to NoQualityClass, and the quality line becomes the no-index
    // caption.
    ApplyQuality(marker, nullptr);
    EXPECT_EQ(marker.qualityClass, NoQualityClass);
    EXPECT_EQ(MarkerHintText(marker, true), "Alto ID#3\nSin índice");

    // A whole layer by Tag.
    QVector<MapMarker> markers{at(0, 0, 1, 4), at(0, 0, 2, 4)};
    // Quality is matched by Tag. Tag 1 has no entry, so its earlier class 4 is cleared rather than
    // kept.
    ApplyQuality(markers, {{2, quality}});
    EXPECT_EQ(markers[0].qualityClass, NoQualityClass);
    EXPECT_EQ(markers[1].qualityClass, 2);
}

TEST(MarkerQualityTest, AClusterShowsTheWorstClassAmongItsMarkers)
{
    struct Case {
        const char* name;
        QList<int> classes;
        int worst;
    } cases[] = {
        {"the worst of several", {1, 3, 0}, 3},
        {"markers without an index give way", {NoQualityClass, 2, NoQualityClass}, 2},
        {"grey only when none has one", {NoQualityClass, NoQualityClass}, NoQualityClass},
        {"the worst class of all", {4, 0}, 4},
    };
    // Each case builds a fresh set with its markers at one point, so at zoom 8 they form a single
    // cluster.
    for (const Case& c : cases) {
        MarkerSet set;
        for (int i = 0; i < c.classes.size(); ++i)
            set.add(at(-24.0, -65.0, i + 1, c.classes[i]));
        set.add(at(10, 10, 99, 0)); // far away: drawn alone with its own class
        const ClusterLevel& level = set.level(8);
        // Worst means the highest class number, and NoQualityClass gives way whenever any member
        // has a class.
        EXPECT_EQ(onlyCluster(level).worstClass, c.worst) << c.name;
        for (const MapItem& item : level.items) {
            if (!item.isCluster()) {
                // The far-away marker is drawn alone, and its worstClass is simply its own class,
                // 0.
                EXPECT_EQ(item.worstClass, 0) << c.name;
            }
        }
    }
}

TEST(MarkerQualityTest, AChangedClassReachesTheClusterWithoutClusteringAgain)
{
    MarkerSet set;
    set.add(at(-24.0, -65.0, 1, 1));
    set.add(at(-24.0, -65.0, 2, 1));
    // This marker is about 0.001° away from the other two, still close enough to join them in the
    // zoom-6 cluster.
    set.add(at(-24.001, -65.001, 3, NoQualityClass));
    const ClusterLevel* before = &set.level(6);
    ASSERT_EQ(onlyCluster(*before).count, 3);
    EXPECT_EQ(onlyCluster(*before).worstClass, 1);

    // Changes marker 2's class and hint in place; the cluster's worst class must follow.
    set.setQuality(2, 4, "IMEERA B: 5 · Pésimo");
    const ClusterLevel* after = &set.level(6);
    // The same address shows the level was updated in place, not built again.
    EXPECT_EQ(after, before) << "the clustering of the level is kept";
    EXPECT_EQ(onlyCluster(*after).worstClass, 4);
    EXPECT_EQ(set.at(2).qualityHint, "IMEERA B: 5 · Pésimo");
    set.setQuality(2, NoQualityClass, "Sin índice");
    // Clearing the class drops the worst back to 1 from the other two markers, so the value is
    // worked out again, not only raised.
    EXPECT_EQ(onlyCluster(set.level(6)).worstClass, 1);
}

TEST(MarkerQualityTest, QualityModeDrawsPinsAndBadgesInTheClassColours)
{
    TileFetcher fetcher;
    MapRenderer renderer(&fetcher); // no tiles
    MarkerSet markers;
    // Three items are drawn: the single at (0, 0), the cluster at (40, 40) and the single without
    // an index at (-40, -40).
    markers.add(at(0, 0, 1, 2));          // alone, "Moderado"
    markers.add(at(40, 40, 2, 0));        // a cluster of "Muy bueno" and "Malo"
    markers.add(at(40, 40, 3, 3));
    markers.add(at(-40, -40, 4, NoQualityClass));

    MapViewport view;
    view.zoom = 2;
    view.size = QSize(512, 512);
    const auto draw = [&](QVector<DrawnItem>* drawn) {
        QImage image(view.size, QImage::Format_RGB32);
        QPainter painter(&image);
        renderer.paint(painter, view, &markers, drawn);
        return image;
    };
    // Background pixel taken with quality mode off, to compare against after switching back.
    const QColor background = draw(nullptr).pixelColor(5, 5);

    EXPECT_FALSE(renderer.qualityMode()) << "the icons are the default look";
    renderer.setQualityMode(true);
    QVector<DrawnItem> drawn;
    const QImage image = draw(&drawn);
    ASSERT_EQ(drawn.size(), 3);
    for (const DrawnItem& item : drawn) {
        // A pin's body below its white dot, a badge's disc beside its count.
        const QPointF probe = item.marker >= 0 ? QPointF(item.rect.center().x(), item.rect.top() + 18)
                                               : QPointF(item.rect.center().x() - 6, item.rect.center().y() + 5);
        // A cluster is expected in class 3, the worse of its members' 0 and 3.
        const int expected = item.marker >= 0 ? markers.at(item.marker).qualityClass : 3;
        EXPECT_EQ(image.pixelColor(probe.toPoint()).rgb(), QualityColour(expected).rgb())
            << "marker " << item.marker << " count " << item.count;
        if (item.marker >= 0) {
            // The pin's tip stands on the marker's point.
            const QPointF point = view.toScreen(markers.at(item.marker).latitude, markers.at(item.marker).longitude);
            // As with icons, the bottom of the pin's rectangle stands within a pixel of the
            // projected point.
            EXPECT_NEAR(item.rect.bottom(), point.y(), 1.0);
            EXPECT_NEAR(item.rect.center().x(), point.x(), 1.0);
        }
    }
    renderer.setQualityMode(false);
    // Switching quality mode off must bring back the default look, checked at the background
    // pixel.
    EXPECT_EQ(draw(nullptr).pixelColor(5, 5), background);
}
