/*
 * Tests the help system from three sides: the walk from a focused object up its parents to the
 * nearest help context, the F1 key that InstallHelpKey puts on a window, and the HTML pages with
 * the window that shows them. ContextTree builds one widget hierarchy that the walk and F1 tests
 * share, and the F1 tests record contexts through a callback instead of opening help. The page
 * tests read every page twice, from the source tree and from the runtime folder the build fills,
 * found through the HIDROVAL_SOURCE_DIR and HIDROVAL_RUNTIME_DIR environment variables. The window
 * tests expect ShowHelpContext to hand back the same HelpWindow on each call, and they close it
 * before they end.
 */
#include "ui/help/HelpContext.h"
#include "ui/help/HelpWindow.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The pages as kept in the source tree, under data/help.
QString sourceHelpFolder()
{
    return QDir(qEnvironmentVariable("HIDROVAL_SOURCE_DIR")).filePath(QStringLiteral("data/help"));
}

// The copy of the pages that the build places beside the program; every page test opens each file
// in both places, so the two copies must agree.
QString runtimeHelpFolder()
{
    return QDir(qEnvironmentVariable("HIDROVAL_RUNTIME_DIR")).filePath(QStringLiteral("help"));
}

// A window shaped like the main one: tabs with their contexts, panels and fields without,
// a map without, and a dialog panel nested inside a tab with a context of its own.
struct ContextTree {
    // Declared first because members are built in declaration order and each widget below needs
    // its parent to exist already; destroying window deletes every child with it.
    QWidget window;
    QWidget* pager = new QWidget(&window);
    QWidget* stationsTab = new QWidget(pager);
    QWidget* stationPanel = new QWidget(stationsTab);
    QLineEdit* stationCode = new QLineEdit(stationPanel);
    QWidget* samplesTab = new QWidget(pager);
    QWidget* assistant = new QWidget(samplesTab);
    QLineEdit* assistantCell = new QLineEdit(assistant);
    QWidget* map = new QWidget(&window);
    // A non-widget child of the field, so the walk must climb plain QObject parents too; the tests
    // expect it to resolve through stationCode to the stations tab.
    QObject* plainObject = new QObject(stationCode);

    // Only three widgets get a real context; pager, map and window get none, so the walk from them
    // has to fall through to the general page.
    ContextTree()
    {
        SetHelpContext(stationsTab, HelpContexts::Stations);
        SetHelpContext(samplesTab, HelpContexts::Samples);
        SetHelpContext(assistant, HelpContexts::ClipboardAssistant);
        SetHelpContext(stationPanel, 0); // an explicit 0 means "none", the walk goes on
    }
};

// The nearest non-zero context wins. stationPanel's explicit 0 is skipped, so it resolves to
// stationsTab's 110. The assistant carries its own 210 even though it sits inside samplesTab,
// which carries 120. Objects with no context anywhere above them, and nullptr, get 30.
TEST(HelpContextWalk, NearestNonZeroContextUpTheParentsOrGeneral)
{
    ContextTree tree;
    // Each case pairs a starting object with the context the walk must return.
    const struct {
        const QObject* focused;
        int context;
    } cases[] = {
        {tree.stationCode, 110}, {tree.stationPanel, 110}, {tree.stationsTab, 110}, {tree.plainObject, 110},
        {tree.samplesTab, 120},  {tree.assistantCell, 210}, {tree.assistant, 210},   {tree.map, 30},
        {&tree.window, 30},      {tree.pager, 30},          {nullptr, 30},
    };
    // The streamed class name tells which case failed; nullptr has no metaObject, so it is printed
    // as "null".
    for (const auto& c : cases)
        EXPECT_EQ(HelpContextFor(c.focused), c.context)
            << (c.focused ? c.focused->metaObject()->className() : "null");
}

