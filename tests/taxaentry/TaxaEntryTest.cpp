// Taxa entry in the main window after start-up on a small database: the selector
// tree, adding and removing lines, the clipboard paste through the assistant, and
// the copy buttons.
#include "app/startup/StartupSequence.h"
#include "import/ImportTexts.h"
#include "rules/SampleLines.h"
#include "store/QueryHelpers.h"
#include "store/StarterDatabase.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/QtPrinters.h"
#include "ui/assistant/ClipboardAssistant.h"
#include "ui/common/DataGrid.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RelatedSamplesPanel.h"
#include "ui/main/SampleLinesGrid.h"
#include "ui/main/SamplesTab.h"
#include "ui/main/StationsTab.h"
#include "ui/main/TaxaEntryController.h"
#include "ui/main/TaxaSelector.h"
#include "ui/main/WarningPanel.h"
#include "ui/results/ResultsPanel.h"

#include "store/DatabaseError.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

namespace {

class TaxaEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seed function writes the rows the harness opens with, so the start-up reads in the
        // window already see them.
        harness = std::make_unique<MainWindowHarness>(MainWindowHarness::defaultSettings(), [](Database& db) {
            db.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES (1,'E1','Uno','B'),(2,'E2','Dos','P')");
            db.exec("INSERT INTO Tbl_Muestra (ID, IDEstacion, CodMuestra, Fecha, TipoCuantificacion) VALUES"
                    " (1,1,'E1-a','2024-01-01',3),(2,1,'E1-b','2024-02-01',3),(3,2,'E2-a','2024-03-01',3)");
            db.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (1,1,1101,3),(2,1,1912,4.5),(3,3,1101,5)");
        });
        ASSERT_TRUE(harness->started);
        window = harness->window.get();
        // Every test starts on the samples tab, with sample 1 current.
        window->setCurrentTab(MainScreen::Tab::Samples);
    }

    TaxaEntryController* taxa() const { return harness->taxaEntry(); }
    MainData& data() const { return harness->data(); }
    // Goes through value, so no row, NULL or non-numeric text all give 0.
    int count(const QString& sql, const QVariantList& values = {})
    {
        return QueryFirstValue(data().connection, sql, values).toInt();
    }
    QString value(const QString& sql, const QVariantList& values = {})
    {
        return QueryFirstValue(data().connection, sql, values);
    }
    // The lines of a sample as "taxon:quantity", by taxon.
    QStringList linesOf(int sample)
    {
        QStringList lines;
        QSqlQuery q = data().connection.exec(
            "SELECT IDTaxon, Cantidad FROM Tbl_MuestraDat WHERE IDMuestra=? ORDER BY IDTaxon", {sample});
        while (q.next())
            lines << q.value(0).toString() + ":" + QString::number(q.value(1).toDouble());
        return lines;
    }
    // Ends the next showing of the assistant with paste or cancel.
    void answerAssistant(bool paste)
    {
        // A zero-delay timer runs once events are processed, which happens inside the assistant's
        // modal loop while pasteText waits. It must be armed before each pasteText, one per
        // showing.
        QTimer::singleShot(0, window, [this, paste] {
            ClipboardAssistant* form = taxa()->assistant();
            ASSERT_TRUE(form->isVisible());
            // Empty unless the warning label is shown, so tests compare with QString() or "" for
            // no errors.
            assistantErrors = form->warningLabel->isVisible() ? form->warningLabel->text() : QString();
            // The summary, then the detail of every sample and the notes.
            assistantPlan = form->planLabel->text();
            // The plan is the summary followed by each detail line after a newline, which is why
            // tests match "\nmuestra 1: …" and use startsWith for the summary.
            for (int i = 0; i < form->planDetailList->count(); ++i)
                assistantPlan += QLatin1Char('\n') + form->planDetailList->item(i)->text();
            assistantProblems.clear();
            for (int i = 0; i < form->problemList->count(); ++i)
                assistantProblems << form->problemList->item(i)->text();
            // Calls the assistant's slots directly instead of clicking its buttons.
            if (paste)
                form->onPasteClicked();
            else
                form->onCancelClicked();
        });
    }
    // The item must be shown in the tree, since its visual rectangle gives the point; press and
    // release are sent separately to the viewport.
    void pressOn(QTreeWidgetItem* item)
    {
        TaxaTreeView* tree = taxa()->selector()->tree();
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    }
    // Typed key by key, since the tree is rebuilt on each keystroke; returns the first taxon under
    // the only order node, or nullptr when the filter left no node.
    QTreeWidgetItem* onlyTaxonAfterFilter(const QString& filter)
    {
        QLineEdit* edit = taxa()->selector()->filterEdit();
        edit->clear();
        QTest::keyClicks(edit, filter);
        TaxaTreeView* tree = taxa()->selector()->tree();
        EXPECT_EQ(tree->topLevelItemCount(), 1) << filter.toStdString();
        return tree->topLevelItemCount() ? tree->topLevelItem(0)->child(0) : nullptr;
    }
    QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    // A hidden panel and no message both give an empty string.
    QString warning() const
    {
        return harness->warningPanel()->isHidden() ? QString() : harness->warningPanel()->text();
    }

    std::unique_ptr<MainWindowHarness> harness;
    MainWindow* window = nullptr;
    QString assistantErrors;
    QString assistantPlan;
    QStringList assistantProblems;
};

