// The sample's campaign in the samples form: shown for the sample on screen, typed or
// picked from the campaigns already used, stored with the sample; a sample without a
// date takes its code from it.
#include "store/QueryHelpers.h"
#include "tests/support/MainWindowHarness.h"
#include "ui/common/FieldBinder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>

namespace {

class SampleCampaignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<MainWindowHarness>(MainWindowHarness::defaultSettings(), [](Database& db) {
            db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (1,'E1','Uno','B')");
            db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, Campana, TipoCuantificacion) VALUES"
                    " (1,1,'E1-15/5/2019','2019-05-15','verano 2019',3), (2,1,'E1-seca 2020',NULL,'seca 2020',3),"
                    " (3,1,'E1-1/1/2021','2021-01-01',NULL,3)");
        });
        ASSERT_TRUE(harness->started);
        window = harness->window.get();
        window->setCurrentTab(MainScreen::Tab::Samples);
        campaign = window->findChild<QComboBox*>("DBComboBoxCampana");
        ASSERT_NE(campaign, nullptr);
    }
    MainData& data() { return harness->data(); }
    QString stored(const QString& sql) { return QueryFirstValue(data().connection, sql); }
    void show(int sample) { ASSERT_TRUE(data().samples.moveToId(sample)); }
    // Types into the field as a user would, then leaves it with Enter.
    void type(const QString& text)
    {
        campaign->setFocus();
        campaign->lineEdit()->selectAll();
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(campaign->lineEdit(), c.toLatin1());
            else // ñ: a key of its own on the user's keyboard
                QTest::sendKeyEvent(QTest::Click, campaign->lineEdit(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QTest::keyClick(campaign->lineEdit(), Qt::Key_Return);
    }

    std::unique_ptr<MainWindowHarness> harness;
    MainWindow* window = nullptr;
    QComboBox* campaign = nullptr;
};

} // namespace

TEST_F(SampleCampaignTest, ShownForEachSampleAndStoredAsTyped)
{
    const struct {
        int sample;
        const char* shown;
    } samples[] = {{1, "verano 2019"}, {2, "seca 2020"}, {3, ""}, {1, "verano 2019"}};
    for (const auto& s : samples) {
        show(s.sample);
        EXPECT_EQ(campaign->currentText(), QString::fromUtf8(s.shown)) << s.sample;
    }

    show(3);
    type(QString::fromUtf8("otoño 2021"));
    ASSERT_TRUE(harness->rules().saveSample());
    EXPECT_EQ(stored("SELECT Campana FROM Tbl_Muestra WHERE ID=3"), QString::fromUtf8("otoño 2021"));
    EXPECT_EQ(stored("SELECT CodMuestra FROM Tbl_Muestra WHERE ID=3"), "E1-1/1/2021") << "a dated sample keeps its date in its code";
    // The pick list offers every campaign used, once each, sorted.
    QStringList offered;
    for (int i = 0; i < campaign->count(); ++i)
        offered << campaign->itemText(i);
    EXPECT_EQ(offered, (QStringList{QString::fromUtf8("otoño 2021"), "seca 2020", "verano 2019"}));

    show(1);
    show(3);
    EXPECT_EQ(campaign->currentText(), QString::fromUtf8("otoño 2021")) << "read back from the record";
}

TEST_F(SampleCampaignTest, ASampleWithoutADateIsCodedByItsCampaign)
{
    show(2);
    EXPECT_TRUE(window->findChild<QDateEdit*>("DBAdvSmoothDatePicker2")->text().trimmed().isEmpty());
    type("seca 2021");
    ASSERT_TRUE(harness->rules().saveSample());
    EXPECT_EQ(stored("SELECT Campana || '|' || CodMuestra || '|' || ifnull(Fecha, 'NULL') FROM Tbl_Muestra WHERE ID=2"),
              "seca 2021|E1-seca 2021|NULL");
}
