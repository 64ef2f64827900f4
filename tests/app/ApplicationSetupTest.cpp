#include "app/startup/ApplicationSetup.h"
#include "settings/Version.h"
#include "ui/about/AboutDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>

#include <memory>

TEST(ApplicationSetup, CaptionsAreExactlyTheProgramsOwn)
{
    const QString name = QApplication::applicationName();
    const auto restore = qScopeGuard([&] { QApplication::setApplicationName(name); });
    SetUpApplication(*qApp);
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("HIDROVAL"));
    // The window system adds the display name to every caption once it is set; unset,
    // it only echoes the application name.
    QApplication::setApplicationName(QStringLiteral("echo"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("echo"))
        << "a display name is set, and every caption would end in \" — HIDROVAL\"";

    // The captions themselves: the main window's (set by the start-up sequence) and the
    // about window's.
    const ExecutableVersion v = ReadExecutableVersion();
    EXPECT_EQ(QStringLiteral("HIDROVAL ") + VersionText(v), QStringLiteral("HIDROVAL 1.0.0.1"));
    AboutDialog about(QApplication::applicationDirPath());
    about.prepareShowing(v.major, v.minor, v.release, v.build);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Acerca de HIDROVAL 1.0.0.1"));
}

TEST(ApplicationSetup, QtsOwnTextsSpeakSpanish)
{
    ASSERT_TRUE(InstallQtTranslations(*qApp)) << "Qt's Spanish translations are missing (qt6-translations-l10n)";
    EXPECT_TRUE(InstallQtTranslations(*qApp)) << "a second call keeps the first translator";
    // The file dialog and the standard buttons.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Ver en:"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    // The context menu of every text box.
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Deshacer"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Pegar"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Undo")));
}
