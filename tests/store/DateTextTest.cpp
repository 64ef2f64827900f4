#include "store/SampleRecords.h"
#include "store/TypedRecordsModel.h"
#include "store/DateText.h"
#include "store/FieldValues.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

// Every date the user sees is written the same way: the locale's order and separators
// with the year in four digits, and reads back as the same day.
TEST(DateText, TheLocalesOrderWithFourDigitYears)
{
    const struct {
        QLocale locale;
        const char* text;
    } cases[] = {
        {QLocale(QLocale::Spanish, QLocale::Spain), "15/5/2019"},
        {QLocale(QLocale::Spanish, QLocale::Argentina), "15/5/2019"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "5/15/2019"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "15/05/2019"},
        {QLocale(QLocale::German, QLocale::Germany), "15.05.2019"},
    };
    for (const auto& c : cases) {
        const QString text = DisplayDateText(QDate(2019, 5, 15), c.locale);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << qPrintable(c.locale.name());
        // What the user sees is what a typed date may look like.
        EXPECT_EQ(c.locale.toDate(text, DisplayDateFormat(c.locale)), QDate(2019, 5, 15)) << qPrintable(c.locale.name());
    }
}

TEST(DateText, TheSamplesListShowsTheDateAsTheFormDoes)
{
    TestDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, Fecha) VALUES (1, '2019-05-15'), (2, '1999-12-31')"));
    SampleRecords samples(t.db());
    samples.open();
    TypedRecordsModel<SampleRecord> model(&samples, {{"ID", "ID"}, {"Fecha", "FECHA"}});
    const int column = 1;
    for (const QLocale& locale : {QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        const QLocale before;
        QLocale::setDefault(locale);
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        EXPECT_EQ(model.index(0, column).data().toString(), DisplayDateText(QDate(2019, 5, 15), locale));
        EXPECT_EQ(model.index(1, column).data().toString(), DisplayDateText(QDate(1999, 12, 31), locale));
        EXPECT_TRUE(model.index(1, column).data().toString().contains(QLatin1String("1999"))) << qPrintable(locale.name());
    }
}
