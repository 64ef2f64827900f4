// Identifiers beyond 32 bits (hidroval-cli paste --sample 4294967318 once wrote into
// sample 22): a 64-bit integer is kept whole or refused, never cut down to another.
#include "store/SampleRecords.h"
#include "store/DatabaseError.h"
#include "store/FieldValues.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

FieldInfo integerField()
{
    FieldInfo f;
    f.name = QStringLiteral("ID");
    f.type = FieldType::Integer;
    return f;
}

} // namespace

TEST(WideIntegers, AreKeptWholeOrRefused)
{
    const qlonglong wide = 4294967318LL; // 2^32 + 22
    EXPECT_EQ(ValueForField(integerField(), wide), QVariant(wide));
    EXPECT_EQ(ValueForField(integerField(), QStringLiteral("4294967318")), QVariant(wide));
    EXPECT_EQ(ValueFromStore(integerField(), wide), QVariant(wide));
    EXPECT_EQ(ValueForField(integerField(), 22).typeId(), QMetaType::Int);
    for (const QVariant& hostile : {QVariant(1e300), QVariant(std::numeric_limits<double>::quiet_NaN()),
                                    QVariant(QStringLiteral("99999999999999999999"))})
        EXPECT_THROW(ValueForField(integerField(), hostile), DatabaseError) << hostile.toString().toStdString();

    TestDatabase t;
    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, TipoCuantificacion) VALUES (22, 3)"));
    SampleRecords samples(t.db());
    samples.open();
    EXPECT_FALSE(samples.moveToId(wide)) << "found sample 22";
    EXPECT_EQ(samples.record().checkedId(), 22);

    t.db().exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, TipoCuantificacion) VALUES (4294967318, 3)"));
    samples.refresh();
    ASSERT_TRUE(samples.moveToId(wide));
    EXPECT_EQ(samples.fieldValue(QStringLiteral("ID")), QVariant(wide));
    EXPECT_EQ(samples.record().id, wide);
    EXPECT_THROW(samples.record().checkedId(), DatabaseError) << "where the program keeps it in an int";
}
