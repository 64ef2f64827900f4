// Shows the clipboard assistant on a sample multi-sample paste, in a starter
// database made for the occasion. With "list" as argument it also types a partial
// name into a cell in error, so that the filtered name list opens; a file given as
// argument (a paste text, as tools/field_seasons_paste.py writes) is shown instead of
// the sample paste.
#include "import/ClipboardImport.h"
#include "store/Database.h"
#include "store/StarterDatabase.h"
#include "ui/assistant/ClipboardAssistant.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    const bool openList = app.arguments().contains(QStringLiteral("list"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HIDROVAL.sqlite"));
    CreateStarterDatabase(path);
    Database db;
    db.openFile(path);

    QString paste = QStringLiteral(
        "Estación\tPUNA-01\tPUNA-02\tPUNA-03\tYUNGA-07\r\n"
        "Tipo\tP\tP\tP\tB\r\n"
        "Fecha\t12/04/2023\t12/04/2023\t13/04/2023\t02/05/2023\r\n"
        "Baetidae\t16\t4\t\t22\r\n"
        "Gripopterigidae\t2\t\t1\t\r\n"
        "Hydroptylidae\t9\t5\t3\t\r\n"
        "Leptoflebiidae\t\t3\t\t11\r\n"
        "Chironomidae\t120\t86\t41\t35\r\n"
        "Simulidae\t14\t\t7\t9\r\n"
        "Elmidae larvas\t3\t1\t\t6\r\n"
        "Hyalella sp.\t40\t12\t18\t\r\n"
        "Perl\t1\t\t\t2\r\n"
        "Planarias\t\t2\t\t1\r\n"
        "Tricópteros\t\t\t4\t\r\n"
        "Veliidae\t\t\t\t3\r\n");
    for (const QString& argument : app.arguments().mid(1)) {
        QFile file(argument);
        if (file.open(QIODevice::ReadOnly))
            paste = QString::fromUtf8(file.readAll());
    }
    ImportSession session(db, paste, {{QStringLiteral("NOMBRE TAXÓN"), 220}, {QStringLiteral("CANT"), 60}});
    const auto grid = session.analyse(false);

    ClipboardAssistant form;
    form.setTitle(QStringLiteral("TAXONES ENCONTRADOS"));
    form.setReferenceList(session.referenceList());
    form.setPreview([&session](const ImportGrid& g, DuplicatePolicy d) { return session.preview(g, d); });
    form.setImport(*grid, LayoutText(*grid));
    form.setValueProblems(DescribeImportProblems(session.problems()));
    form.setErrorCount(session.errorCount());
    form.warningTimer->stop(); // keep the warning for the picture

    if (openList) {
        QTimer::singleShot(500, &form, [&form] {
            const int errorRow = 10; // "Elmidae larvas"
            const QModelIndex index = form.nameGrid->model()->index(errorRow - 1, 2);
            form.nameGrid->setFocus();
            form.nameGrid->setCurrentIndex(index);
            form.nameGrid->edit(index);
            if (auto* editor = form.nameGrid->viewport()->findChild<QLineEdit*>()) {
                editor->setText(QStringLiteral("Elmi"));
                form.onCellTextEdited(errorRow, 2, editor->text());
            }
        });
    }
    return form.exec();
}
