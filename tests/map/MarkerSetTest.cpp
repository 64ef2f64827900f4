/*
 * Checks MarkerSet, which holds markers and groups them for each zoom into a ClusterLevel of
 * items. Each item is either a single marker with its index, or a cluster with a count, a world
 * position, bounds and members. level(zoom) gives the grouping for one zoom, and changes made
 * through add, setPosition, update, setVisible, setClusterable, replace or clear must show in the
 * next call. Hidden markers are left out, and markers marked as not clusterable stand alone. The
 * tests expect no two singles to lie closer than cellSize world pixels.
 */
#include "map/MarkerSet.h"
#include "map/WebMercator.h"

#include <gtest/gtest.h>

#include <QLineF>
#include <QRandomGenerator>

namespace {
MapMarker at(double latitude, double longitude, int tag)
{
    MapMarker marker;
    marker.latitude = latitude;
    marker.longitude = longitude;
    marker.Tag = tag;
    marker.Hint = QStringLiteral("E ID#%1").arg(tag);
    return marker;
}

// A single counts as one, so the sum equals the number of visible markers drawn.
int counted(const ClusterLevel& level)
{
    int total = 0;
    for (const MapItem& item : level.items)
        total += item.count;
    return total;
}
} // namespace

TEST(MarkerSetTest, MarkersAtOnePointClusterAtEveryZoom)
{
    MarkerSet set;
    set.add(at(-13.75, -60.2, 1));
    set.add(at(-13.75, -60.2, 2));
    set.add(at(10.0, 20.0, 3));
    // Markers at one point cluster even at the deepest zoom, since their distance is zero at any
    // scale.
    for (int zoom : {3, 10, WebMercator::MaxZoom}) {
        const ClusterLevel& level = set.level(zoom);
        ASSERT_EQ(level.items.size(), 2) << zoom;
        const MapItem* cluster = level.items[0].isCluster() ? &level.items[0] : &level.items[1];
        ASSERT_TRUE(cluster->isCluster());
        EXPECT_EQ(cluster->count, 2);
        // Here the members come back in insertion order, so the hints are ID#1 then ID#2.
        const QVector<int> members = set.members(level, *cluster);
        ASSERT_EQ(members.size(), 2);
        // Both keep their own hints.
        EXPECT_EQ(set.at(members[0]).Hint, "E ID#1");
        EXPECT_EQ(set.at(members[1]).Hint, "E ID#2");
    }
}

TEST(MarkerSetTest, NearbyMarkersClusterWhenZoomedOutAndSeparateWhenZoomedIn)
{
    MarkerSet set;
    set.add(at(-13.70, -60.20, 1));
    set.add(at(-13.72, -60.21, 2)); // about 2.5 km apart
    // At zoom 3 the 2.5 km gap is about 0.13 world pixel, so the two merge; at zoom 15 it is about
    // 540 pixels, so they stand apart.
    EXPECT_EQ(set.level(3).items.size(), 1);
    EXPECT_EQ(set.level(3).items[0].count, 2);
    const ClusterLevel& close = set.level(15);
    ASSERT_EQ(close.items.size(), 2);
    EXPECT_FALSE(close.items[0].isCluster());
    EXPECT_FALSE(close.items[1].isCluster());
}

TEST(MarkerSetTest, MarkersDrawnAloneNeverCrowdEachOther)
{
    // A row of markers 40 pixels apart at zoom 10 (closer than a cell), wherever the
    // cell borders fall: none of them may stand alone next to another.
    MarkerSet set;
    const int zoom = 10;
    const QPointF start = WebMercator::toWorld(-13.75, -60.2, zoom);
    for (int i = 0; i < 12; ++i) {
        // The y offset cycles through 0, 13 and 26 pixels, so the cell borders fall at different
        // places along the row.
        const WebMercator::LatLon p = WebMercator::fromWorld(start + QPointF(40.0 * i, 13.0 * (i % 3)), zoom);
        set.add(at(p.latitude, p.longitude, i));
    }
    const ClusterLevel& level = set.level(zoom);
    EXPECT_EQ(counted(level), 12);
    for (const MapItem& a : level.items)
        for (const MapItem& b : level.items)
            if (&a != &b && !a.isCluster() && !b.isCluster()) {
                // Any two singles must stand at least one cell apart in world pixels.
                EXPECT_GE(QLineF(a.world, b.world).length(), set.cellSize());
            }
}

