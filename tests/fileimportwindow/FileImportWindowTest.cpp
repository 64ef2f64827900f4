// "Importar archivo…" through the main window: the field samples of north-western Argentina
// (Gabriel Federico Rodríguez; published by Carlos María Flores and Gabriel Federico
// Rodríguez, CC BY 4.0; see data/real/README.md) as their long CSV table, through the
// columns window and the clipboard assistant, each in its real modal loop.
#include "import/ColumnMapping.h"
#include "import/TableFile.h"
#include "store/QueryHelpers.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/ModalWatch.h"
#include "ui/assistant/ClipboardAssistant.h"
#include "ui/assistant/ColumnMappingDialog.h"
#include "ui/main/FileImportController.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Joins the directory named by HIDROVAL_SOURCE_DIR and a path relative to it with a slash, so both
// the field table and the fixtures resolve the same way.
QString SourceFile(const QString& relative) { return qEnvironmentVariable("HIDROVAL_SOURCE_DIR") + QLatin1Char('/') + relative; }
QString FieldCsv() { return SourceFile(QStringLiteral("data/real/field_samples_nw_argentina.csv")); }

class FileImportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs against a main window that
        // did not start.
        ASSERT_TRUE(harness.started);
        // The import button and the controller are checked only after switching to the samples
        // tab.
        harness.window->setCurrentTab(MainScreen::Tab::Samples);
        ASSERT_NE(controller(), nullptr);
        ASSERT_NE(harness.samplesTab()->importFileButton(), nullptr);
        EXPECT_EQ(harness.samplesTab()->importFileButton()->text(), QStringLiteral("Importar archivo…"));
    }
    // The controller is looked up by name among the harness parts; SetUp fails the test when the
    // lookup gives nullptr.
    FileImportController* controller() const { return harness.part<FileImportController>("FileImportController"); }
    int count(const char* table)
    {
        // The argument is pasted after FROM as it stands, so a caller may append a WHERE clause,
        // as in count("Tbl_Estaciones WHERE TipoFormVegetal = 'B'").
        return QueryFirstValue(harness.data().connection, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    // The row of the vegetation values table that shows a value.
    static int valueRow(const ColumnMappingDialog& d, const QString& value)
    {
        // Only column 0 holds the value text; column 1 holds the vegetation type that the tests
        // read and edit.
        for (int r = 0; r < d.vegetationValues()->rowCount(); ++r)
            if (d.vegetationValues()->item(r, 0)->text() == value)
                return r;
        // A caller gets -1 when no row shows the value and checks it with ASSERT_GE before
        // indexing.
        return -1;
    }

    MainWindowHarness harness;
};

TEST_F(FileImportWindow, TheFieldTableThroughTheColumnsWindowAndTheAssistant)
{
    // The flags are checked after importFile returns, so a dialog that never opened fails the
    // test.
    bool mappingShown = false, assistantShown = false;
    ModalDialogWatch<ColumnMappingDialog> mapping([&](ColumnMappingDialog& d) {
        mappingShown = true;
        // The guesses: sites are stations, the "estacion" of seasons is the campaign, the
        // region gives the vegetation type.
        EXPECT_EQ(d.columnCombo(LongField::Station)->currentText(), QStringLiteral("C: sitio"));
        EXPECT_EQ(d.columnCombo(LongField::Campaign)->currentText(), QStringLiteral("B: estacion"));
        EXPECT_EQ(d.columnCombo(LongField::Taxon)->currentText(), QStringLiteral("D: taxon_como_en_la_planilla"));
        EXPECT_EQ(d.columnCombo(LongField::Quantity)->currentText(), QStringLiteral("E: abundancia"));
        // Date has no column, so its fixed value can be typed; Station has a column, so its fixed
        // edit is disabled.
        EXPECT_EQ(d.columnCombo(LongField::Date)->currentText(), QStringLiteral("(ninguna)"));
        EXPECT_TRUE(d.fixedEdit(LongField::Date)->isEnabled());
        EXPECT_FALSE(d.fixedEdit(LongField::Station)->isEnabled());
        // The region column holds two distinct values; only Puna gets a type guessed, and Chaco's
        // type starts empty.
        ASSERT_EQ(d.vegetationValues()->rowCount(), 2);
        const int puna = valueRow(d, QStringLiteral("Puna argentina"));
        const int chaco = valueRow(d, QStringLiteral("Chaco occidental"));
        ASSERT_GE(puna, 0);
        ASSERT_GE(chaco, 0);
        EXPECT_EQ(d.vegetationValues()->item(puna, 1)->text(), QStringLiteral("P"));
        EXPECT_EQ(d.vegetationValues()->item(chaco, 1)->text(), QString());

        // Without a type for the Chaco the window says where and stays open.
        QTest::mouseClick(d.continueButton(), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        ASSERT_TRUE(d.problemList()->isVisible());
        ASSERT_GE(d.problemList()->count(), 1);
        EXPECT_TRUE(d.problemList()->item(0)->text().contains(
            QStringLiteral("columna A «region»: «Chaco occidental» no es un tipo de vegetación")))
            << d.problemList()->item(0)->text().toStdString();

        d.vegetationValues()->item(chaco, 1)->setText(QStringLiteral("b"));
        // This second click passes the check and closes the window, so the import goes on to the
        // assistant.
        QTest::mouseClick(d.continueButton(), Qt::LeftButton);
    });
    ModalDialogWatch<ClipboardAssistant> assistant([&](ClipboardAssistant& a) {
        assistantShown = true;
        EXPECT_FALSE(a.titlesBox->isChecked());
        // The converted table has no title row, so the box is both unchecked and disabled during
        // this import.
        EXPECT_FALSE(a.titlesBox->isEnabled()) << "the converted table has no title row";
        EXPECT_TRUE(a.warningLabel->isHidden()) << a.warningLabel->text().toStdString();
        QTest::mouseClick(a.pasteButton, Qt::LeftButton);
    });
    controller()->importFile(FieldCsv());
    EXPECT_TRUE(mappingShown);
    EXPECT_TRUE(assistantShown);
    EXPECT_EQ(count("Tbl_Muestra"), 43);
    EXPECT_EQ(count("Tbl_Estaciones WHERE TipoFormVegetal = 'B'"), 3);
    EXPECT_EQ(count("Tbl_Estaciones WHERE TipoFormVegetal = 'P'"), 12);
    // After the import the taxa entry's assistant has its titles box enabled again.
    EXPECT_TRUE(harness.taxaEntry()->assistant()->titlesBox->isEnabled());

    // The choices are remembered for the header, and offered again with the next file.
    TableReadResult read = ReadTableFile(FieldCsv());
    ASSERT_TRUE(read.table);
    // The settings key comes from the header of the same file, so a second import of it finds the
    // saved choices.
    const QString key = HeaderKey(read.table->header);
    ASSERT_TRUE(harness.settings().FileImport.mappings.contains(key));
    bool shownAgain = false;
    ModalDialogWatch<ColumnMappingDialog> again([&](ColumnMappingDialog& d) {
        shownAgain = true;
        const int chaco = valueRow(d, QStringLiteral("Chaco occidental"));
        ASSERT_GE(chaco, 0);
        EXPECT_EQ(d.vegetationValues()->item(chaco, 1)->text(), QStringLiteral("B"));
        // Cancelling the dialog shown again ends the import, and the sample count stays at 43.
        QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    });
    controller()->importFile(FieldCsv());
    EXPECT_TRUE(shownAgain);
    EXPECT_EQ(harness.warningPanel()->text(), QStringLiteral("Operación cancelada"));
    EXPECT_EQ(count("Tbl_Muestra"), 43);
}

TEST_F(FileImportWindow, AFileThatCannotBeReadSaysWhyAndWritesNothing)
{
    MessageBoxWatch boxes;
    controller()->importFile(SourceFile(QStringLiteral("tests/tablefile/fixtures/merged.xlsx")));
    // The watch is stopped before its last text is read, so every box that appeared during the
    // import is counted.
    boxes.stop();
    // The merged cells make the file unreadable; the message gives the row, the column letter and
    // its header, and no sample is written.
    EXPECT_TRUE(boxes.last().contains(QStringLiteral("celdas combinadas en fila 2, columna A «Sitio»"))) << boxes.last().toStdString();
    EXPECT_EQ(count("Tbl_Muestra"), 0);
}

} // namespace
