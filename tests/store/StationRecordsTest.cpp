#include "store/DatabaseError.h"
#include "store/EditHistory.h"
#include "store/QueryHelpers.h"
#include "store/StationFields.h"
#include "store/StationRecords.h"
#include "store/StationRecords.h"
#include "store/TypedRecordsModel.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class StationRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.db().exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, Rio, CoordX, CoordY, ImgMapaSituacion) VALUES"
                    " (1,'E1','Uno','Grande',-65.5,-22.4,x'0102'),(2,'E2','Dos',NULL,0,0,NULL),(5,'E5','Cinco',NULL,NULL,NULL,NULL)");
    }
    QVariant stored(const QString& sql) { return QueryFirstValue(t.db(), sql); }
    TestDatabase t;
};

} // namespace

TEST_F(StationRecordsTest, AStationReadsAsARecordAndMovesByItsIdentifier)
{
    StationRecords st(t.db());
    st.open();
    EXPECT_EQ(st.recordCount(), 3);
    EXPECT_EQ(st.record().id, 1);
    EXPECT_EQ(st.record().river, "Grande");
    EXPECT_EQ(st.record().longitude, -65.5);
    EXPECT_TRUE(st.record().situationMap.isEmpty()) << "the list's records carry no pictures";
    EXPECT_EQ(st.withPictures().situationMap, QByteArray("\x01\x02", 2));

    ASSERT_TRUE(st.moveToId(5));
    EXPECT_EQ(st.position(), 2);
    EXPECT_EQ(st.record().code, "E5");
    EXPECT_FALSE(st.record().longitude.has_value()) << "NULL stays unset, not 0";
    EXPECT_TRUE(st.record().river.isNull());
    EXPECT_TRUE(st.withPictures().situationMap.isEmpty()) << "the pictures are the station's own";
    EXPECT_FALSE(st.moveToId(3));
    EXPECT_EQ(st.record().id, 5);
}

TEST_F(StationRecordsTest, APostWritesOnlyTheColumnsTheEditChanged)
{
    EditHistory history(t.db());
    ChangedRows announced;
    QObject::connect(&history, &EditHistory::recorded, [&](const ChangedRows& rows) { announced = rows; });
    StationRecords st(t.db());
    st.setEditHistory(&history, [](const StationRecords&, RecordEdit) { return QStringLiteral("modificar"); });
    st.open();
    ASSERT_TRUE(st.edit());
    st.change([](Station& s) {
        s.name = "Uno bis";
        s.latitude = -22.5;
    });
    EXPECT_TRUE(st.isModified("Nombre"));
    EXPECT_FALSE(st.isModified("Rio"));
    // Another program changes the river meanwhile: the post leaves it alone.
    t.db().exec("UPDATE Tbl_Estaciones SET Rio='Chico' WHERE ID=1");
    ASSERT_TRUE(st.post());
    EXPECT_EQ(stored("SELECT Nombre || '|' || CoordY || '|' || Rio FROM Tbl_Estaciones WHERE ID=1"), "Uno bis|-22.5|Chico");
    EXPECT_EQ(announced.columns.value("Tbl_Estaciones"), (QSet<QString>{"nombre", "coordy"}));
    EXPECT_EQ(st.record().river, "Chico") << "the row is read back as stored";
    EXPECT_EQ(st.withPictures().situationMap, QByteArray("\x01\x02", 2));
}

