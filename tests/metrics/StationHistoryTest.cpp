// The index history of a station: which samples become points, in which order, with
// which class, and which are left out and counted.
#include "metrics/IndexClass.h"
#include "metrics/StationHistory.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class StationHistoryTest : public ::testing::Test {
protected:
    void station(int id, const QVariant& vegetation)
    {
        t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, TipoFormVegetal) VALUES (?, ?, ?)"),
                    {id, QStringLiteral("E%1").arg(id), vegetation});
    }
    void sample(int id, int stationId, const QVariant& date, const QVariant& forest, const QVariant& paramo,
                const QVariant& s = QVariant(), const QVariant& abi = QVariant())
    {
        t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, CodMuestra, Fecha, IDEstacion, R_IMEERA_B, R_IMEERA_P,"
                                   " R_Riqueza_S, R_ABI) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, QStringLiteral("M%1").arg(id), date, stationId, forest, paramo, s, abi});
    }
    static std::vector<int> ids(const StationHistory& h)
    {
        std::vector<int> out;
        for (const HistoryPoint& p : h.points)
            out.push_back(p.sampleId);
        return out;
    }

    TestDatabase t;
    const QVariant none;
};

} // namespace

TEST_F(StationHistoryTest, PointsRunByDateThenIdentifierAndSamplesWithoutIndexAreCounted)
{
    station(1, "B");
    station(2, "B");
    // Stored out of date order; two samples share a day; one has no index, one no
    // date; a sample of another station must not appear.
    sample(7, 1, "2021-10-15", 50.28, none, 12, 61);
    sample(3, 1, "2021-02-15", 80, none, 20, 95);
    sample(9, 1, "2021-05-15", 30, none);
    sample(4, 1, "2021-05-15", 0, none, 1, 3);
    sample(5, 1, "2021-06-01", none, none, 8, 40);
    sample(6, 1, none, 60, none);
    sample(8, 2, "2021-01-01", 90, none);

    const StationHistory h = ReadStationHistory(t.db(), 1);
    EXPECT_EQ(h.stationCode, "E1");
    EXPECT_EQ(ids(h), (std::vector<int>{3, 4, 9, 7}));
    EXPECT_EQ(h.withoutIndex, 1);
    EXPECT_EQ(h.withoutDate, 1);
    ASSERT_EQ(h.bandVariant, VegetationType::Forest);
    EXPECT_FALSE(h.mixedVariants);

    const HistoryPoint& first = h.points[0];
    EXPECT_EQ(first.date, QDate(2021, 2, 15));
    EXPECT_EQ(first.sampleCode, "M3");
    EXPECT_EQ(first.classWord, "Muy bueno");
    EXPECT_EQ(first.richness, 20);
    EXPECT_EQ(first.abi, 95);
    // An index of 0 is a real value ("Pésimo"), not a missing one.
    EXPECT_EQ(h.points[1].index, 0);
    EXPECT_EQ(h.points[1].classIndex, 4);
    EXPECT_EQ(h.points[3].classWord, "Bueno");
    EXPECT_EQ(h.points[2].richness, NoDataValue) << "a missing richness is no value, not 0";
}

TEST_F(StationHistoryTest, PointsStoredUnderTheOtherVariantKeepTheirOwnClass)
{
    // The station became paramo after two samples were computed as forest.
    station(1, "P");
    sample(1, 1, "2020-03-01", 80, none);
    sample(2, 1, "2020-09-01", none, 80);
    sample(3, 1, "2021-03-01", 75, 98); // both stored: never computed here, no index
    sample(4, 1, "2021-09-01", none, 98);

    const StationHistory h = ReadStationHistory(t.db(), 1);
    EXPECT_EQ(h.withoutIndex, 1);
    ASSERT_EQ(h.points.size(), 3u);
    EXPECT_EQ(h.bandVariant, VegetationType::Paramo);
    EXPECT_TRUE(h.mixedVariants);
    EXPECT_EQ(h.points[0].variant, VegetationType::Forest);
    EXPECT_EQ(h.points[0].classWord, "Muy bueno"); // 80 is above 73 in forest
    EXPECT_EQ(h.points[1].variant, VegetationType::Paramo);
    EXPECT_EQ(h.points[1].classWord, "Bueno");     // but below 99 in paramo
    EXPECT_EQ(h.points[2].variant, VegetationType::Paramo);
    EXPECT_EQ(h.points[2].index, 98);
}

TEST_F(StationHistoryTest, WithoutVegetationTheBandsFollowMostPoints)
{
    station(1, none);
    sample(1, 1, "2020-03-01", none, 50);
    sample(2, 1, "2020-04-01", none, 60);
    sample(3, 1, "2020-05-01", 70, none);
    const StationHistory h = ReadStationHistory(t.db(), 1);
    EXPECT_EQ(h.bandVariant, VegetationType::Paramo);
    EXPECT_TRUE(h.mixedVariants);

    const StationHistory empty = ReadStationHistory(t.db(), 42);
    EXPECT_TRUE(empty.points.empty());
    EXPECT_FALSE(empty.bandVariant.has_value());
}

TEST(IndexClassBandsTest, BandsJoinWithoutGapsAtTheClassLimits)
{
    for (VegetationType v : {VegetationType::Forest, VegetationType::Paramo}) {
        const auto bands = IndexClassBands(v);
        ASSERT_EQ(bands.size(), 5u);
        EXPECT_EQ(bands.front().classIndex, 4);
        EXPECT_EQ(bands.front().from, 0);
        EXPECT_EQ(bands.back().to, IndexClassLimits(v)[0]);
        for (size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands[i].colour, IndexClassColour(bands[i].classIndex));
            if (i > 0) {
                EXPECT_EQ(bands[i].from, bands[i - 1].to);
            }
            // A value just inside the band's lower edge belongs to its class.
            EXPECT_EQ(ClassifyIndex(v, bands[i].from + 0.6).classIndex, bands[i].classIndex);
        }
    }
    EXPECT_EQ(IndexVariantName(VegetationType::Paramo), "IMEERA P");
}
