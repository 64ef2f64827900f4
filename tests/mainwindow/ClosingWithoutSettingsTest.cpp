// Closing when the settings cannot be written (IniFileName naming a folder, a read-only
// file): the reason is told once and the user may close without the settings; the
// window never stays stuck open.
#include "tests/support/MainWindowHarness.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

namespace {

// Answers the settings box with the button whose text begins with `answer`; records
// the text it showed.
void answerSettingsBox(const QString& answer, QString* shown, int* boxes)
{
    QTimer::singleShot(0, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->objectName() != QLatin1String("settingsNotSavedBox"))
                continue;
            ++*boxes;
            *shown = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text().startsWith(answer))
                    b->click();
            return;
        }
        answerSettingsBox(answer, shown, boxes); // not open yet
    });
}

} // namespace

TEST(ClosingWithoutSettings, TheReasonOnceThenCloseOrStay)
{
    MainWindowHarness h;
    ASSERT_TRUE(h.started);
    // The settings file the close would write is now a folder.
    ASSERT_TRUE(QDir(h.dir.path()).mkdir("carpeta"));
    QFile ini(h.dir.filePath("HIDROVAL.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Config]\nShowInitialMsg=0\n[Main]\nIniFileName=carpeta\n");
    ini.close();

    QString shown;
    int boxes = 0;
    answerSettingsBox(QStringLiteral("Volver"), &shown, &boxes);
    EXPECT_FALSE(h.window->close());
    EXPECT_TRUE(h.window->isVisible());
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(shown.contains("carpeta")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Los datos ya están guardados")) << shown.toStdString();

    answerSettingsBox(QStringLiteral("Cerrar sin guardar"), &shown, &boxes);
    EXPECT_TRUE(h.window->close());
    EXPECT_FALSE(h.window->isVisible());
    EXPECT_EQ(boxes, 2);
    EXPECT_TRUE(QDir(h.dir.filePath("carpeta")).isEmpty());
}
