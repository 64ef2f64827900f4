// "Informe resumen…": the window driven through its real modal loop, the preview it
// opens (the report preview window, modal over it) and the PDF it saves.
#include "report/ReportLayout.h"
#include "settings/AppSettings.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/TestDatabase.h"
#include "ui/report/ReportPreviewWindow.h"
#include "ui/summary/SummaryReportDialog.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

void fill(Database& db)
{
    db.exec(QStringLiteral("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal, CoordX, CoordY) VALUES "
                           "(1, 'A-01', 'Río Alto', 'B', -65.5, -22.9), (2, 'B-02', 'Quebrada', 'P', -65.4, -23.0), "
                           "(3, 'C-03', 'Sin muestras', 'P', 0, 0)"));
    db.exec(QStringLiteral("INSERT INTO Tbl_Muestra (ID, Fecha, IDEstacion, Campana, R_IMEERA_B, R_IMEERA_P) VALUES "
                           "(1, '2019-02-15', 1, 'verano 2019', 80, NULL), (2, '2019-05-15', 1, 'otoño 2019', 40, NULL), "
                           "(3, '2019-02-15', 2, 'verano 2019', NULL, 100), (4, '2020-03-01', 2, NULL, NULL, 50)"));
}

SummaryMapTiles noTiles()
{
    SummaryMapTiles tiles;
    tiles.tileServer = 0; // "None": the plain background
    return tiles;
}

QListWidgetItem* itemStarting(QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(text))
            return list->item(i);
    return nullptr;
}

TEST(SummaryReportDialog, ChoosesStationsAndACampaignPreviewsAndSaves)
{
    TestDatabase t;
    fill(t.db());
    AppSettings settings;
    settings.ReportInstitution = QStringLiteral("Instituto de Limnología");
    SummaryReportDialog dialog(t.db(), settings, noTiles());
    const QString pdf = t.folder() + "/resumen.pdf";
    dialog.setFileChooser([&] { return pdf; });

    int previewPages = -1;
    bool previewLandscape = true;
    bool previewHasLab = false;
    bool done = false;
    QTimer::singleShot(0, &dialog, [&] {
        ModalDialogWatch<SummaryReportDialog> watch([&](SummaryReportDialog& d) {
            // Every station and the campaigns of the database are there to choose.
            EXPECT_EQ(d.stationsList()->count(), 3);
            EXPECT_EQ(d.campaignsList()->count(), 2);
            EXPECT_FALSE(d.campaignsList()->isEnabled()); // "Todas" is chosen at first
            itemStarting(d.stationsList(), "A-01")->setCheckState(Qt::Checked);
            itemStarting(d.stationsList(), "C-03")->setCheckState(Qt::Checked);
            d.campaignRadio()->click();
            EXPECT_TRUE(d.campaignsList()->isEnabled());
            itemStarting(d.campaignsList(), "verano 2019")->setCheckState(Qt::Checked);
            const SummarySelection s = d.selection();
            EXPECT_EQ(s.stationIds, (QList<int>{1, 3}));
            EXPECT_EQ(s.campaigns, QStringList{"verano 2019"});

            // The preview is the report preview window, modal over this one.
            ModalDialogWatch<ReportPreviewWindow> previewWatch([&](ReportPreviewWindow& p) {
                previewPages = int(p.report().pages.size());
                previewLandscape = p.report().pages.first().landscape;
                for (const LayoutItem& item : p.report().pages.first().items)
                    previewHasLab = previewHasLab || item.text == settings.ReportInstitution;
                p.closeButton()->click();
            });
            d.previewButton()->click();
            EXPECT_TRUE(d.statusLabel()->text().contains("2 estaciones, 1 columnas, 1 muestras, 2 páginas"))
                << d.statusLabel()->text().toStdString();

            d.saveButton()->click();
            EXPECT_TRUE(d.statusLabel()->text().contains(pdf));
            done = true;
            d.reject();
        });
        dialog.exec();
    });
    QTimer::singleShot(20000, &dialog, [&] { dialog.reject(); });
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(done);
    EXPECT_EQ(previewPages, 2);
    EXPECT_FALSE(previewLandscape);
    EXPECT_TRUE(previewHasLab);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
}

TEST(SummaryReportDialog, APeriodThatEndsBeforeItStartsMakesNoReport)
{
    TestDatabase t;
    fill(t.db());
    AppSettings settings;
    SummaryReportDialog dialog(t.db(), settings, noTiles());
    bool asked = false;
    dialog.setFileChooser([&] {
        asked = true;
        return QString();
    });
    // The period starts as the samples' own.
    EXPECT_EQ(dialog.fromEdit()->date(), QDate(2019, 2, 15));
    EXPECT_EQ(dialog.toEdit()->date(), QDate(2020, 3, 1));
    dialog.periodRadio()->click();
    dialog.fromEdit()->setDate(QDate(2020, 1, 1));
    dialog.toEdit()->setDate(QDate(2019, 1, 1));
    dialog.saveButton()->click();
    EXPECT_FALSE(asked);
    EXPECT_EQ(dialog.statusLabel()->text(), QStringLiteral("La fecha de inicio es posterior a la final."));
    dialog.toEdit()->setDate(QDate(2020, 12, 31));
    const SummarySelection s = dialog.selection();
    EXPECT_EQ(s.from, QDate(2020, 1, 1));
    EXPECT_TRUE(s.campaigns.isEmpty());
}

// A logo file that cannot be used: the report is made without it and the user is told
// once, not on every report.
TEST(SummaryReportDialog, AnUnusableLogoIsSaidOnce)
{
    TestDatabase t;
    fill(t.db());
    AppSettings settings;
    settings.ReportLogo = t.folder() + "/no-hay-logo.png";
    SummaryReportDialog dialog(t.db(), settings, noTiles());
    MessageBoxWatch boxes;
    EXPECT_FALSE(dialog.makeReport().pages.isEmpty());
    EXPECT_FALSE(dialog.makeReport().pages.isEmpty());
    boxes.stop();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.last().contains("no-hay-logo.png"));
}

} // namespace