TEST(HelpContextWalk, F1OpensTheFocusedWidgetsContext)
{
    ContextTree tree;
    QList<int> shown;
    // The window's own context is given as 0, so a focus with no context above it ends at the
    // general context; the callback collects contexts in order instead of showing a window.
    InstallHelpKey(&tree.window, 0, [&shown](int context) { shown.append(context); });
    auto* layout = new QVBoxLayout(&tree.window);
    layout->addWidget(tree.pager);
    layout->addWidget(tree.map);
    auto* pagerLayout = new QVBoxLayout(tree.pager);
    pagerLayout->addWidget(tree.stationsTab);
    pagerLayout->addWidget(tree.samplesTab);
    (new QVBoxLayout(tree.stationsTab))->addWidget(tree.stationPanel);
    (new QVBoxLayout(tree.stationPanel))->addWidget(tree.stationCode);
    (new QVBoxLayout(tree.samplesTab))->addWidget(tree.assistant);
    (new QVBoxLayout(tree.assistant))->addWidget(tree.assistantCell);
    // A plain QWidget does not accept focus by default, so without this setFocus on the map would
    // do nothing and its F1 would go elsewhere.
    tree.map->setFocusPolicy(Qt::StrongFocus);
    tree.window.show();
    // Key clicks reach the focused widget of the active window, so the test stops here unless the
    // window really becomes active.
    QApplication::setActiveWindow(&tree.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree.window));

    tree.stationCode->setFocus();
    QTest::keyClick(tree.stationCode, Qt::Key_F1);
    tree.assistantCell->setFocus();
    QTest::keyClick(tree.assistantCell, Qt::Key_F1);
    tree.map->setFocus();
    QTest::keyClick(tree.map, Qt::Key_F1);
    // Other keys are left to the widgets.
    tree.stationCode->setFocus();
    // Neither F2 nor the letter may produce a help request; the letter must still reach the field
    // as typed text.
    QTest::keyClick(tree.stationCode, Qt::Key_F2);
    QTest::keyClick(tree.stationCode, Qt::Key_A);
    // One entry per F1 press, in order: the station code skips its panel's 0 and gives 110, the
    // assistant cell gives 210, and the map, with nothing above it, gives 30.
    EXPECT_EQ(shown, (QList<int>{110, 210, 30}));
    EXPECT_EQ(tree.stationCode->text(), QStringLiteral("a"));
}

// A lone window whose InstallHelpKey fallback is Settings: a field with no context in it reports
// 200 instead of the general 30.
TEST(HelpContextWalk, DialogContextIsTheFallbackInsideTheDialog)
{
    QWidget dialog;
    auto* field = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(field);
    QList<int> shown;
    InstallHelpKey(&dialog, HelpContexts::Settings, [&shown](int context) { shown.append(context); });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_EQ(shown, (QList<int>{200}));
}

// Known contexts map to their own page; 30, 0 and any unknown number such as 999 map to
// general.htm. Each page must exist in both folders and carry the expected title.
TEST(HelpPages, EveryContextHasItsPageAndUnknownOnesGetTheGeneralPage)
{
    const struct {
        int context;
        const char* page;
        const char* title;
    } cases[] = {
        {110, "estaciones.htm", "Estaciones de muestreo"},
        {120, "muestreos.htm", "Muestreos"},
        {130, "documentos.htm", "Documentos"},
        {140, "enlaces.htm", "Enlaces"},
        {200, "configuracion.htm", "Configuración"},
        {210, "asistente_portapapeles.htm", "Asistente portapapeles"},
        {30, "general.htm", "Ayuda de HIDROVAL"},
        {0, "general.htm", "Ayuda de HIDROVAL"},
        {999, "general.htm", "Ayuda de HIDROVAL"},
    };
    for (const auto& c : cases) {
        // The file name is checked on its own, apart from the path built by HelpPagePath.
        EXPECT_EQ(HelpPageFileName(c.context), QLatin1String(c.page));
        for (const QString& folder : {sourceHelpFolder(), runtimeHelpFolder()}) {
            const QString path = HelpPagePath(folder, c.context);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
            const QString html = QString::fromUtf8(file.readAll());
            // Titles are compared after UTF-8 decoding, so accented titles such as "Configuración"
            // match only if the file is stored as UTF-8.
            EXPECT_TRUE(html.contains(QStringLiteral("<title>%1</title>").arg(QString::fromUtf8(c.title))))
                << qPrintable(path);
        }
    }
}

