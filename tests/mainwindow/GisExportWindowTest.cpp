// "Exportar capa SIG…" of the program menu, driven through its real modal loop: the
// format list and the file name follow each other, the layers are written with what
// the window shows, and the message says what was left out for want of coordinates.
#include "tests/support/MainWindowHarness.h"
#include "tests/support/ModalWatch.h"
#include "ui/export/GisExportDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Station E1 has coordinates and two samples, while E2 lies at (0,0) with one sample. The expected
// message counts "1 estación y 2 muestras" written and "1 estación y 1 muestra" left out, so E2's
// zero pair counts as no location. E1-b is still written although its R_IMEERA_B is NULL.
void SeedLocatedAndNot(Database& db)
{
    db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal, CoordX, CoordY) VALUES"
            " (1,'E1','Uno','B',-65.5,-24.25),(2,'E2','Dos','P',0,0)");
    db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion, R_IMEERA_B) VALUES"
            " (1,1,'E1-a','2024-01-01',3,50),(2,1,'E1-b','2024-02-01',3,NULL),(3,2,'E2-a','2024-03-01',3,NULL)");
}

TEST(GisExportWindow, WritesTheChosenFormatAndSaysWhatWasLeftOut)
{
    MainWindowHarness harness(MainWindowHarness::defaultSettings(), SeedLocatedAndNot);
    ASSERT_TRUE(harness.started);
    QAction* action = harness.programMenuAction(QStringLiteral("Exportar capa SIG…"));
    ASSERT_NE(action, nullptr);
    QTemporaryDir out;
    const QString base = QDir(out.path()).filePath("capa");
    MessageBoxWatch boxes;
    bool fits = false;
    // The lambda drives the dialog while it is open inside action->trigger(). Every check after
    // trigger() therefore sees what the clicks inside it did.
    ModalDialogWatch<GisExportDialog> onDialog([&](GisExportDialog& dialog) {
        // The size is only read here, while the dialog is shown. It is checked after trigger()
        // against a 1366 × 768 screen.
        fits = dialog.width() <= 1366 && dialog.height() <= 768;
        EXPECT_EQ(dialog.formatComboBox()->currentText(), "GeoPackage (.gpkg)") << "the default format";
        EXPECT_TRUE(dialog.fileEdit()->text().endsWith("estaciones.gpkg"));
        dialog.fileEdit()->setText(base + ".gpkg");
        // Choosing a format changes the file's suffix; typing a suffix chooses the format.
        dialog.formatComboBox()->setCurrentIndex(2);
        // QComboBox::setCurrentIndex does not emit activated, which Qt emits only for a user's
        // choice. The emit stands in for that choice, which is what makes the dialog rewrite the
        // suffix; index 2 gives ".shp".
        emit dialog.formatComboBox()->activated(2);
        EXPECT_EQ(dialog.fileEdit()->text(), base + ".shp");
        dialog.fileEdit()->setText(base + ".geojson");
        EXPECT_EQ(dialog.formatComboBox()->currentText(), "GeoJSON (.geojson)");
        // A suffix that no listed format has disables the export button rather than picking a
        // format.
        dialog.fileEdit()->setText(base + ".dxf");
        EXPECT_FALSE(dialog.exportButton()->isEnabled()) << "a suffix of no GIS format";
        dialog.fileEdit()->setText(base + ".geojson");
        EXPECT_TRUE(dialog.exportButton()->isEnabled());
        // The samples layer is what adds the second file, named after the first with "-muestras".
        // In the expected message that is "capa.geojson" plus "capa-muestras.geojson".
        dialog.samplesCheckBox()->setChecked(true);
        dialog.exportButton()->click();
    });
    action->trigger();
    EXPECT_TRUE(fits) << "the window fits a 1366 × 768 screen";
    ASSERT_EQ(boxes.texts().size(), 1);
    // The first line counts what was written and the last counts what was skipped for want of
    // coordinates. %1 is the base path without its suffix, repeated for both file names.
    EXPECT_EQ(boxes.last(), QString("Exportadas 1 estación y 2 muestras a:\n%1.geojson\n%1-muestras.geojson\n\n"
                                    "Sin coordenadas, no incluidas: 1 estación y 1 muestra.")
                                .arg(base));
    EXPECT_TRUE(QFile::exists(base + ".geojson"));
    EXPECT_TRUE(QFile::exists(base + "-muestras.geojson"));
}

TEST(GisExportWindow, AFailureSaysWhyAndKeepsTheWindowOpen)
{
    MainWindowHarness harness(MainWindowHarness::defaultSettings(), SeedLocatedAndNot);
    ASSERT_TRUE(harness.started);
    QAction* action = harness.programMenuAction(QStringLiteral("Exportar capa SIG…"));
    ASSERT_NE(action, nullptr);
    QTemporaryDir out;
    const QString target = QDir(out.path()).filePath("carpeta.gpkg");
    // A folder already standing at the target's name makes the write fail. The error message must
    // name it.
    ASSERT_TRUE(QDir(out.path()).mkdir("carpeta.gpkg"));
    MessageBoxWatch boxes;
    bool stillOpen = false;
    ModalDialogWatch<GisExportDialog> onDialog([&](GisExportDialog& dialog) {
        dialog.fileEdit()->setText(target);
        dialog.exportButton()->click();
        stillOpen = dialog.isVisible();
        // After a failure the dialog stays open. reject() ends its modal loop so that
        // action->trigger() returns.
        dialog.reject();
    });
    action->trigger();
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(boxes.last().startsWith("No se ha exportado nada:")) << boxes.last().toStdString();
    EXPECT_TRUE(boxes.last().contains("carpeta")) << boxes.last().toStdString();
}

} // namespace
