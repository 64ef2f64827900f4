// The campaigns of a database for pick lists and summaries: each once whatever its
// letter case or blanks, sorted; the samples of chosen stations in one campaign.
#include "store/Campaigns.h"
#include "store/Database.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Eight samples on three stations. The same summer campaign appears in three spellings differing
// in case and surrounding blanks. One sample has no date, two have a NULL or blank campaign, and
// one points to station 99, which has no row.
class Campaigns : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (1, 'PUNA-02'), (2, 'CHACO-01'), (3, 'PUNA-01')");
        sample(10, 1, "2019-02-01", "verano 2019");
        sample(11, 1, QVariant(), "Verano 2019");
        sample(12, 2, "2019-01-15", " verano 2019 ");
        sample(13, 3, "2020-07-01", "invierno 2020");
        sample(14, 3, "2019-01-20", "verano 2019");
        sample(15, 2, "2021-01-01", QVariant());
        sample(16, 2, "2021-01-02", "   ");
        sample(17, 99, QVariant(), "Ñandú seco"); // its station is gone
    }
    void sample(int id, int station, const QVariant& date, const QVariant& campaign)
    {
        // Parameters are bound; a null QVariant leaves the date or campaign NULL. Each sample code
        // is M- followed by its ID.
        t.db().exec("INSERT INTO Tbl_Muestra (ID, CodMuestra, IDEstacion, Fecha, Campana) VALUES (?, ?, ?, ?, ?)",
                    {id, QString("M-%1").arg(id), station, date, campaign});
    }
    QList<int> ids(const QList<CampaignSample>& samples)
    {
        QList<int> out;
        for (const CampaignSample& s : samples)
            out << s.sampleId;
        return out;
    }
    TestDatabase t;
};

TEST_F(Campaigns, EachCampaignOnceSorted)
{
    // NULL and blank campaigns are left out and the summer spellings collapse into one. The sample
    // whose station is gone still lists its campaign.
    EXPECT_EQ(CampaignNames(t.db()), (QStringList{"invierno 2020", "verano 2019", "Ñandú seco"}));
}

TEST_F(Campaigns, SamplesOfStationsInACampaign)
{
    // The campaign is matched ignoring case and surrounding blanks; an empty station list takes
    // every station.
    const QList<CampaignSample> all = SamplesInCampaign(t.db(), {}, "VERANO 2019");
    // By station code, then date with the dateless last, then identifier.
    EXPECT_EQ(ids(all), (QList<int>{12, 14, 10, 11}));
    EXPECT_EQ(all[0].stationCode, "CHACO-01");
    EXPECT_EQ(all[2].date, QDate(2019, 2, 1));
    EXPECT_FALSE(all[3].date.isValid());
    // Station 2, CHACO-01, drops out when only stations 1 and 3 are asked for.
    EXPECT_EQ(ids(SamplesInCampaign(t.db(), {1, 3}, "verano 2019")), (QList<int>{14, 10, 11}));
    EXPECT_EQ(ids(SamplesInCampaign(t.db(), {3}, "invierno 2020")), (QList<int>{13}));
    EXPECT_TRUE(SamplesInCampaign(t.db(), {}, "  ").isEmpty()) << "blank is no campaign";
    EXPECT_TRUE(SamplesInCampaign(t.db(), {}, "x' OR '1'='1").isEmpty());
}

TEST_F(Campaigns, ADatabaseWithoutTheColumnHasNone)
{
    // The index on Campana has to go before the column can be dropped.
    t.db().exec("DROP INDEX IX_Muestra_Campana");
    t.db().exec("ALTER TABLE Tbl_Muestra DROP COLUMN Campana");
    EXPECT_TRUE(CampaignNames(t.db()).isEmpty());
    EXPECT_TRUE(SamplesInCampaign(t.db(), {}, "verano 2019").isEmpty());
}

} // namespace