// Every relative link in the source pages must name a file that exists in the same folder.
TEST(HelpPages, LinksBetweenPagesLeadToExistingPages)
{
    const QDir folder(sourceHelpFolder());
    // The whole quoted target may contain no '#' and no ':', so only plain file links are checked:
    // href="muestreos.htm" is tested, while "general.htm#top" and any address with a scheme do not
    // match at all.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)\""));
    const QStringList pages = folder.entryList({QStringLiteral("*.htm")});
    // Seven pages, one for each distinct file in the context table of the previous test; adding or
    // removing a page means changing this count.
    ASSERT_EQ(pages.size(), 7);
    for (const QString& page : pages) {
        QFile file(folder.filePath(page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& m : href.globalMatch(html))
            EXPECT_TRUE(folder.exists(m.captured(1))) << qPrintable(page) << " -> " << qPrintable(m.captured(1));
    }
}

// A known context opens its page, and a later call with another context returns the same window,
// already switched to the new page.
TEST(HelpPages, TheHelpWindowShowsTheContextsPageAndIsReused)
{
    HelpWindow* window = ShowHelpContext(120, runtimeHelpFolder());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->currentPage().endsWith(QStringLiteral("/muestreos.htm")));
    EXPECT_EQ(window->browser()->documentTitle(), QStringLiteral("Muestreos"));
    // A phrase from the page body shows the content itself loaded, not only its title.
    EXPECT_TRUE(window->browser()->toPlainText().contains(QStringLiteral("Tipo de datos")));

    // 7 is not a known context, so it falls back to general.htm.
    EXPECT_EQ(ShowHelpContext(7, runtimeHelpFolder()), window);
    EXPECT_TRUE(window->currentPage().endsWith(QStringLiteral("/general.htm")));
    window->close();
}

// The help window must take clicks while a modal QDialog runs its own event loop.
TEST(HelpPages, TheHelpWindowAnswersWhileADialogIsModal)
{
    QDialog dialog;
    QString pageAfterClick;
    // A zero-delay timer runs once dialog.exec() has started its loop, so the help window is
    // opened while the dialog is already modal.
    QTimer::singleShot(0, &dialog, [&] {
        HelpWindow* help = ShowHelpContext(200, runtimeHelpFolder());
        QToolButton* home = nullptr;
        // The home button is found by its visible text "Inicio"; clicking it must lead to
        // general.htm.
        for (QToolButton* b : help->findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("Inicio"))
                home = b;
        // With no button or no native window, pageAfterClick stays empty and the expectation after
        // exec fails instead of crashing here.
        if (home && help->windowHandle()) {
            // Through the window system, as a user's click comes: a window shut out by the
            // modal dialog never sees it.
            const QPoint at = home->mapTo(help, home->rect().center());
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, at);
            pageAfterClick = help->currentPage();
        }
        help->close();
        // Rejecting ends exec(), so the test goes on to check what the click did.
        dialog.reject();
    });
    dialog.exec();
    EXPECT_TRUE(pageAfterClick.endsWith(QStringLiteral("/general.htm"))) << qPrintable(pageAfterClick);

    // Opened again with no dialog up, it is a free window.
    HelpWindow* help = ShowHelpContext(120, runtimeHelpFolder());
    EXPECT_EQ(help->parentWidget(), nullptr);
    help->close();
}

} // namespace

// With no window manager there is no title bar: the window closes by its own button or
// by Escape, so that it never stays over the program's window for good.
TEST(HelpPages, TheHelpWindowClosesByItsButtonOrEscape)
{
    // Runs twice on the window that ShowHelpContext hands back: once closing by the button, once
    // by Escape.
    for (const bool byEscape : {false, true}) {
        HelpWindow* help = ShowHelpContext(7, runtimeHelpFolder());
        ASSERT_NE(help, nullptr);
        // Waits until the window is on screen, so its windowHandle exists and can receive the
        // synthetic events.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        if (byEscape) {
            QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
        } else {
            // The close button is found by its object name, not its text.
            auto* close = help->findChild<QToolButton*>(QStringLiteral("helpCloseButton"));
            ASSERT_NE(close, nullptr);
            // The button's centre is mapped into window coordinates, because the click is sent to
            // the native window rather than to the button.
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, close->mapTo(help, close->rect().center()));
        }
        EXPECT_FALSE(help->isVisible()) << (byEscape ? "Escape" : "button");
    }
}