// A clipboard text captured from a spreadsheet (data/clipboard).
QString capturedClipboard(const char* name)
{
    // The file is read from data/clipboard under the source directory named by the environment
    // variable, as UTF-8; a file that fails to open is reported and gives an empty text.
    QFile file(qEnvironmentVariable("HIDROVAL_SOURCE_DIR") + QStringLiteral("/data/clipboard/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

} // namespace

// ---- selector ----------------------------------------------------------------------

TEST_F(TaxaEntryTest, TheTreeFollowsTheFilterAndTheMostUsedCheck)
{
    TaxaTreeView* tree = taxa()->selector()->tree();
    EXPECT_EQ(taxa()->selector()->filterEdit()->objectName(), "Edit4");
    // The top-level nodes are orders; the first one is expanded.
    EXPECT_GT(tree->topLevelItemCount(), 5) << "loaded at start-up, unfiltered";
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());

    // Each keystroke rebuilds the tree; the filter matches the start of a word after
    // the order's name.
    QTest::keyClicks(taxa()->selector()->filterEdit(), " bae");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Ephemeroptera");
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    // A taxon node shows its family name, "#" and its taxon ID.
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "Baetidae #1101");

    // The most used taxa are read again, with the same filter: a line of Perlidae
    // added since start-up makes it one of them.
    data().connection.exec("INSERT INTO Tbl_MuestraDat (ID, IDMuestra, IDTaxon, Cantidad) VALUES (10,2,1201,1)");
    // setText changes the text in one step; the tree follows it as it does keystrokes.
    taxa()->selector()->filterEdit()->setText("perl");
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    taxa()->selector()->mostUsedCheck()->click();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "Perlidae #1201");
    taxa()->selector()->filterEdit()->setText("lepto");
    // With the check on, a taxon whose name matches but has no line is left out.
    EXPECT_EQ(tree->topLevelItemCount(), 0) << "Leptophlebiidae is in no sample";
}

TEST_F(TaxaEntryTest, HoverSelectsOnlyTaxa)
{
    TaxaTreeView* tree = taxa()->selector()->tree();
    QTreeWidgetItem* taxon = onlyTaxonAfterFilter("bae");
    // selectTaxonAt takes a viewport point: on a taxon it selects it, on an order node it leaves
    // nothing selected.
    tree->selectTaxonAt(tree->visualItemRect(taxon).center());
    EXPECT_EQ(tree->selectedTaxon(), taxon);
    tree->selectTaxonAt(tree->visualItemRect(taxon->parent()).center());
    EXPECT_TRUE(tree->selectedItems().isEmpty()) << "an order node is never selected";
}

