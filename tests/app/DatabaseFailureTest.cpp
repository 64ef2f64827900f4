// The start-up's failed-database path: the settings dialog comes with the engine's
// reason (damaged, truncated, not a database, missing), not alone.
#include "app/startup/StartupSequence.h"
#include "rules/MainSession.h"
#include "store/StarterDatabase.h"
#include "ui/main/MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Replaces the file's contents; f closes and flushes as it leaves scope, before the start-up reads
// the file.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(DatabaseFailure, TheSettingsDialogSaysWhyTheDatabaseDidNotOpen)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("buena.sqlite");
    CreateStarterDatabase(good);
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray database = g.readAll();
    g.close();
    // A damaged page in the middle of the file, past the catalogue.
    QByteArray damaged = database;
    // Overwrites up to 8192 bytes from the middle with 0xA5; the second bound stops at the end of
    // a small file. For a 40960-byte file, bytes 20480 to 28671 change.
    for (qsizetype i = database.size() / 2; i < database.size() / 2 + 8192 && i < damaged.size(); ++i)
        damaged[i] = char(0xA5);
    writeBytes(dir.filePath("danada.sqlite"), damaged);
    // Keeps only the first 100 bytes, the size of the SQLite file header, so the file has no pages
    // at all.
    writeBytes(dir.filePath("cortada.sqlite"), database.left(100));
    // Plain text, not a database of any kind; the last case names a file that is never written.
    writeBytes(dir.filePath("notas.sqlite"), "Muestreo de marzo: llevar redes y frascos.\n");

    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"danada.sqlite", "está dañada"},
        {"cortada.sqlite", "está dañada"},
        {"notas.sqlite", "está dañada"},
        {"ninguna.sqlite", "No se encuentra el archivo de base de datos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case rewrites the settings file so the connection string points at that case's
        // file.
        QFile ini(dir.filePath("HIDROVAL.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Config]\nShowInitialMsg=0\nConnectionString=Provider=SQLite;Data Source="
                  + dir.filePath(c.file).toUtf8() + ";\n");
        ini.close();
        MainSession session(AppPaths(dir.filePath("HIDROVAL")));
        MainWindow window(session);
        StartupSequence sequence(session, window, window, nullptr);
        QString shown;
        bool visible = false;
        // Fires once run() waits in the modal settings dialog: it reads the failure label and
        // rejects the dialog so run() can return. With no dialog found nothing is recorded, and
        // the checks below fail.
        QTimer::singleShot(0, [&] {
            auto* dialog = window.findChild<QDialog*>("TForm2");
            if (!dialog)
                return;
            if (auto* label = dialog->findChild<QLabel*>("databaseFailureLabel")) {
                shown = label->text();
                visible = label->isVisible();
            }
            dialog->reject();
        });
        // run() returns false because the database never opened, whatever the reason shown.
        EXPECT_FALSE(sequence.run());
        EXPECT_TRUE(visible);
        EXPECT_TRUE(shown.startsWith("No se puede abrir la base de datos: ")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.reason)) << shown.toStdString();
    }
}
