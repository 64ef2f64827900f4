/*
 * Tests the settings dialog and the helpers around it: SettingsChoices carrying values between
 * AppSettings and the controls, the rules for previewing and restoring map servers, the connection
 * string dialog, clearing and preparing the map cache folder, and the MBTiles file boxes. Modal
 * dialogs are driven by queuing the user's actions on a zero-delay timer before the blocking call,
 * so they run inside the dialog's own event loop and must end by closing it. DialogFixture gives
 * each test one MapWidget and one SettingsDialog linked together, and tests that open the dialog
 * several times reuse them, so they also check that nothing carries over between openings.
 */
#include "map/CacheFolder.h"
#include "map/TileServers.h"
#include "store/ConnectionString.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/MBTilesTestFile.h"
#include "tests/support/ModalWatch.h"
#include "tests/support/TestDatabase.h"
#include "ui/common/PictureButton.h"
#include "ui/help/HelpContext.h"
#include "ui/map/MapWidget.h"
#include "ui/settings/ConnectionStringDialog.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/settings/SettingsChoices.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEnterEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

namespace {

// Gives every field that sameSettings compares a set value; the map servers 7 and 9 are what the
// cancel tests expect the map to return to for tags 0 and 1.
AppSettings sampleSettings()
{
    AppSettings s;
    s.ConnectionString = "Provider=SQLite;Data Source=/datos/HIDROVAL.sqlite;";
    s.PDFPath = "/datos/PDF/";
    s.AlwaysRecalc = 1;
    s.AutoEdit = 1;
    s.CompactDB = 1;
    s.ShowInitialMsg = 1;
    s.MapServerTopo = 7;
    s.MapServerOrto = 9;
    return s;
}

// Compares only these eight fields, so fields such as the MBTiles paths or the report header are
// not covered by a check built on it.
bool sameSettings(const AppSettings& a, const AppSettings& b)
{
    return a.ConnectionString == b.ConnectionString && a.PDFPath == b.PDFPath && a.AlwaysRecalc == b.AlwaysRecalc
        && a.AutoEdit == b.AutoEdit && a.CompactDB == b.CompactDB && a.ShowInitialMsg == b.ShowInitialMsg
        && a.MapServerTopo == b.MapServerTopo && a.MapServerOrto == b.MapServerOrto;
}

// EXPECT_NE rather than ASSERT_NE lets this helper return a pointer (gtest's ASSERT macros need a
// void function); the object name is streamed into the failure message.
template <class T>
T* child(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST(SettingsChoices, AcceptWritesTheControlsBack)
{
    AppSettings s = sampleSettings();
    s.AlwaysRecalc = 5; // any value that is not 0 ticks the box
    s.AutoEdit = 0;
    // fromSettings turns the integer flags into bools, any non-zero value counting as ticked, and
    // copies the server indices as they are.
    const SettingsChoices shown = SettingsChoices::fromSettings(s);
    EXPECT_TRUE(shown.alwaysRecalc);
    EXPECT_FALSE(shown.autoEdit);
    EXPECT_TRUE(shown.compactDB);
    EXPECT_EQ(shown.mapServerTopo, 7);
    EXPECT_EQ(shown.mapServerOrto, 9);

    // Pairs the list index a user could leave with what applyTo stores. Only 0..43 are stored; for
    // example {-1, 3, 7, 3} keeps the topographic 7 from s and stores the satellite 3.
    const struct {
        int topoChoice, ortoChoice;
        int topoStored, ortoStored;
    } lists[] = {
        {0, 43, 0, 43},  // "None" is stored like any other index
        {42, 41, 42, 41},
        {-1, 3, 7, 3},   // a list without selection keeps the stored index
        {44, -1, 7, 9},  // so does an index outside the 44
    };
    for (const auto& l : lists) {
        // Fresh copies for each row, so one row's applyTo cannot leak into the next.
        AppSettings target = s;
        SettingsChoices c = shown;
        c.autoEdit = true;
        c.compactDB = false;
        c.connectionString = "Provider=SQLite;Data Source=/otra.sqlite;";
        c.mapServerTopo = l.topoChoice;
        c.mapServerOrto = l.ortoChoice;
        c.applyTo(target);
        EXPECT_EQ(target.MapServerTopo, l.topoStored) << l.topoChoice;
        EXPECT_EQ(target.MapServerOrto, l.ortoStored) << l.ortoChoice;
        // s held AlwaysRecalc 5, yet applyTo writes 1 for a ticked box, so the original non-zero
        // value is not carried through.
        EXPECT_EQ(target.AlwaysRecalc, 1);
        EXPECT_EQ(target.AutoEdit, 1);
        EXPECT_EQ(target.CompactDB, 0);
        EXPECT_EQ(target.ConnectionString, "Provider=SQLite;Data Source=/otra.sqlite;");
        // ShowInitialMsg and PDFPath come through applyTo as they were in target.
        EXPECT_EQ(target.ShowInitialMsg, 1);
        EXPECT_EQ(target.PDFPath, "/datos/PDF/");
    }
}

TEST(SettingsChoices, PreviewAndCancelRules)
{
    const struct {
        int index;
        // Only 1..43 preview: -1 (no selection), 0 ("None") and 44 (past the end of the lists)
        // leave the map alone.
        bool preview;
    } previews[] = {{-1, false}, {0, false}, {1, true}, {9, true}, {43, true}, {44, false}};
    for (const auto& p : previews)
        EXPECT_EQ(PreviewChangesMap(p.index), p.preview) << p.index;

    const AppSettings s = sampleSettings();
    // Tag 0 restores the topographic server (7 here); any other tag, -1 included, restores the
    // satellite one (9).
    EXPECT_EQ(TileServerAfterCancel(s, 0), 7);
    EXPECT_EQ(TileServerAfterCancel(s, 1), 9);
    EXPECT_EQ(TileServerAfterCancel(s, -1), 9);
}

// The dialog with a map that is never shown (so it fetches nothing).
class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The map starts on a known server so a test can tell whether filling or changing the
        // lists reached it.
        map.setTileServer(TileServerIndex::ArcGisWorldTopoMap);
        // Linking the map is what lets a list change preview on it while the dialog is open.
        dialog.setMap(&map);
    }