TEST_F(TaxaEntryTest, PressingATaxonAddsOneLineWithQuantityOne)
{
    ASSERT_EQ(data().samples.record().id, 1);
    QTreeWidgetItem* perlidae = onlyTaxonAfterFilter("perl");
    ASSERT_TRUE(perlidae);
    // Automatic edit is on: the press puts the sample into edit state first.
    pressOn(perlidae);
    EXPECT_EQ(data().samples.state(), RecordState::Edit);
    // Perlidae (1201) is added with quantity 1, between the existing 1101 and 1912 in taxon order.
    EXPECT_EQ(linesOf(1), (QStringList{"1101:3", "1201:1", "1912:4.5"}));
    // The helper returns the first value, here the new line's ID: the largest seeded ID is 3, so
    // 4.
    EXPECT_EQ(count("SELECT ID FROM Tbl_MuestraDat WHERE IDTaxon=1201"), 4) << "the largest line identifier plus 1";
    // The after-post rule stored the new richness into the sample's edit buffer.
    EXPECT_EQ(data().samples.fieldValue("R_Riqueza_S").toDouble(), 3);
    EXPECT_EQ(window->focusWidget(), harness->samplesTab()->linesGrid());

    // Twice: no second line; the grid's cursor moves to the existing one.
    data().lines.setCurrentRow(0);
    pressOn(perlidae);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat WHERE IDMuestra=1"), 3);
    EXPECT_EQ(data().lines.currentLine()->taxonId, 1201);

    // An order node adds nothing.
    pressOn(perlidae->parent());
    // The parent is the order node.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat WHERE IDMuestra=1"), 3);
}

TEST_F(TaxaEntryTest, PressingWithoutEditStateWarnsAndAddsNothing)
{
    // AutoEdit 0, once applied, stops the press from putting the sample into edit state, so it
    // stays browsed.
    harness->settings().AutoEdit = 0;
    window->applyAutoEdit();
    pressOn(onlyTaxonAfterFilter("perl"));
    EXPECT_EQ(warning(), "No se encuentra en modo edición.");
    EXPECT_EQ(harness->warningPanel()->parentWidget()->objectName(), "Panel11");
    // Sample 1 keeps its two seeded lines.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat WHERE IDMuestra=1"), 2);
}

TEST_F(TaxaEntryTest, AddSampleLineKeepsItsRemarkAndNeverDoublesATaxon)
{
    SampleLines& lines = taxa()->lines();
    ASSERT_TRUE(data().samples.edit());
    // The third argument is stored as the line's Observaciones; the quantity reads back as the
    // text "2.5".
    EXPECT_TRUE(lines.AddSampleLine(9999, 2.5, "Bryozoa"));
    EXPECT_EQ(value("SELECT Observaciones FROM Tbl_MuestraDat WHERE IDTaxon=9999"), "Bryozoa");
    EXPECT_EQ(value("SELECT Cantidad FROM Tbl_MuestraDat WHERE IDTaxon=9999"), "2.5");
    // Refused for a taxon already in the sample; the existing quantity 3 stays, as linesOf shows.
    EXPECT_FALSE(lines.AddSampleLine(1101, 8)) << "already in the sample";
    EXPECT_EQ(linesOf(1), (QStringList{"1101:3", "1912:4.5", "9999:2.5"}));
    EXPECT_EQ(data().lines.currentLine()->taxonId, 1101) << "the lines rest on the taxon's line";
}

TEST_F(TaxaEntryTest, RemoveAllAsksAndEmptiesOnlyTheCurrentSample)
{
    QStringList asked;
    bool answer = false;
    // The confirmation is replaced by a lambda that records each question and returns answer,
    // false for the first click.
    window->askConfirmation = [&](const QString& text) {
        asked << text;
        return answer;
    };
    harness->samplesTab()->removeAllButton()->click();
    EXPECT_EQ(asked, QStringList{"¿ Está seguro que desea eliminar los elementos de la muestra actual ?"});
    // Refused: both lines remain.
    EXPECT_EQ(linesOf(1).size(), 2);

    answer = true;
    harness->samplesTab()->removeAllButton()->click();
    EXPECT_TRUE(linesOf(1).isEmpty());
    // Sample 3's line is untouched: only the current sample is emptied.
    EXPECT_EQ(linesOf(3), QStringList{"1101:5"});
    EXPECT_EQ(harness->samplesTab()->linesGrid()->model()->rowCount(), 0);
}

TEST_F(TaxaEntryTest, CtrlDelDeletesALineOnlyWhileTheGridIsEditable)
{
    harness->settings().AutoEdit = 0;
    window->applyAutoEdit();
    SampleLinesGrid* grid = harness->samplesTab()->linesGrid();
    // With automatic edit off the sample is only browsed, so Ctrl+Del is ignored.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(linesOf(1).size(), 2) << "sample only viewed";

    data().samples.edit();
    data().lines.setCurrentRow(0);
    // In edit state, with row 0 (1101) current, Ctrl+Del removes that line and leaves 1912.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(linesOf(1), QStringList{"1912:4.5"});
}

// ---- paste ---------------------------------------------------------------------------

