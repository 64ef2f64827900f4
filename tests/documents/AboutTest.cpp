/*
 * Tests AboutDialog: the caption built from four version numbers, a credits page reloaded from the
 * given folder on each prepareShowing, a fixed window size, and a close button that turns orange
 * under the pointer and accepts the dialog.
 */
#include "ui/about/AboutDialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>

namespace {

// True only when the file opened and every byte was written; truncating makes a second write
// replace the page instead of extending it.
bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

TEST(AboutWindow, CaptionCarriesTheFourVersionNumbers)
{
    EXPECT_EQ(AboutDialog::aboutCaption(1, 1, 0, 7), QStringLiteral("Acerca de HIDROVAL 1.1.0.7"));
    // Negative numbers are printed as they are, with no range check.
    EXPECT_EQ(AboutDialog::aboutCaption(-1, -1, -1, -1), QStringLiteral("Acerca de HIDROVAL -1.-1.-1.-1"));
}

TEST(AboutWindow, EveryOpeningReloadsTheCreditsPageBesideTheProgram)
{
    QTemporaryDir folder;
    // The check below finds the accented text, which shows the page's bytes are read as UTF-8.
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("creditos.htm")),
                          "<html><body><p>Primera versi\xc3\xb3n</p></body></html>"));
    AboutDialog about(folder.path());
    // Equal minimum and maximum sizes fix the window at 864 by 575.
    EXPECT_EQ(about.minimumSize(), QSize(864, 575));
    EXPECT_EQ(about.maximumSize(), QSize(864, 575));

    about.prepareShowing(1, 1, 0, 7);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Acerca de HIDROVAL 1.1.0.7"));
    EXPECT_EQ(about.creditsUrl(), QStringLiteral("File://") + folder.path() + QStringLiteral("/creditos.htm"));
    EXPECT_TRUE(about.creditsView()->toPlainText().contains(QStringLiteral("Primera versión")));

    // Rewriting the page and preparing again shows the view rereads the file each time rather than
    // keeping the first text.
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("creditos.htm")), "<html><body><p>Segunda</p></body></html>"));
    about.prepareShowing(1, 1, 0, 7);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Acerca de HIDROVAL 1.1.0.7"));
    EXPECT_EQ(about.creditsView()->toPlainText().trimmed(), QStringLiteral("Segunda"));
}

TEST(AboutWindow, MissingCreditsPageLeavesTheViewEmpty)
{
    QTemporaryDir folder;
    AboutDialog about(folder.path());
    about.prepareShowing(2, 0, 0, 1);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Acerca de HIDROVAL 2.0.0.1"));
    EXPECT_TRUE(about.creditsView()->toPlainText().trimmed().isEmpty());
}

TEST(AboutWindow, CloseButtonTurnsOrangeUnderThePointerAndClosesWithOk)
{
    QTemporaryDir folder;
    AboutDialog about(folder.path());
    QToolButton* close = about.closeButton();
    EXPECT_EQ(close->toolTip(), QStringLiteral("Cerrar"));
    EXPECT_EQ(about.closeButtonColour(), QColor(128, 128, 128));
    // A plain Enter event is enough to switch the colour from grey to orange, and Leave switches
    // it back.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(close, &enter);
    EXPECT_EQ(about.closeButtonColour(), QColor(250, 140, 100));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(close, &leave);
    EXPECT_EQ(about.closeButtonColour(), QColor(128, 128, 128));

    about.show();
    // The button's click closes the dialog with the Accepted result.
    close->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

} // namespace