TEST(MarkerSetTest, WhatTakesPartInClusters)
{
    MarkerSet set;
    for (int i = 0; i < 5; ++i)
        set.add(at(-13.75, -60.2, i));
    MapMarker loner = at(-13.75, -60.2, 9);
    loner.Clusterable = false;
    set.add(loner);
    // With marker 0 hidden, four clusterable markers plus the loner remain visible: five counted,
    // as one cluster and one single.
    set.setVisible(0, false);

    const ClusterLevel& level = set.level(5);
    EXPECT_EQ(counted(level), 5); // the hidden one is not drawn at all
    ASSERT_EQ(level.items.size(), 2);
    int singles = 0;
    for (const MapItem& item : level.items)
        if (!item.isCluster()) {
            ++singles;
            EXPECT_EQ(set.at(item.marker).Tag, 9);
        }
    EXPECT_EQ(singles, 1);

    // The group can switch clustering off: every visible marker stands alone.
    set.setClusterable(false);
    // With clustering off, each of the five visible markers becomes its own item.
    EXPECT_EQ(set.level(5).items.size(), 5);
    set.setClusterable(true);
    set.setAllVisible(true);
    // Making every marker visible again brings the hidden one back, so six are counted.
    EXPECT_EQ(counted(set.level(5)), 6);
}

TEST(MarkerSetTest, ChangesReachTheClusters)
{
    MarkerSet set;
    set.add(at(-13.75, -60.2, 1));
    set.add(at(-13.75, -60.2, 2));
    EXPECT_EQ(set.level(8).items.size(), 1);
    // Moving marker 1 far away splits the cluster, and update then returns it to the shared point.
    set.setPosition(1, 40.0, 3.0);
    EXPECT_EQ(set.level(8).items.size(), 2);
    set.update(1, at(-13.75, -60.2, 2));
    EXPECT_EQ(set.level(8).items.size(), 1);
    // After clear the level has no items.
    set.clear();
    EXPECT_TRUE(set.level(8).items.isEmpty());
}

TEST(MarkerSetTest, ManyMarkersAreAllAccountedFor)
{
    QVector<MapMarker> markers;
    // The fixed seed gives the same 100000 points on every run, spread over latitudes -20 to 10
    // and longitudes -80 to -60.
    QRandomGenerator random(7);
    for (int i = 0; i < 100000; ++i)
        markers.append(at(-20 + random.bounded(30.0), -80 + random.bounded(20.0), i));
    MarkerSet set;
    set.replace(markers);
    for (int zoom : {3, 10}) {
        const ClusterLevel& level = set.level(zoom);
        EXPECT_EQ(counted(level), 100000);
        // Cluster members plus singles must add up to every marker, so none is lost or counted
        // twice.
        EXPECT_EQ(level.members.size() + std::count_if(level.items.begin(), level.items.end(),
                                                        [](const MapItem& item) { return !item.isCluster(); }),
                  100000);
        // At zoom 3 the whole area fits in a few dozen cells.
        if (zoom == 3) {
            EXPECT_LT(level.items.size(), 100);
        }
        // Every member lies inside its cluster's bounds.
        for (const MapItem& item : level.items) {
            if (!item.isCluster())
                continue;
            for (int m : set.members(level, item)) {
                // unit() scaled by worldSize(zoom) gives the marker's world-pixel position, which
                // is compared with the cluster's bounds within a 1e-6 margin.
                const QPointF p = set.unit(m) * WebMercator::worldSize(zoom);
                EXPECT_TRUE(item.bounds.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(p));
            }
            // Only the first cluster's members are checked.
            break;
        }
    }
}