TEST_F(TaxaEntryTest, SingleSamplePasteAddsRecognisedLinesToTheCurrentSample)
{
    // Sample 2 has no lines; a text of name and quantity columns is pasted into the current
    // sample.
    ASSERT_TRUE(data().samples.moveToId(2));
    answerAssistant(true);
    // Five rows: Baetidae twice (5 + 9 = 14), Perlidae with the decimal comma 2,5, one unknown
    // name (the single error row) and Chironomidae with 0, which makes no line.
    taxa()->pasteText("Baetidae\t5\r\nPerlidae\t2,5\r\nBaetidae\t9\r\nNoExiste\t3\r\nChironomidae\t0\r\n");
    EXPECT_EQ(assistantErrors, ImportTexts::errorCount(1));
    EXPECT_EQ(linesOf(2), (QStringList{"1101:14", "1201:2.5"}))
        << "the two Baetidae rows of a count sample add up; no error row, no zero";
    // The computation paused for the paste is resumed.
    EXPECT_FALSE(harness->rules().computationPaused());
    // The caption names the index of vegetation type B, that of sample 2's station E1.
    EXPECT_EQ(harness->resultsPanel()->caption(), "RESULTADO IMEERA B:") << "the final computation shows the sample";
}

TEST_F(TaxaEntryTest, RepeatedTaxaCombineAndThePastedNamesShowInTheLinesGrid)
{
    // Sample 1 counts individuals and already holds Baetidae (3) from the taxa tree.
    ASSERT_TRUE(data().samples.moveToId(1));
    answerAssistant(true);
    // Hyalella sp. and Hyalellidae both become taxon 2101 and add up to 2 + 3 = 5; Baetidae (1101)
    // is already in the sample with 3, so the pasted 4 is dropped.
    taxa()->pasteText("Hyalella sp.\t2\r\nHyalellidae\t3\r\nBaetidae\t4\r\n");
    EXPECT_TRUE(assistantPlan.contains("Hyalella sp. + Hyalellidae → Hyalellidae: 5")) << assistantPlan.toStdString();
    EXPECT_TRUE(assistantPlan.contains("Baetidae ya está en la muestra (3): se mantiene; no se pega 4"))
        << assistantPlan.toStdString();
    EXPECT_TRUE(assistantProblems.isEmpty());
    EXPECT_EQ(linesOf(1), (QStringList{"1101:3", "1912:4.5", "2101:5"}));
    // The combined line keeps its source names, joined by " + ", in TextoOriginal.
    EXPECT_EQ(value("SELECT TextoOriginal FROM Tbl_MuestraDat WHERE IDMuestra=1 AND IDTaxon=2101"),
              "Hyalella sp. + Hyalellidae");

    SampleLinesGrid* grid = harness->samplesTab()->linesGrid();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // Grid rows follow taxon order, so row 2 is the pasted 2101 line and row 0 the seeded 1101
    // one; column 1 is the quantity.
    EXPECT_TRUE(grid->cellToolTip(grid->model()->index(2, 1)).startsWith("Texto pegado: «Hyalella sp. + Hyalellidae»\n"))
        << grid->cellToolTip(grid->model()->index(2, 1)).toStdString();
    EXPECT_FALSE(grid->cellToolTip(grid->model()->index(0, 1)).contains("Texto pegado")) << "a line from the taxa tree";

    // The pointer resting on the quantity of that row shows it.
    const QPoint at = grid->visualRect(grid->model()->index(2, 1)).center();
    // A real tooltip help event at that point checks that the grid answers the pointer with the
    // same text cellToolTip gives.
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &help);
    EXPECT_TRUE(QToolTip::text().startsWith("Texto pegado: «Hyalella sp. + Hyalellidae»")) << QToolTip::text().toStdString();
    QToolTip::hideText();
}

TEST_F(TaxaEntryTest, TheSameTablePastedTwiceCreatesItsSamplesOnce)
{
    // A table with one column per sample, headed by station, type and date rows: the first paste
    // creates samples 4 and 5, giving 3 + 2 = 5.
    const char* table = "Estación\tE1\tE2\r\nTipo\tB\tP\r\nFecha\t15/03/2024\t16/03/2024\r\nBaetidae\t4\t2\r\n";
    answerAssistant(true);
    taxa()->pasteText(table);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 5);

    answerAssistant(true);
    taxa()->pasteText(table);
    // The second paste matches each column to an existing sample by station and date, sample 1 to
    // ID 4, and skips both, which the warning reports.
    EXPECT_TRUE(assistantPlan.contains(QRegularExpression("\nmuestra 1: [^\n]* — ya existe: ID 4 «")))
        << assistantPlan.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 5) << "both samples exist: none is created again";
    EXPECT_EQ(warning(), ImportTexts::samplesSkipped(2));
}

