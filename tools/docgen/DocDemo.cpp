// Shows one of the documents, links, about or help windows on its own, filled from a
// fresh starter database, so that they can be looked at without the main window.
//   hidroval_docdemo <program folder> documents|links|about|help [context]
#include "HidrovalVersion.h"
#include "store/Database.h"
#include "store/StarterDatabase.h"
#include "ui/about/AboutDialog.h"
#include "ui/documents/DocumentsTab.h"
#include "ui/documents/LinksTab.h"
#include "ui/help/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    // Qt reads this attribute only before the QApplication exists, so it is set first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Arguments are checked after QApplication is built; exit code 2 means wrong usage.
    if (argc < 3) {
        std::fprintf(stderr, "usage: hidroval_docdemo <program folder> documents|links|about|help [context]\n");
        return 2;
    }
    // A trailing slash, since the tabs and help build their paths by appending names to it.
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString mode = QString::fromLatin1(argv[2]);

    // The starter database lives in a temporary folder kept until main returns, after the event
    // loop ends.
    QTemporaryDir temp;
    const QString databasePath = temp.filePath(QStringLiteral("HIDROVAL.sqlite"));
    CreateStarterDatabase(databasePath);
    Database db;
    db.openFile(databasePath);

    if (mode == QLatin1String("documents") || mode == QLatin1String("links")) {
        auto* documents = new DocumentsTab(folder, folder + QStringLiteral("PDF/"));
        auto* links = new LinksTab(folder);
        // Both tabs are built because the lists are loaded into both in one call; only one of them
        // is shown.
        LoadDocumentLists(db, *links, *documents);
        DocumentListPanel* shown = documents;
        if (mode == QLatin1String("documents")) {
            documents->showDocument(QStringLiteral("Manual.HIDROVAL.pdf"));
        } else {
            shown = links;
            // Entry 2 is the third in the list.
            links->entryClicked(2);
        }
        shown->setWindowTitle(QStringLiteral("HIDROVAL"));
        shown->resize(1240, 760);
        shown->move(20, 20);
        shown->show();
        // Rest the pointer on the third entry so that its notes show over the viewer.
        QTimer::singleShot(mode == QLatin1String("links") ? 5000 : 1500, shown, [shown] {
            const QRect item = shown->listWidget()->visualItemRect(shown->listWidget()->item(2));
            const QPoint at = shown->listWidget()->viewport()->mapTo(shown, item.center());
            // The y given is 60 px below the entry's centre, in the panel's coordinates.
            shown->entryMouseEnter(2, at.y() + 60);
        });
    } else if (mode == QLatin1String("about")) {
        auto* about = new AboutDialog(folder);
        about->prepareShowing(HIDROVAL_VERSION_MAJOR, HIDROVAL_VERSION_MINOR, HIDROVAL_VERSION_PATCH, HIDROVAL_VERSION_TWEAK);
        about->move(200, 110);
        about->show();
    } else {
        // Any other mode opens help; without a context argument 30 is used, and text that is not a
        // number gives 0.
        const int context = argc > 3 ? QString::fromLatin1(argv[3]).toInt() : 30;
        HelpWindow* help = ShowHelpContext(context, folder + QStringLiteral("help"));
        help->resize(900, 700);
        help->move(190, 50);
    }
    return app.exec();
}