    // Opens the dialog through its launcher and, once it shows, does what the user would.
    bool run(AppSettings& settings, int tag, std::function<void()> user)
    {
        // The timer fires only once editSettings has entered its modal loop; with the dialog as
        // context, the call is dropped if the dialog is gone. The user action must close the
        // dialog or editSettings does not return.
        QTimer::singleShot(0, &dialog, [user] { user(); });
        return dialog.editSettings(settings, tag);
    }

    QComboBox* topo() { return child<QComboBox>(dialog, "ComboBoxMapTopo"); }
    QComboBox* orto() { return child<QComboBox>(dialog, "ComboBoxMapOrto"); }
    QCheckBox* box(const char* name) { return child<QCheckBox>(dialog, name); }
    QLineEdit* edit() { return child<QLineEdit>(dialog, "Edit1"); }
    void click(const char* name) { child<QToolButton>(dialog, name)->click(); }

    MapWidget map;
    SettingsDialog dialog;
};

TEST_F(DialogFixture, ControlsAsTheyOpen)
{
    EXPECT_EQ(dialog.windowTitle(), "Configuración");
    // The dialog carries its own help context, and the HelpContextFor checks below show its
    // children resolve to the same value.
    EXPECT_EQ(OwnHelpContext(&dialog), 200);
    const struct {
        const char* name;
        const char* hint;
    } buttons[] = {
        {"AdvSmoothButton2", "Seleccionar cadena de connexión..."},
        {"AdvSmoothButtonClearCache", "Limpiar cache de mapa en disco"},
        {"AdvSmoothButton8", "Aceptar cambios"},
        {"AdvSmoothButton1", "Cancelar cambios."},
    };
    // The hints hold accented letters, so the expected text is decoded as UTF-8 before comparing.
    for (const auto& b : buttons)
        EXPECT_EQ(child<QToolButton>(dialog, b.name)->toolTip(), QString::fromUtf8(b.hint));
    EXPECT_EQ(box("CheckBox1")->text(), "Recalcular siempre");
    EXPECT_EQ(box("CheckBox2")->text(), "Editar automaticamente");
    EXPECT_EQ(box("CheckBox3")->text(), "Compactar base de datos al salir");

    AppSettings s = sampleSettings();
    s.CompactDB = 0;
    s.MapServerTopo = 42;
    s.MapServerOrto = 0;
    dialog.loadSettings(s);
    dialog.show();
    // CheckBox1 stays hidden even after show(), yet still reflects AlwaysRecalc;
    // AcceptCopiesTheControlsIntoTheSettings relies on that value being kept.
    EXPECT_FALSE(box("CheckBox1")->isVisible());
    EXPECT_TRUE(box("CheckBox1")->isChecked());
    EXPECT_TRUE(box("CheckBox2")->isChecked());
    EXPECT_FALSE(box("CheckBox3")->isChecked());
    EXPECT_EQ(edit()->text(), s.ConnectionString);
    // Both lists hold 44 entries, indices 0..43; index 42 is "OpenTopoMap" and index 0 is "None",
    // as the current texts below show for MapServerTopo 42 and MapServerOrto 0.
    EXPECT_EQ(topo()->count(), 44);
    EXPECT_EQ(orto()->count(), 44);
    EXPECT_EQ(topo()->itemText(7), "ArcGisWorldTopoMap");
    EXPECT_EQ(orto()->itemText(43), "Mappilary");
    EXPECT_EQ(topo()->currentText(), "OpenTopoMap");
    EXPECT_EQ(orto()->currentText(), "None");
    // Filling the lists shows nothing on the map.
    EXPECT_EQ(map.tileServer(), TileServerIndex::ArcGisWorldTopoMap);
    // F1 on any control opens the dialog's own page.
    EXPECT_EQ(HelpContextFor(topo()), 200);
    EXPECT_EQ(HelpContextFor(edit()), 200);
    // The bottom bar: clear cache, accept, cancel, from left to right.
    const auto x = [&](const char* name) { return child<QToolButton>(dialog, name)->mapTo(&dialog, QPoint()).x(); };
    EXPECT_LT(x("AdvSmoothButtonClearCache"), x("AdvSmoothButton8"));
    EXPECT_LT(x("AdvSmoothButton8"), x("AdvSmoothButton1"));
    dialog.hide();
}