TEST_F(TaxaEntryTest, MultiSamplePasteCreatesStationsSamplesAndTheirResults)
{
    answerAssistant(true);
    // Three sample columns: E1 with a date; NUEVA, a new station with type b in lower case and no
    // date; and a column with no station, type or date whose only cell is Baetidae's 7, made by
    // the trailing tab of the header rows.
    taxa()->pasteText("Estación\tE1\tNUEVA\t\r\n"
                      "Tipo\tB\tb\t\r\n"
                      "Fecha\t15/03/2024\t\t\r\n"
                      "Baetidae\t4\t\t7\r\n"
                      "Perlidae\t1\t2\t\r\n");
    // 2 seeded stations plus NUEVA and GENERICA_P gives 4; 3 + 3 samples gives 6.
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 4);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 6);
    struct Expected {
        int sample;
        QString code, name, vegetation;
        QStringList lines;
    } expected[] = {
        {4, "E1", "Uno", "B", {"1101:4", "1201:1"}},
        {5, "NUEVA", "Estación genérica para muestreos de tipo B", "B", {"1201:2"}},
        {6, "GENERICA_P", "Estación genérica para muestreos de tipo P", "P", {"1101:7"}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.sample);
        const int station = count("SELECT IDEstacion FROM Tbl_Muestra WHERE ID=?", {e.sample});
        EXPECT_EQ(value("SELECT Codigo FROM Tbl_Estaciones WHERE ID=?", {station}), e.code);
        EXPECT_EQ(value("SELECT Nombre FROM Tbl_Estaciones WHERE ID=?", {station}), e.name);
        EXPECT_EQ(value("SELECT TipoFormVegetal FROM Tbl_Estaciones WHERE ID=?", {station}), e.vegetation);
        EXPECT_EQ(count("SELECT TipoCuantificacion FROM Tbl_Muestra WHERE ID=?", {e.sample}), 3);
        EXPECT_EQ(linesOf(e.sample), e.lines);
        // Richness equals the line count for every created sample, not only the current one, so
        // each sample's results were stored.
        EXPECT_EQ(count("SELECT R_Riqueza_S FROM Tbl_Muestra WHERE ID=?", {e.sample}), e.lines.size())
            << "results computed and stored";
        EXPECT_TRUE(value("SELECT CodMuestra FROM Tbl_Muestra WHERE ID=?", {e.sample}).startsWith(e.code + "-"));
    }
    EXPECT_TRUE(value("SELECT Fecha FROM Tbl_Muestra WHERE ID=4").startsWith("2024-03-15"));
    // A column with no date gets today's date.
    EXPECT_TRUE(value("SELECT Fecha FROM Tbl_Muestra WHERE ID=5").startsWith(QDate::currentDate().toString(Qt::ISODate)));
    // Sample 6, the last created, is current, with its single line.
    EXPECT_EQ(data().samples.record().id, 6) << "the last created sample is current";
    EXPECT_EQ(data().samples.fieldValue("R_Riqueza_S").toInt(), 1) << "the table shows the stored results";
    EXPECT_EQ(data().lines.count(), 1);
    EXPECT_FALSE(harness->rules().computationPaused());
    // The related lists show the created sample with the code its results gave it.
    for (const char* name : {"ListView1", "ListView2"}) {
        SCOPED_TRACE(name);
        auto* list = window->findChild<QTreeWidget*>(name);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "6");
        EXPECT_TRUE(list->topLevelItem(0)->text(1).startsWith("GENERICA_P-")) << list->topLevelItem(0)->text(1).toStdString();
    }
}

TEST_F(TaxaEntryTest, CancelWritesNothing)
{
    // Cancelled, so the new station E9, its sample and its lines are not written: all three counts
    // stay at the seeded 2, 3 and 3.
    answerAssistant(false);
    taxa()->pasteText("Estación\tE9\r\nTipo\tB\r\nFecha\t\r\nBaetidae\t4\t2\r\n");
    EXPECT_EQ(warning(), "Operación cancelada");
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 3);
}

