// The settings dialog's report header: the lab's institution, logo and issuer, a
// typed logo held to what a chosen one is, and the logo's thumbnail.
#include "settings/AppSettings.h"
#include "tests/support/ModalWatch.h"
#include "ui/settings/SettingsDialog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

TEST(SettingsDialogReportHeader, TheHeaderIsEditedCheckedAndKept)
{
    QTemporaryDir dir;
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    const QString logoPath = dir.filePath("logo.png");
    ASSERT_TRUE(logo.save(logoPath));
    const QString notImage = dir.filePath("texto.png");
    QFile f(notImage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("texto");
    f.close();

    SettingsDialog dialog;
    AppSettings settings;
    settings.ReportInstitution = QStringLiteral("Instituto");
    dialog.loadSettings(settings);
    auto* institution = dialog.findChild<QLineEdit*>("EditInstitucion");
    auto* logoEdit = dialog.findChild<QLineEdit*>("EditLogo");
    auto* issuer = dialog.findChild<QLineEdit*>("EditEmitidoPor");
    ASSERT_TRUE(institution && logoEdit && issuer);
    EXPECT_EQ(institution->text(), "Instituto");

    // A typed path that is no image keeps the dialog open and says why.
    logoEdit->setText(notImage);
    EXPECT_TRUE(dialog.logoPreview()->pixmap().isNull());
    {
        MessageBoxWatch boxes;
        dialog.onAcceptClicked();
        ASSERT_FALSE(boxes.texts().isEmpty());
        EXPECT_TRUE(boxes.last().contains("no es una imagen"));
    }
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // A chosen image shows its thumbnail and is kept on accepting.
    dialog.setLogoChooser([&](QWidget*, const QString&) { return logoPath; });
    dialog.chooseLogo();
    EXPECT_EQ(logoEdit->text(), logoPath);
    EXPECT_FALSE(dialog.logoPreview()->pixmap().isNull());
    issuer->setText(QStringLiteral("  Ana Pérez "));
    dialog.finish(settings, true, 0);
    EXPECT_EQ(settings.ReportLogo, logoPath);
    EXPECT_EQ(settings.ReportIssuer, QStringLiteral("Ana Pérez"));
    EXPECT_EQ(settings.ReportInstitution, QStringLiteral("Instituto"));
}

} // namespace