TEST_F(StationRecordsTest, EveryFieldGoesInAndComesBackByItsColumnName)
{
    StationRecords st(t.db());
    st.open();
    ASSERT_TRUE(st.moveToId(2));
    ASSERT_TRUE(st.edit());
    const QByteArray png("\x89PNG\r\n\x1a\n-bytes", 15);
    const QList<std::pair<QString, QVariant>> cases = {
        {"Codigo", "E2b"},           {"Nombre", "Dos ríos"},       {"Pais", "Ecuador"},
        {"Provincia", "Napo"},       {"CoordX", -77.81},          {"CoordY", -0.5},
        {"Altitud", 3650.0},         {"ComoLlegar", "Por la ruta"}, {"Observaciones", "Nota"},
        {"ImgMapaSituacion", png},   {"Localidad", "Papallacta"}, {"ImgMapaEmplazamiento", png},
        {"ImgOrtoEmplazamiento", png}, {"TipoFormVegetal", "P"},    {"Cuenca", "Napo"},
        {"Rio", "Papallacta"},
    };
    ASSERT_EQ(size_t(cases.size()) + 1, StationRecordFields().size()) << "every column but the identifier";
    for (const auto& [column, value] : cases)
        st.setFieldValue(column, value);
    ASSERT_TRUE(st.post());
    StationRecords again(t.db());
    again.open();
    ASSERT_TRUE(again.moveToId(2));
    for (const auto& [column, value] : cases) {
        SCOPED_TRACE(column.toStdString());
        EXPECT_EQ(again.fieldValue(column), value);
        if (value.typeId() == QMetaType::QByteArray)
            EXPECT_EQ(stored(QStringLiteral("SELECT typeof(%1) || hex(%1) FROM Tbl_Estaciones WHERE ID=2").arg(column)),
                      QString::fromLatin1("blob" + value.toByteArray().toHex().toUpper()));
        else
            EXPECT_EQ(stored(QStringLiteral("SELECT %1 FROM Tbl_Estaciones WHERE ID=2").arg(column)), value.toString());
    }
    // Typed as text, a number is read as the tables always read it.
    ASSERT_TRUE(again.edit());
    again.setFieldValue("Altitud", "3700.5");
    EXPECT_EQ(again.record().altitude, 3700.5);
    EXPECT_THROW(again.setFieldValue("Altitud", "alta"), DatabaseError);
    EXPECT_THROW(again.setFieldValue("NoHay", 1), DatabaseError);
}

TEST_F(StationRecordsTest, ATextLongerThanItsColumnIsRefusedAndTheRecordKept)
{
    StationRecords st(t.db());
    st.open();
    ASSERT_TRUE(st.edit());
    try {
        st.change([](Station& s) {
            s.name = "Otro";
            s.code = "UN-CODIGO-DEMASIADO-LARGO";
        });
        FAIL() << "a code of 25 characters went in";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(), "El valor es demasiado largo para el campo Codigo (máximo 15 caracteres).");
    }
    EXPECT_EQ(st.record().name, "Uno") << "nothing of the refused change stays";
    EXPECT_FALSE(st.isRecordModified());
}

TEST_F(StationRecordsTest, ANewStationIsStoredUnderItsIdentifierAndRemoved)
{
    StationRecords st(t.db());
    st.open();
    ASSERT_TRUE(st.insert([](Station& s) {
        s.id = 9;
        s.code = "E9";
    }));
    EXPECT_EQ(st.state(), RecordState::Insert);
    EXPECT_EQ(st.position(), 3);
    EXPECT_EQ(st.currentKey(), 0) << "not stored yet";
    ASSERT_TRUE(st.post());
    EXPECT_EQ(st.currentId(), 9);
    EXPECT_EQ(stored("SELECT Codigo FROM Tbl_Estaciones WHERE ID=9"), "E9");
    EXPECT_EQ(stored("SELECT CoordX IS NULL FROM Tbl_Estaciones WHERE ID=9").toInt(), 1) << "only what was set is written";

    ASSERT_TRUE(st.insert());
    ASSERT_TRUE(st.cancel());
    EXPECT_EQ(st.currentId(), 9) << "a new record given up goes back to the one before";
    EXPECT_EQ(st.recordCount(), 4);

    ASSERT_TRUE(st.moveToId(2));
    ASSERT_TRUE(st.remove());
    EXPECT_EQ(stored("SELECT count(*) FROM Tbl_Estaciones WHERE ID=2").toInt(), 0);
    EXPECT_EQ(st.currentId(), 5);
}

TEST_F(StationRecordsTest, TheListReadsItsRowsInChunksOfALargeTable)
{
    for (int id = 10; id < 700; ++id)
        t.db().exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo) VALUES (%1, 'C%1')").arg(id));
    StationRecords st(t.db());
    st.setKeysReadOnDemand(true);
    st.open();
    TypedRecordsModel<Station> model(&st, {{"ID", "ID"}, {"Codigo", "CÓDIGO"}, {"CoordX", "X"}});
    EXPECT_EQ(model.rowCount(), 693);
    EXPECT_EQ(model.data(model.index(692, 1)), QVariant("C699"));
    EXPECT_EQ(model.data(model.index(0, 2)), QVariant("-65,5"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    ASSERT_TRUE(st.moveToId(650));
    EXPECT_EQ(st.record().code, "C650");
}