TEST_F(TaxaEntryTest, EveryLineEndIsReadAndTheLastLineNeedsNoBreak)
{
    // Linux spreadsheets end lines with a line feed alone; old Mac programs with a
    // carriage return alone; a copy may lack the final break.
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"CR LF", "Baetidae\t4\r\nPerlidae\t2\r\n"},
        {"LF alone", "Baetidae\t4\nPerlidae\t2\n"},
        {"CR alone", "Baetidae\t4\rPerlidae\t2\r"},
        {"no final break", "Baetidae\t4\nPerlidae\t2"},
        {"mixed", "Baetidae\t4\r\nPerlidae\t2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sample 2's lines are removed before each case so that every paste starts empty;
        // otherwise the existing taxa would be kept and nothing added.
        data().connection.exec("DELETE FROM Tbl_MuestraDat WHERE IDMuestra=2");
        ASSERT_TRUE(data().samples.moveToId(2));
        answerAssistant(true);
        taxa()->pasteText(c.text);
        EXPECT_EQ(linesOf(2), (QStringList{"1101:4", "1201:2"}));
    }
    // Nothing but blanks is still no data.
    taxa()->pasteText(" \n\t\n");
    EXPECT_EQ(warning(), "Datos del portapapeles no válidos");
    EXPECT_FALSE(taxa()->assistant()->isVisible());
}

TEST_F(TaxaEntryTest, CalcSingleSampleRangePastesWithItsDecimalCommas)
{
    // A spreadsheet capture with lines ending in a line feed alone and decimal commas.
    const QString text = capturedClipboard("calc-single-sample.txt");
    ASSERT_FALSE(text.contains('\r')) << "Calc ends its lines with a line feed alone";
    ASSERT_TRUE(data().samples.moveToId(2));
    answerAssistant(true);
    taxa()->pasteText(text);
    EXPECT_EQ(assistantErrors, QString());
    EXPECT_TRUE(assistantProblems.isEmpty()) << assistantProblems.join('\n').toStdString();
    EXPECT_EQ(linesOf(2), (QStringList{"1101:16", "1202:2.5", "1912:120", "2101:3.25", "2401:7"}))
        << "the last line too; Ácaros through the name conversions";
    // Five lines, so richness 5.
    EXPECT_EQ(count("SELECT R_Riqueza_S FROM Tbl_Muestra WHERE ID=2"), 5) << "the stored results follow the paste";
}

TEST_F(TaxaEntryTest, CalcMultiSampleTablePastesAccentedCodesDatesAndCommas)
{
    // Two stations already share the first code, in other letter cases: the oldest wins.
    data().connection.exec("INSERT INTO Tbl_Estaciones (ID, Codigo, Nombre, TipoFormVegetal) VALUES"
                           " (8,'e-ñuñorco','Ocho','P'),(5,'E-Ñuñorco','Cinco','P')");
    answerAssistant(true);
    taxa()->pasteText(capturedClipboard("calc-multi-sample.txt"));
    EXPECT_EQ(assistantErrors, QString());
    EXPECT_TRUE(assistantProblems.isEmpty()) << assistantProblems.join('\n').toStdString();
    // The two new stations take IDs 9 and 10, after the largest existing ID 8.
    EXPECT_TRUE(assistantPlan.startsWith("Se crearán 3 muestreos y 2 estaciones")) << assistantPlan.toStdString();
    EXPECT_TRUE(assistantPlan.contains("muestra 1: estación «E-ÑUÑORCO» (ID 5), la de ID menor de las 2 estaciones"))
        << assistantPlan.toStdString();

    const struct {
        int sample;
        int station;
        QString code, date;
        QStringList lines;
    } expected[] = {
        {4, 5, "E-Ñuñorco", "2019-05-15", {"1101:16", "1202:2.5", "1912:120.5", "2101:3", "2401:12"}},
        {5, 9, "e-ñuñorco-2", "2018-06-20", {"331:1", "1101:2.5", "1102:1.75", "1912:33", "2401:8"}},
        {6, 10, "Río Grande", "2019-11-03", {"1102:3", "1202:4", "2101:1"}},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.sample);
        EXPECT_EQ(count("SELECT IDEstacion FROM Tbl_Muestra WHERE ID=?", {e.sample}), e.station);
        EXPECT_EQ(value("SELECT Codigo FROM Tbl_Estaciones WHERE ID=?", {e.station}), e.code);
        EXPECT_TRUE(value("SELECT Fecha FROM Tbl_Muestra WHERE ID=?", {e.sample}).startsWith(e.date));
        EXPECT_EQ(linesOf(e.sample), e.lines);
    }
}