TEST_F(DialogFixture, AcceptCopiesTheControlsIntoTheSettings)
{
    AppSettings s = sampleSettings();
    // Tag 0 marks the topographic cartography as shown; it matters only for what a cancel
    // restores.
    const bool accepted = run(s, 0, [&] {
        box("CheckBox2")->setChecked(false);
        box("CheckBox3")->setChecked(false);
        edit()->setText("Provider=SQLite;Data Source=/nueva/base.sqlite;");
        topo()->setCurrentIndex(0);
        orto()->setCurrentIndex(41);
        click("AdvSmoothButton8");
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(s.AutoEdit, 0);
    EXPECT_EQ(s.CompactDB, 0);
    EXPECT_EQ(s.AlwaysRecalc, 1); // its box is hidden: the value read stays
    EXPECT_EQ(s.ConnectionString, "Provider=SQLite;Data Source=/nueva/base.sqlite;");
    EXPECT_EQ(s.MapServerTopo, 0);
    EXPECT_EQ(s.MapServerOrto, 41);
    EXPECT_EQ(s.ShowInitialMsg, 1);
    EXPECT_EQ(s.PDFPath, "/datos/PDF/");
    // "None" did not change the map; the satellite choice was shown and the map keeps it.
    EXPECT_EQ(map.tileServer(), 41);
}

TEST_F(DialogFixture, CancelLeavesTheSettingsAndPutsTheCartographyBack)
{
    // Each case changes controls, previews satellite 42 and closes another way; the tag picks what
    // the map returns to: 0 gives MapServerTopo 7, 1 gives MapServerOrto 9.
    const struct {
        const char* how;
        int tag;
        std::function<void(SettingsDialog&)> close;
        int mapAfter;
    } cases[] = {
        {"cancel button, topographic shown", 0, [](SettingsDialog& d) { d.findChild<QToolButton*>("AdvSmoothButton1")->click(); }, 7},
        {"cancel button, satellite shown", 1, [](SettingsDialog& d) { d.findChild<QToolButton*>("AdvSmoothButton1")->click(); }, 9},
        {"window closed", 0, [](SettingsDialog& d) { d.close(); }, 7},
        {"escape", 1, [](SettingsDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 9},
    };
    for (const auto& c : cases) {
        AppSettings s = sampleSettings();
        const AppSettings before = s;
        // A spy per case so the count covers one run: exactly one signal, for 42, so neither
        // loading the lists nor putting the map back on cancel emits tileServerPreviewed.
        QSignalSpy previewed(&dialog, &SettingsDialog::tileServerPreviewed);
        const bool accepted = run(s, c.tag, [&] {
            box("CheckBox2")->setChecked(false);
            edit()->setText("otra cosa");
            orto()->setCurrentIndex(42); // shown at once on the map
            EXPECT_EQ(map.tileServer(), 42) << c.how;
            c.close(dialog);
        });
        EXPECT_FALSE(accepted) << c.how;
        // Only the eight compared fields are checked; the edits made in the dialog must not reach
        // any of them.
        EXPECT_TRUE(sameSettings(s, before)) << c.how;
        EXPECT_EQ(map.tileServer(), c.mapAfter) << c.how;
        EXPECT_EQ(previewed.count(), 1) << c.how;
    }
}

TEST_F(DialogFixture, PreviewOnlyWhileOpen)
{
    AppSettings s = sampleSettings();
    QList<int> seen;
    run(s, 0, [&] {
        // The three reads give 7, 4, 11: "None" leaves the starting server, and each real index
        // from either list is shown at once.
        topo()->setCurrentIndex(0); // "None": the map stays as it is
        seen << map.tileServer();
        topo()->setCurrentIndex(4);
        seen << map.tileServer();
        orto()->setCurrentIndex(11);
        seen << map.tileServer();
        click("AdvSmoothButton8");
    });
    EXPECT_EQ(seen, (QList<int>{7, 4, 11}));
    // Accepting detaches the preview, which is why the change below leaves the map on 11.
    EXPECT_FALSE(dialog.previewAttached());
    // Closed: changing a list no longer reaches the map.
    topo()->setCurrentIndex(42);
    EXPECT_EQ(map.tileServer(), 11);
}

TEST_F(DialogFixture, ConnectionStringButton)
{
    AppSettings s = sampleSettings();
    dialog.loadSettings(s);
    QString given;
    const struct {
        QString answer;
        QString edit;
    } cases[] = {
        {"Provider=SQLite;Data Source=/elegida.sqlite;", "Provider=SQLite;Data Source=/elegida.sqlite;"},
        {"", "Provider=SQLite;Data Source=/elegida.sqlite;"}, // an empty answer changes nothing
    };
    for (const auto& c : cases) {
        // The editor is replaced for each case; it must receive the dialog as parent and the text
        // currently in the box.
        dialog.setConnectionStringEditor([&](QWidget* parent, const QString& current) {
            EXPECT_EQ(parent, &dialog);
            given = current;
            return c.answer;
        });
        // The second case starts from the text the first one set, so an empty answer leaves that
        // string in place.
        const QString before = edit()->text();
        click("AdvSmoothButton2");
        EXPECT_EQ(given, before);
        EXPECT_EQ(edit()->text(), c.edit);
    }
}

// The connection string dialog, driven as the user would once it shows.
QString runConnectionDialog(const QString& initial, const QString& chosenFile, std::function<void(ConnectionStringDialog&)> user)
{
    QString result;
    // The timer has no context object and runs inside edit's modal loop, where the active modal
    // widget is the connection dialog; ASSERT_NE only returns from this lambda, so user is never
    // called with null.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<ConnectionStringDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        user(*d);
    });
    // The chooser keeps the real file dialog from opening: Browse gets chosenFile, and an empty
    // string acts as a file dialog closed without a choice.
    return ConnectionStringDialog::edit(nullptr, initial, [chosenFile](QWidget*, const QString&) { return chosenFile; });
}

TEST(ConnectionStringDialog, BuildsTheStringForTheChosenFile)
{
    const QString initial = "Provider=SQLite;Data Source=/datos/HIDROVAL.sqlite;";
    // Builds a user action that presses Browse and then accepts or rejects.
    const auto browseThen = [](bool accept) {
        return [accept](ConnectionStringDialog& d) {
            d.findChild<QToolButton*>("ButtonBrowse")->click();
            accept ? d.accept() : d.reject();
        };
    };
    // When the file dialog is given up, accepting rebuilds the string with forFile from the
    // initial file rather than returning initial verbatim; emptying the box and accepting returns
    // initial unchanged.
    const struct {
        const char* what;
        QString chosen;
        std::function<void(ConnectionStringDialog&)> user;
        QString expected;
    } cases[] = {
        {"file chosen and accepted", "/campo/estaciones 2024.sqlite", browseThen(true),
         ConnectionString::forFile("/campo/estaciones 2024.sqlite")},
        {"file chosen, then cancelled", "/campo/otra.sqlite", browseThen(false), initial},
        {"file dialog given up, accepted", "", browseThen(true), ConnectionString::forFile("/datos/HIDROVAL.sqlite")},
        {"box emptied and accepted", "",
         [](ConnectionStringDialog& d) {
             d.findChild<QLineEdit*>("EditFile")->clear();
             d.accept();
         },
         initial},
        {"path typed", "",
         [](ConnectionStringDialog& d) {
             // Surrounding spaces are trimmed before forFile builds the string.
             d.findChild<QLineEdit*>("EditFile")->setText("  /a/b.sqlite ");
             d.accept();
         },
         ConnectionString::forFile("/a/b.sqlite")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runConnectionDialog(initial, c.chosen, c.user), c.expected) << c.what;

    // It starts from the file of the current string, whatever its provider.
    ConnectionStringDialog d("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\App\\HIDROVAL.mdb;Persist Security Info=False;");
    // The Data Source is read from a Jet string as well; both sides go through
    // fromNativeSeparators so the comparison holds whatever separators databaseFile returns.
    EXPECT_EQ(QDir::fromNativeSeparators(d.databaseFile()), QDir::fromNativeSeparators("C:\\App\\HIDROVAL.mdb"));
}

TEST(ConnectionStringDialog, TestsTheFileApart)
{
    TestDatabase t;
    QTemporaryDir dir;
    const QString notADatabase = dir.filePath("notas.txt");
    QFile f(notADatabase);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("esto no es una base de datos");
    f.close();

    const struct {
        QString file;
        bool ok;
    } cases[] = {{t.path(), true}, {notADatabase, false}, {dir.filePath("falta.sqlite"), false}, {"", false}};
    for (const auto& c : cases) {
        ConnectionStringDialog d(ConnectionString::forFile(c.file));
        EXPECT_EQ(d.testConnection(), c.ok) << c.file.toStdString();
        // Every outcome, pass or fail, leaves a message to show.
        EXPECT_FALSE(d.testOutcome().isEmpty());
    }
    // The program's own connection is untouched.
    EXPECT_TRUE(t.db().isOpen());
    EXPECT_NO_THROW(t.db().exec("SELECT COUNT(*) FROM Tbl_Estaciones"));
    // Testing a missing file must not create it.
    EXPECT_FALSE(QFile::exists(dir.filePath("falta.sqlite")));
}

void writeFile(const QString& path)
{
    // mkpath creates the parents so nested tile paths can be written; the ASSERT here returns from
    // this helper only.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("tile");
}

TEST(ClearMapCache, EmptiesAndRecreatesTheFolder)
{
    QTemporaryDir dir;
    // otro.txt sits beside the cache in tmp and must survive: clearing stays inside the cache
    // folder.
    const QString cache = dir.filePath("tmp/HIDROVAL.MapCache");
    writeFile(cache + "/arcgis-topo/3/2/4.png");
    writeFile(cache + "/osm/10/300/500.png");
    writeFile(dir.filePath("tmp/otro.txt"));

    EXPECT_TRUE(ClearMapCacheFolder(cache));
    EXPECT_TRUE(QDir(cache).exists());
    // Hidden and System flags make hidden entries count too, so the folder is truly empty.
    EXPECT_TRUE(QDir(cache).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    EXPECT_TRUE(QFile::exists(dir.filePath("tmp/otro.txt")));

    // A folder that does not exist yet is created with its parents.
    const QString fresh = dir.filePath("a/b/c/HIDROVAL.MapCache");
    EXPECT_TRUE(ClearMapCacheFolder(fresh));
    EXPECT_TRUE(QDir(fresh).exists());

    // A file where the folder should be is replaced by the folder.
    const QString blocked = dir.filePath("bloqueada");
    writeFile(blocked);
    // The regular file at the path is removed and a folder made in its place.
    EXPECT_TRUE(ClearMapCacheFolder(blocked));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

TEST(ClearMapCache, RefusesFoldersThatAreNotACache)
{
    // Should the checks fail, only these temporary folders could suffer.
    QTemporaryDir work, home;
    writeFile(work.filePath("dato.txt"));
    writeFile(home.filePath("dato.txt"));
    // The current folder and HOME are pointed at temporary folders so the refused paths below
    // resolve there; both are put back at the end.
    const QString oldCurrent = QDir::currentPath();
    const QByteArray oldHome = qgetenv("HOME");
    QDir::setCurrent(work.path());
    qputenv("HOME", QFile::encodeName(home.path()));

    // An empty path, a blank one, and the home folder with or without a trailing slash are all
    // refused with a message.
    for (const QString& folder : {QString(), QString("  "), home.path(), home.path() + "/"}) {
        QString error;
        EXPECT_FALSE(ClearMapCacheFolder(folder, &error)) << folder.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(QFile::exists(work.filePath("dato.txt")));
    EXPECT_TRUE(QFile::exists(home.filePath("dato.txt")));

    QDir::setCurrent(oldCurrent);
    qputenv("HOME", oldHome);
}

TEST_F(DialogFixture, ClearCacheUsesTheFolderGiven)
{
    QTemporaryDir dir;
    const QString given = dir.filePath("HIDROVAL.MapCache");
    const QString mapOwn = dir.filePath("propia");
    writeFile(given + "/osm/1/0/0.png");
    writeFile(mapOwn + "/osm/1/0/0.png");
    // The map's own cache folder differs from the one given to the dialog.
    map.setCacheFolder(mapOwn);

    dialog.setMapCacheFolder(given);
    // A folder given to the dialog takes precedence over the map's own.
    EXPECT_TRUE(dialog.clearMapCache());
    EXPECT_FALSE(QFile::exists(given + "/osm/1/0/0.png"));
    EXPECT_TRUE(QFile::exists(mapOwn + "/osm/1/0/0.png"));

    // With no folder given, the map's own.
    dialog.setMapCacheFolder({});
    EXPECT_TRUE(dialog.clearMapCache());
    EXPECT_FALSE(QFile::exists(mapOwn + "/osm/1/0/0.png"));
    // The map's folder is emptied but still exists.
    EXPECT_TRUE(QDir(mapOwn).exists());

    // Neither: nothing is deleted and the caller hears why.
    SettingsDialog alone;
    QString error;
    EXPECT_FALSE(alone.clearMapCache(&error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

TEST_F(DialogFixture, AButtonThatClosedTheDialogIsGreyAtTheNextOpening)
{
    AppSettings s = sampleSettings();
    const QList<const char*> buttons = {"AdvSmoothButton8", "AdvSmoothButton1"}; // accept, cancel
    for (const char* name : buttons) {
        QColor underThePointer;
        run(s, 0, [&] {
            auto* button = child<PictureButton>(dialog, name);
            // Moving the pointer and sending an enter event gives the button its hover colour as a
            // real pointer would.
            QCursor::setPos(button->mapToGlobal(button->rect().center()));
            QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
            QCoreApplication::sendEvent(button, &enter);
            underThePointer = button->colour();
            QTest::mouseClick(button, Qt::LeftButton);
        });
        EXPECT_EQ(underThePointer, PictureButton::HoverColour) << name;
        // The pointer goes elsewhere while the dialog is closed: no leave event reaches it.
        QCursor::setPos(-500, -500);
        QColor atOpening;
        run(s, 0, [&] {
            atOpening = child<PictureButton>(dialog, name)->colour();
            // The colour is read before this cancel click, so it reflects the opening state.
            click("AdvSmoothButton1");
        });
        EXPECT_EQ(atOpening, PictureButton::NormalColour) << name;
    }
}

// In the shared temporary folder anyone can plant a link where the cache folder goes:
// emptying the cache removes the link, never what it points to, and a cache folder of
// another user is neither used nor emptied.
TEST(ClearMapCache, NeverFollowsALinkAndKeepsTheFolderPrivate)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath("documentos");
    writeFile(victim + "/tesis.txt");
    writeFile(victim + "/datos/campo.csv");
    const QString cache = dir.filePath("HIDROVAL.MapCache");
    // QFile::link makes a symbolic link at the cache path pointing to the victim folder.
    ASSERT_TRUE(QFile::link(victim, cache));
    EXPECT_TRUE(ClearMapCacheFolder(cache));
    EXPECT_TRUE(QFile::exists(victim + "/tesis.txt"));
    EXPECT_TRUE(QFile::exists(victim + "/datos/campo.csv"));
    // The link is replaced by a real folder rather than cleared through.
    EXPECT_FALSE(QFileInfo(cache).isSymLink());
    EXPECT_TRUE(QFileInfo(cache).isDir());
    // The new folder must keep group read and every listed other-user bit cleared.
    EXPECT_EQ(QFileInfo(cache).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());

    // A link inside the cache goes as a link too.
    ASSERT_TRUE(QFile::link(victim, cache + "/osm"));
    EXPECT_TRUE(ClearMapCacheFolder(cache));
    EXPECT_TRUE(QFile::exists(victim + "/tesis.txt"));
    EXPECT_FALSE(QFileInfo::exists(cache + "/osm"));

    // The map itself writes into no link.
    const QString planted = dir.filePath("plantada");
    ASSERT_TRUE(QFile::link(victim, planted));
    // A non-empty result is what these tests take as refusal, both for a planted link and for
    // another user's folder.
    EXPECT_FALSE(PrepareCacheFolder(planted).isEmpty());

    // Another user's folder (only root can hand one over to check this).
    const QString theirs = dir.filePath("ajena");
    writeFile(theirs + "/suyo.png");
    // chown succeeds only with enough privilege; otherwise this block is skipped and the test
    // still passes.
    if (::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0) {
        EXPECT_FALSE(PrepareCacheFolder(theirs).isEmpty());
        QString error;
        EXPECT_FALSE(ClearMapCacheFolder(theirs, &error));
        EXPECT_TRUE(error.contains("otro usuario")) << error.toStdString();
        EXPECT_TRUE(QFile::exists(theirs + "/suyo.png"));
    }
}

TEST_F(DialogFixture, EachCartographyTakesAnMBTilesFileThatCanServe)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notAMap = folder.filePath("notas.mbtiles");
    {
        QFile file(notAMap);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notas de campo\n");
    }
    // make returns an empty path when the GDAL tools are missing, and the test is then skipped.
    const QString good = MBTilesTestFile::make(folder.path());
    if (good.isEmpty())
        GTEST_SKIP() << "gdal_translate/gdaladdo (gdal-bin) not available";

    AppSettings s = sampleSettings();
    s.MBTilesOrto = "/campo/antiguo.mbtiles";
    QString chosen;
    // The chooser returns whatever chosen holds at the moment of the click, so the user action can
    // change it between clicks.
    dialog.setMBTilesChooser([&](QWidget*, const QString&) { return chosen; });
    // Created before run so it records the message boxes shown while the dialog is open; last() is
    // the refusal of the text file.
    MessageBoxWatch boxes;
    QString refusal, shownOrto;
    const bool accepted = run(s, 0, [&] {
        shownOrto = child<QLineEdit>(dialog, "EditMBTilesOrto")->text();
        chosen = notAMap;
        click("ButtonMBTilesTopo");
        refusal = boxes.last();
        // A refused file leaves the box as it was, empty here.
        EXPECT_TRUE(child<QLineEdit>(dialog, "EditMBTilesTopo")->text().isEmpty());
        chosen = good;
        click("ButtonMBTilesTopo");
        chosen.clear(); // a cancelled file dialog changes nothing
        click("ButtonMBTilesOrto");
        // Clearing the box that showed the stored satellite file makes an empty path the one
        // stored on accept.
        child<QLineEdit>(dialog, "EditMBTilesOrto")->clear();
        click("AdvSmoothButton8");
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(shownOrto, "/campo/antiguo.mbtiles");
    EXPECT_TRUE(refusal.contains("no es una base de datos SQLite")) << refusal.toStdString();
    EXPECT_EQ(s.MBTilesTopo, good);
    EXPECT_TRUE(s.MBTilesOrto.isEmpty());
}

// A file typed into a box rather than chosen is checked when the dialog is accepted:
// the dialog stays, saying why, until the box holds a file that can serve or nothing.
TEST_F(DialogFixture, ATypedMBTilesFileThatCannotServeKeepsTheDialogOpen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notAMap = folder.filePath("notas.mbtiles");
    {
        QFile file(notAMap);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notas de campo\n");
    }
    AppSettings s = sampleSettings();
    MessageBoxWatch boxes;
    QString refusal;
    bool openAfterRefusal = false;
    const bool accepted = run(s, 0, [&] {
        // A typed path is not checked when typed, only when accept is pressed.
        child<QLineEdit>(dialog, "EditMBTilesTopo")->setText(notAMap);
        click("AdvSmoothButton8");
        refusal = boxes.last();
        // Read right after the refused accept: the dialog must still be visible.
        openAfterRefusal = dialog.isVisible();
        child<QLineEdit>(dialog, "EditMBTilesTopo")->clear();
        click("AdvSmoothButton8");
    });
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(refusal.contains("no es una base de datos SQLite")) << refusal.toStdString();
    EXPECT_TRUE(accepted);
    // The emptied box is accepted and stores an empty path.
    EXPECT_TRUE(s.MBTilesTopo.isEmpty());
}
