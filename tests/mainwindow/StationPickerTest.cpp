// The samples' station drop-down reads the stations shown while closed one at a time,
// and the whole list, by name, only when it is opened or browsed; a change of the
// stations is read again without reading the whole table.
#include "ui/main/StationPicker.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

namespace {

class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* names[] = {"Río Negro", "Arroyo Claro", "Quebrada Honda", "Estero Azul", "Laguna Verde"};
        for (int i = 0; i < 5; ++i)
            t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre) VALUES (?,?,?)",
                        {i + 1, QString("E-%1").arg(i + 1), names[i]});
        picker.readFrom(t.db());
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < picker.count(); ++i)
            names << picker.itemText(i);
        return names;
    }

    TestDatabase t;
    StationPicker picker;
};

TEST_F(Picker, ClosedReadsOnlyTheStationsShown)
{
    EXPECT_EQ(picker.count(), 0);
    picker.setCurrentIndex(picker.findData(3));
    EXPECT_EQ(picker.currentText(), "Quebrada Honda");
    EXPECT_EQ(picker.currentData().toInt(), 3);
    EXPECT_EQ(picker.count(), 1);
    EXPECT_EQ(picker.findData(3), 0); // read once
    EXPECT_EQ(picker.findData(99), -1);
    EXPECT_EQ(picker.count(), 1);
}

TEST_F(Picker, OpenedListsEveryStationByNameKeepingTheChoice)
{
    picker.setCurrentIndex(picker.findData(1));
    picker.showPopup();
    EXPECT_EQ(listed(), (QStringList{"Arroyo Claro", "Estero Azul", "Laguna Verde", "Quebrada Honda", "Río Negro"}));
    EXPECT_EQ(picker.currentData().toInt(), 1);
    picker.hidePopup();
    // The whole list stays until the stations change.
    EXPECT_EQ(picker.findData(4), 1);
}

TEST_F(Picker, BrowsingWithTheKeysFollowsTheNames)
{
    picker.setCurrentIndex(picker.findData(2)); // "Arroyo Claro"
    QTest::keyClick(&picker, Qt::Key_Down);
    EXPECT_EQ(picker.currentText(), "Estero Azul");
    EXPECT_EQ(picker.count(), 5);
}

TEST_F(Picker, ChangedStationsAreReadAgain)
{
    picker.setCurrentIndex(picker.findData(3));
    picker.showPopup();
    picker.hidePopup();
    t.db().exec("UPDATE Tbl_Estaciones SET Nombre='Quebrada Seca' WHERE ID=3");
    t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre) VALUES (6, 'E-6', 'Cascada')");
    picker.stationsChanged();
    EXPECT_EQ(picker.count(), 1);
    EXPECT_EQ(picker.currentText(), "Quebrada Seca");
    picker.showPopup();
    EXPECT_EQ(listed(), (QStringList{"Arroyo Claro", "Cascada", "Estero Azul", "Laguna Verde", "Quebrada Seca", "Río Negro"}));
    EXPECT_EQ(picker.currentText(), "Quebrada Seca");
    picker.hidePopup();
    // A deleted chosen station leaves nothing chosen.
    t.db().exec("DELETE FROM Tbl_Estaciones WHERE ID=3");
    picker.stationsChanged();
    EXPECT_EQ(picker.currentIndex(), -1);
}

} // namespace