TEST_F(TaxaEntryTest, UnreadableQuantitiesAreErrorRowsAndStrayColumnsCreateNothing)
{
    ASSERT_TRUE(data().samples.moveToId(2));
    answerAssistant(true);
    // "3.5" in a Spanish desktop is unambiguous; "1.500" could be either; "mucho" is no number.
    taxa()->pasteText("Baetidae\t3.5\nPerlidae\t1.500\nChironomidae\tmucho\n");
    EXPECT_EQ(linesOf(2), QStringList{"1101:3.5"});
    ASSERT_EQ(assistantProblems.size(), 3) << assistantProblems.join('\n').toStdString();
    EXPECT_TRUE(assistantProblems[1].startsWith("fila 2: cantidad «1.500»")) << assistantProblems[1].toStdString();
    EXPECT_TRUE(assistantProblems[2].startsWith("fila 3: cantidad «mucho» no es un número"));

    // Prose with trailing tabs: columns with no taxon and no quantity create nothing.
    answerAssistant(true);
    // Prose with trailing tabs: the plan creates nothing and the counts stay at the seeded values.
    taxa()->pasteText("Querido colega:\tle saludo\tcordialmente\t\t\nle envío\tlos datos\tde ayer\t\t\n\t\t\t\t\n"
                      "hasta pronto\tJuan\tPérez\t\t\n");
    EXPECT_TRUE(assistantPlan.startsWith("No se creará ningún muestreo.")) << assistantPlan.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 3);
}

TEST_F(TaxaEntryTest, DatabaseFailureMidPasteLeavesTheDatabaseAsBefore)
{
    // The second sample's Perlidae line fails, after stations, samples and lines
    // were written for the first sample.
    data().connection.exec("CREATE TRIGGER refuse BEFORE INSERT ON Tbl_MuestraDat"
                               " WHEN NEW.IDTaxon = 1201 AND NEW.Cantidad = 2"
                               " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    const QString text = "Estación\tE1\tNUEVA\r\nTipo\tB\tB\r\nFecha\t\t\r\nBaetidae\t4\t\r\nPerlidae\t1\t2\r\n";
    ASSERT_TRUE(data().samples.moveToId(2));
    answerAssistant(true);
    // The DatabaseError leaves pasteText, and every write of the paste is undone: all counts are
    // back at the seeded values.
    EXPECT_THROW(taxa()->pasteText(text), DatabaseError);

    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Estaciones"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_MuestraDat"), 3);
    // The computation is not left paused by the failure.
    EXPECT_FALSE(harness->rules().computationPaused());
    // The tables show the database again, on the sample current before.
    EXPECT_EQ(data().stations.recordCount(), 2);
    EXPECT_EQ(data().samples.recordCount(), 3);
    EXPECT_EQ(data().samples.record().id, 2);
    EXPECT_FALSE(data().stations.isEditing());
    EXPECT_EQ(data().lines.count(), 0);

    // And the next paste works.
    data().connection.exec("DROP TRIGGER refuse");
    answerAssistant(true);
    taxa()->pasteText(text);
    EXPECT_EQ(count("SELECT count(*) FROM Tbl_Muestra"), 5);
    EXPECT_EQ(linesOf(5), QStringList{"1201:2"});
}

// ---- copy ----------------------------------------------------------------------------

