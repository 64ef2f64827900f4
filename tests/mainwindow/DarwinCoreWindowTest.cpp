// "Exportar para GBIF (Darwin Core)…" of the program menu, driven as a person would:
// the metadata window through its own modal loop, a missing item named before anything
// is written, faulty rows listed with the choice of leaving them out, and the values
// kept in the database for the next time.
#include "export/DatasetMetadata.h"
#include "store/PublicationMetadataStore.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/ModalWatch.h"
#include "ui/export/DarwinCoreExportDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Answers every message box that comes up: with "Exportar sin esas filas" where the
// box offers it and the test wants it, otherwise as its default answer.
class BoxAnswers {
public:
    explicit BoxAnswers(bool leaveRowsOut) : leaveRowsOut(leaveRowsOut)
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts << box->text();
            auto* anyway = box->findChild<QPushButton*>(QStringLiteral("anywayButton"));
            if (anyway && this->leaveRowsOut)
                anyway->click();
            else if (anyway)
                box->reject();
            else
                box->accept();
        });
        poll.start(5);
    }
    QStringList texts;

private:
    bool leaveRowsOut;
    QTimer poll;
};

void Type(DarwinCoreExportDialog& dialog, const QString& key, const QString& value)
{
    QWidget* control = dialog.itemControl(key);
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(value);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
        text->setPlainText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setCurrentIndex(combo->findData(value));
}

} // namespace

TEST(DarwinCoreWindow, MetadataAreAskedForKeptAndFaultyRowsLeftOutOnTheUsersWord)
{
    MainWindowHarness harness(MainWindowHarness::defaultSettings(), [](Database& db) {
        MainWindowHarness::seedTwoStations(db);
        db.exec("UPDATE Tbl_Estaciones SET Pais = 'Argentina' WHERE ID = 1"); // E2 has no country
    });
    ASSERT_TRUE(harness.started);
    QAction* action = harness.programMenuAction(QStringLiteral("Exportar para GBIF (Darwin Core)…"));
    ASSERT_NE(action, nullptr);
    const QString path = harness.dir.filePath("gbif.zip");

    BoxAnswers boxes(true);
    bool accepted = false;
    ModalDialogWatch<DarwinCoreExportDialog> first([&](DarwinCoreExportDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Exportar para GBIF (Darwin Core)");
        using namespace MetadataKey;
        Type(dialog, Abstract, "Ríos de prueba.");
        Type(dialog, CreatorSurname, "Quispe");
        Type(dialog, CreatorEmail, "ana@example.org");
        Type(dialog, Publisher, "Universidad");
        Type(dialog, Licence, "CC0-1.0");
        Type(dialog, SamplingMethod, "Red Surber.");
        dialog.fileEdit()->setText(path);
        dialog.exportButton()->click(); // no title yet
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(QFile::exists(path));
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.last().contains("falta «Título»")) << boxes.texts.last().toStdString();

        Type(dialog, Title, "Ríos de prueba");
        dialog.exportButton()->click();
        accepted = dialog.result() == QDialog::Accepted;
    });
    action->trigger();
    EXPECT_TRUE(accepted);
    ASSERT_EQ(boxes.texts.size(), 3) << boxes.texts.join("\n---\n").toStdString();
    EXPECT_TRUE(boxes.texts[1].contains("Estación «E2»: no tiene país")) << boxes.texts[1].toStdString();
    EXPECT_TRUE(boxes.texts[2].startsWith("Exportados 2 eventos de muestreo, 2 ocurrencias")) << boxes.texts[2].toStdString();
    EXPECT_TRUE(boxes.texts[2].contains("Quedan fuera 1 muestras y 0 líneas.")) << boxes.texts[2].toStdString();
    EXPECT_TRUE(QFile::exists(path));

    // The next time the window shows what was typed, and the dataset's identifier.
    const QMap<QString, QString> kept = ReadPublicationMetadata(harness.data().connection);
    EXPECT_EQ(kept.value(MetadataKey::Title), "Ríos de prueba");
    EXPECT_EQ(kept.value(MetadataKey::Licence), "CC0-1.0");
    ModalDialogWatch<DarwinCoreExportDialog> second([&](DarwinCoreExportDialog& dialog) {
        EXPECT_EQ(dialog.typedMetadata().value(MetadataKey::Title), "Ríos de prueba");
        EXPECT_EQ(dialog.typedMetadata().value(MetadataKey::Licence), "CC0-1.0");
        auto* identifier = dialog.findChild<QLabel*>("identifierLabel");
        ASSERT_NE(identifier, nullptr);
        EXPECT_EQ(identifier->text(), kept.value(MetadataKey::Identifier));
        dialog.reject();
    });
    action->trigger();
}