TEST_F(TaxaEntryTest, StationsCopyTheCurrentOrTheSelectedStations)
{
    // Fourteen station columns; each line ends with a carriage return alone, and each data line
    // has a tab before it.
    const QString header = "ID\tCodigo\tNombre\tPais\tProvincia\tCoordX\tCoordY\tAltitud\tComoLlegar\tObservaciones"
                           "\tLocalidad\tTipoFormVegetal\tCuenca\tRio\r";
    // A remark with a line break and a tab, and CoordX -65.5, to show how the copy writes them:
    // each break and tab character becomes a space, giving "dos  líneas con tab", and the number
    // takes a decimal comma, "-65,5".
    data().connection.exec("UPDATE Tbl_Estaciones SET Observaciones=?, CoordX=-65.5 WHERE ID=2",
                               {QString("dos\r\nlíneas\tcon tab")});
    // With no list shown, only the current station, 1, is copied.
    harness->stationsTab()->relatedPanel()->copyButton()->click();
    EXPECT_EQ(clipboardText(), header + "1\tE1\tUno\t\t\t\t\t\t\t\t\tB\t\t\t\r");

    // With the list shown and rows selected: exactly those, in the table's order, and
    // the current station stays.
    StationsTab* tab = harness->stationsTab();
    tab->toggleSideList();
    DataGrid* grid = tab->stationsGrid();
    // Rows are selected in the order 1 then 0, yet the copy lists them in table order; first()
    // makes station 1 current, and the copy keeps it current.
    grid->selectionModel()->select(grid->dataModel()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->dataModel()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    data().stations.first();
    tab->relatedPanel()->copyButton()->click();
    EXPECT_EQ(clipboardText(), header + "1\tE1\tUno\t\t\t\t\t\t\t\t\tB\t\t\t\r"
                                        "2\tE2\tDos\t\t\t-65,5\t\t\t\tdos  líneas con tab\t\tP\t\t\t\r");
    EXPECT_EQ(data().stations.record().id, 1);
}

TEST_F(TaxaEntryTest, SamplesCopyStoresTheCurrentSampleResultsFirst)
{
    // R_Riqueza_S is empty before the copy; the copy computes and stores it, 2 for sample 1's two
    // lines.
    EXPECT_EQ(value("SELECT R_Riqueza_S FROM Tbl_Muestra WHERE ID=1"), "");
    harness->samplesTab()->relatedPanel()->copyButton()->click();
    EXPECT_EQ(value("SELECT R_Riqueza_S FROM Tbl_Muestra WHERE ID=1").toDouble(), 2);
    // Split on carriage returns with empty parts dropped: the header and a single row, the current
    // sample's; the header has no trailing tab, the row has one.
    const QStringList lines = clipboardText().split('\r', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("keyIDMuestra\tCodMuestra\t"));
    EXPECT_FALSE(lines[0].endsWith('\t'));
    EXPECT_TRUE(lines[1].startsWith("1\tE1-")) << lines[1].left(40).toStdString();
    EXPECT_TRUE(lines[1].endsWith('\t'));
    // After the copy the sample is browsed, not edited.
    EXPECT_EQ(data().samples.state(), RecordState::Browse);
}

TEST_F(TaxaEntryTest, LinesAndResultsCopies)
{
    harness->samplesTab()->copyLinesButton()->click();
    // The header's empty second column, the order prefix and family in separate cells, the decimal
    // comma and the trailing tab are the format JoinLinesGridCopy reads back.
    EXPECT_EQ(clipboardText(), "NOMBRE TAXÓN\t\tIND/m2\t\r\n"
                               "Ephemeroptera: \tBaetidae\t3\t\r\n"
                               "Diptera: \tChironomidae\t4,5\t\r\n");

    ResultsPanel* results = harness->resultsPanel();
    results->copyButton()->click();
    const QStringList lines = clipboardText().split("\r\n");
    // Split on CR LF, the text ends with a break, so the last part is empty.
    ASSERT_EQ(lines.size(), 18) << "index line, 16 metric rows, nothing after the last line end";
    EXPECT_EQ(lines[0], "IMEERA B\t" + results->indexPanel()->valueText() + "\t" + results->indexPanel()->classWord());
    // Abundance 3 + 4.5 = 7.50, with two decimals and a comma; richness 2.
    EXPECT_EQ(lines[1], "Abundancia\t7,50\t");
    EXPECT_EQ(lines[2], "Riqueza (S)\t2\t");
    EXPECT_EQ(lines[17], "");
}

TEST_F(TaxaEntryTest, LinesCopiedFromOneSamplePasteIntoAnother)
{
    // Sample 1's lines are copied, then the paste button pastes the clipboard into sample 2.
    harness->samplesTab()->copyLinesButton()->click();
    ASSERT_TRUE(data().samples.moveToId(2));
    answerAssistant(true);
    harness->samplesTab()->pasteButton()->click();
    EXPECT_EQ(assistantErrors, "") << "the header line is not taken for a taxon";
    EXPECT_EQ(linesOf(2), linesOf(1));
    EXPECT_EQ(linesOf(2), (QStringList{"1101:3", "1912:4.5"}));
}
