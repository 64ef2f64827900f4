/*
 * Drives the clipboard assistant dialog with Qt Test events against a test database. It checks the
 * dialog's layout, the name lists that open from the name column, the warning countdown and the
 * ways a showing can end. The fixture's load builds an ImportSession over the pasted text and
 * analyses it once. It then hands the reference list, the grid with its layout text, and the error
 * count to the form before showing it; the other helpers address grid cells, type into the name
 * editor and click list entries. The review tests call ReviewClipboardImport, which shows the form
 * modally, so each schedules its clicks on a zero-delay timer that fires once exec's event loop
 * runs.
 */
#include "import/ClipboardImport.h"
#include "ui/assistant/ClipboardReview.h"
#include "ui/assistant/ClipboardAssistant.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Column headings, each paired with a number, given to every ImportSession in this file so all
// tests analyse against the same columns.
const QList<LinesGridColumn> usualColumns = {{QStringLiteral("NOMBRE TAXÓN"), 220}, {QStringLiteral("CANT"), 60}};

// Collects the text of every entry in list order, so a whole list can be compared with one
// QStringList.
QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

class Assistant : public ::testing::Test {
protected:
    void load(const QString& text)
    {
        // The session is kept in a member because referenceList and errorCount are read from it
        // after the analysis.
        session = std::make_unique<ImportSession>(t.db(), text, usualColumns);
        const auto grid = session->analyse(false);
        // A fatal assertion inside a helper returns only from the helper, so the calling test goes
        // on and its later checks may fail too.
        ASSERT_TRUE(grid);
        form.setReferenceList(session->referenceList());
        form.setImport(*grid, LayoutText(*grid));
        form.setErrorCount(session->errorCount());
        form.show();
        // The form is made the active window and the helper waits until it is exposed, so the
        // focus changes and synthesized clicks that follow reach a mapped window.
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QModelIndex cellIndex(int gridRow, int column) const
    {
        // Grid rows are counted from 1 and model rows from 0, so grid row 3 is model row 2; the
        // column passes through unchanged.
        return form.nameGrid->model()->index(gridRow - 1, column);
    }
    void typeName(int gridRow, const QString& text)
    {
        // Column 2 of the view is the name cell, the one whose edits start the typing timer.
        const QModelIndex index = cellIndex(gridRow, 2);
        form.nameGrid->setFocus();
        form.nameGrid->setCurrentIndex(index);
        form.nameGrid->edit(index);
        // The editor opened by edit lives inside the viewport, so it is found there; selectAll
        // makes the typed keys replace the old name rather than add to it.
        auto* editor = form.nameGrid->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    void clickItem(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        // Exactly one exact match is required so the click cannot land on another entry; the
        // searched text is printed on failure.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // The click goes to the centre of the entry's rectangle in the viewport, so the list's own
        // click handling runs as it would for a user.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    // Ends the next showing with a click on a control, and returns how the showing ended.
    static int execClicking(ClipboardAssistant& form, QAbstractButton* control)
    {
        // A zero-delay timer fires only after exec has started its event loop, so the click
        // happens while the dialog is modal; parenting the timer to the control drops it if the
        // control is destroyed.
        QTimer::singleShot(0, control, [control] { QTest::mouseClick(control, Qt::LeftButton); });
        return form.exec();
    }

    // Members are destroyed in reverse order, so the session goes first, then the form, then the
    // test database.
    TestDatabase t;
    ClipboardAssistant form;
    std::unique_ptr<ImportSession> session;
};

TEST_F(Assistant, WindowAsDesigned)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Asistente portapapeles"));
    EXPECT_EQ(form.property("helpContext").toInt(), 210);
    EXPECT_EQ(form.size(), QSize(803, 500));
    EXPECT_EQ(form.titleStrip->text(), QStringLiteral(" MUESTREO DE MACROINVERTEBRADOS"));
    // Each named child must exist; the name is printed when it is missing.
    for (const char* name : {"StaticText20", "StringGrid1", "ListBox1", "ListBox2", "PanelWarning", "StaticText1",
                             "CheckBox1", "AdvSmoothButton5", "AdvSmoothButton8", "AdvSmoothButton1", "Timer1",
                             "TimerHideWarning", "StatusBar1"})
        EXPECT_NE(form.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(form.titlesBox->text(), QStringLiteral("Primera fila contiene títulos"));
    EXPECT_EQ(form.checkButton->toolTip(), QStringLiteral("Comprobar nombres"));
    EXPECT_EQ(form.pasteButton->toolTip(), QStringLiteral("Pegar datos"));
    EXPECT_EQ(form.cancelButton->toolTip(), QStringLiteral("Cancelar operación"));
    EXPECT_EQ(form.nameGrid->toolTip(), QStringLiteral("Haga un doble click para activar la lista de nombres."));
    // A newly built form already runs the warning timer, while the typing timer starts only when a
    // name is typed.
    EXPECT_TRUE(form.warningTimer->isActive());
    EXPECT_FALSE(form.typingTimer->isActive());
}

TEST_F(Assistant, ButtonsTurnOrangeUnderThePointerLikeEveryPictureButton)
{
    for (PictureButton* button : {form.checkButton, form.pasteButton, form.cancelButton}) {
        EXPECT_EQ(button->colour(), PictureButton::NormalColour) << button->toolTip().toStdString();
        // Enter and leave are sent straight to the button, so the result does not depend on where
        // the real pointer is.
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_EQ(button->colour(), QColor(250, 140, 100)) << button->toolTip().toStdString();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        EXPECT_EQ(button->colour(), PictureButton::NormalColour) << button->toolTip().toStdString();
    }
}

TEST_F(Assistant, TypingPauseShowsTheFilteredListAndPickingSetsTheStatus)
{
    // Rows 1 and 3, Veli and Xyzidae, are the two unresolved names counted in the warning;
    // Baetidae resolves.
    load(QStringLiteral("Veli\t3\r\nBaetidae\t2\r\nXyzidae\t1\r\n"));
    EXPECT_EQ(form.layoutLabel->text(), QStringLiteral("Muestra simple: los datos de pegarán al registro actual."));
    EXPECT_FALSE(form.warningLabel->isHidden());
    EXPECT_EQ(form.warningLabel->text(), QStringLiteral("Se detectaron 2 nombres inexistentes o con múltiples "
                                                        "correspondencias. Si continua el proceso, estos se ignorarán"));

    // Typing into row 3 starts the typing timer instead of searching at once.
    typeName(3, QStringLiteral("veliidae"));
    EXPECT_TRUE(form.typingTimer->isActive());
    // qWaitFor runs the event loop for up to 2000 ms until the timer's timeout has shown the
    // filtered list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.matchingNameList->isVisible(); }, 2000));
    EXPECT_FALSE(form.fullNameList->isVisible());
    // Both names containing the typed text come first, followed by the entries Hepática, Musgo and
    // Otros.
    EXPECT_EQ(items(form.matchingNameList),
              (QStringList{QStringLiteral("Heteroptera: Mesoveliidae [1551]"), QStringLiteral("Heteroptera: Veliidae [1501]"),
                           QStringLiteral("Hepática [331]"), QStringLiteral("Musgo [370]"), QStringLiteral("Otros [9999]")}));
    EXPECT_EQ(form.importGrid().cell(3, 0), QStringLiteral("ERROR(INEX.)")); // typing alone changes no status
    // The filtered list has a fixed width of 200 and opens no higher than the top of the grid,
    // both measured in form coordinates.
    EXPECT_EQ(form.matchingNameList->width(), 200);
    EXPECT_GE(form.matchingNameList->y(), form.nameGrid->mapTo(&form, QPoint(0, 0)).y());

    clickItem(form.matchingNameList, QStringLiteral("Heteroptera: Veliidae [1501]"));
    EXPECT_FALSE(form.matchingNameList->isVisible());
    // Picking writes the chosen code into the status column and the bare name, with a trailing
    // space, into columns 1 and 2; the error count falls from 2 to 1.
    EXPECT_EQ(form.importGrid().cell(3, 0), QStringLiteral("OK [1501]"));
    EXPECT_EQ(form.importGrid().cell(3, 1), QStringLiteral("Heteroptera: Veliidae "));
    EXPECT_EQ(form.importGrid().cell(3, 2), QStringLiteral("Heteroptera: Veliidae "));
    EXPECT_EQ(form.warningLabel->text().left(15), QStringLiteral("Se detectaron 1"));
}

TEST_F(Assistant, TwoWordsOfWhichOnlyTheFirstExists)
{
    load(QStringLiteral("Xyzidae\t1\r\n"));
    typeName(1, QStringLiteral("Elmidae adultos"));
    // onTypingPaused is called directly rather than waiting for the timer; of the two words only
    // Elmidae matches, and its entry heads the list.
    form.onTypingPaused();
    EXPECT_EQ(items(form.matchingNameList).first(), QStringLiteral("Coleoptera: Elmidae [1706]"));
}

TEST_F(Assistant, DoubleClickOpensTheFullListOnlyOnNameCellsOfDataRows)
{
    // Three header rows, a data row with an empty name and values 1 and 2, and a Baetidae row;
    // this text gives the multi-sample layout.
    load(QStringLiteral("Código\tE1\tE2\r\nTipo\tP\tB\r\nFecha\t\t\r\n\t1\t2\r\nBaetidae\t1\t\r\n"));
    EXPECT_EQ(form.layoutLabel->text(),
              QStringLiteral("Multimuestra: cada muestreo implica la creación de un registro nuevo."));
    // Selecting the cell and clicking it once before the double-click follows a user's gesture on
    // a cell.
    auto doubleClick = [&](int gridRow, int column) {
        form.nameGrid->setCurrentIndex(cellIndex(gridRow, column));
        const QRect r = form.nameGrid->visualRect(cellIndex(gridRow, column));
        QTest::mouseClick(form.nameGrid->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(form.nameGrid->viewport(), Qt::LeftButton, {}, r.center());
    };
    doubleClick(2, 2); // header row
    EXPECT_FALSE(form.fullNameList->isVisible());
    doubleClick(4, 3); // a value cell
    EXPECT_FALSE(form.fullNameList->isVisible());
    doubleClick(4, 2); // the empty name
    EXPECT_TRUE(form.fullNameList->isVisible());
    // An empty name opens the whole list, 89 entries in this database, with a fixed height of 200.
    EXPECT_EQ(form.fullNameList->count(), 89);
    EXPECT_EQ(form.fullNameList->height(), 200);

    // Picking a catch-all entry keeps the values of both samples.
    clickItem(form.fullNameList, QStringLiteral("Musgo [370]"));
    // The catch-all pick sets the status and leaves grid columns 3 and 4, the two samples' values,
    // as pasted.
    EXPECT_EQ(form.importGrid().cell(4, 0), QStringLiteral("OK [370]"));
    EXPECT_EQ(form.importGrid().cell(4, 3), QStringLiteral("1"));
    EXPECT_EQ(form.importGrid().cell(4, 4), QStringLiteral("2"));
    EXPECT_TRUE(form.warningLabel->isHidden()); // header rows are not counted

    // A single click hides the lists.
    doubleClick(5, 2);
    // Row 5 holds a name, so the double-click opens the filtered list instead of the full one.
    EXPECT_TRUE(form.matchingNameList->isVisible());
    QTest::mouseClick(form.nameGrid->viewport(), Qt::LeftButton, {},
                      form.nameGrid->visualRect(cellIndex(1, 3)).center());
    EXPECT_FALSE(form.matchingNameList->isVisible());

    // Header cells can be edited; the writing phase reads the edited values.
    form.nameGrid->model()->setData(cellIndex(1, 3), QStringLiteral("PUNA-07"));
    // The edit goes through the model's setData and importGrid reads it back; the status column of
    // a data row refuses edits.
    EXPECT_EQ(form.importGrid().cell(1, 3), QStringLiteral("PUNA-07"));
    EXPECT_FALSE(form.nameGrid->model()->flags(cellIndex(4, 0)).testFlag(Qt::ItemIsEditable));
}

TEST_F(Assistant, WarningHidesItselfAfterFiveToSixTicks)
{
    // No load is needed: an error count alone shows the warning, and each tick is driven by hand
    // so the count is exact, visible for five ticks and hidden at the sixth.
    form.setErrorCount(3);
    for (int tick = 1; tick <= 5; ++tick) {
        form.onWarningTick();
        EXPECT_FALSE(form.warningLabel->isHidden()) << tick;
    }
    form.onWarningTick();
    EXPECT_TRUE(form.warningLabel->isHidden());
    form.onWarningTick(); // nothing happens while hidden
    form.setErrorCount(0);
    // A count of zero keeps the label hidden.
    EXPECT_TRUE(form.warningLabel->isHidden());
}

TEST_F(Assistant, ThreeOutcomes)
{
    load(QStringLiteral("Baetidae\t1\r\n"));
    // Each button ends the modal loop with its own result; the titles box also ends it with
    // CheckAgain and stays checked afterwards.
    EXPECT_EQ(execClicking(form, form.pasteButton), ClipboardAssistant::Paste);
    EXPECT_EQ(execClicking(form, form.checkButton), ClipboardAssistant::CheckAgain);
    EXPECT_EQ(execClicking(form, form.cancelButton), ClipboardAssistant::Cancel);
    EXPECT_EQ(execClicking(form, form.titlesBox), ClipboardAssistant::CheckAgain);
    EXPECT_TRUE(form.firstRowHasTitles());
    // Closing the window without a button counts as Cancel.
    QTimer::singleShot(0, &form, [this] { form.close(); });
    EXPECT_EQ(form.exec(), ClipboardAssistant::Cancel);
}

TEST_F(Assistant, ReviewAnalysesAgainAfterEveryCheckAndReturnsTheEditedGrid)
{
    // A separate form keeps the fixture's form out of the review.
    ClipboardAssistant review;
    ImportSession s(t.db(), QStringLiteral("Taxón\tN\r\nBaetidae\t1\r\nXyzidae\t2\r\n"), usualColumns);
    QStringList warnings;
    int showing = 0;
    QList<int> rowsSeen;
    // act runs once per showing: the first ticks the titles box, ending the showing with
    // CheckAgain; the second picks Otros for model row 1, which holds Xyzidae after the title row
    // is skipped, and pastes.
    std::function<void()> act = [&] {
        ++showing;
        rowsSeen.append(review.importGrid().rowCount());
        if (showing == 1) {
            QTest::mouseClick(review.titlesBox, Qt::LeftButton);
        } else {
            review.nameGrid->setCurrentIndex(review.nameGrid->model()->index(1, 2));
            review.showNameList();
            review.onNameListClicked(review.matchingNameList->findItems(QStringLiteral("Otros [9999]"), Qt::MatchExactly).first());
            QTest::mouseClick(review.pasteButton, Qt::LeftButton);
        }
    };
    QTimer::singleShot(0, &review, act);
    // ReviewClipboardImport shows the form again after a CheckAgain, so act is scheduled again
    // only after the first showing; nothing is scheduled after the second.
    QObject::connect(&review, &QDialog::finished, &review, [&](int) { if (showing == 1) QTimer::singleShot(0, &review, act); });
    // Each analysis sends one warning through the callback, so two messages show the text was
    // analysed twice.
    const auto grid = ReviewClipboardImport(review, s, [&](const QString& w) { warnings.append(w); });
    ASSERT_TRUE(grid);
    EXPECT_EQ(review.titleStrip->text(), QStringLiteral("TAXONES ENCONTRADOS"));
    EXPECT_EQ(rowsSeen, (QList<int>{4, 3})); // the title row skipped on the second analysis
    EXPECT_EQ(grid->cell(2, 0), QStringLiteral("OK [9999]"));
    // originalName keeps the pasted text although the status now holds the picked code.
    EXPECT_EQ(grid->originalName(2), QStringLiteral("Xyzidae"));
    EXPECT_EQ(warnings, (QStringList{QStringLiteral("Analizando portapapeles..."), QStringLiteral("Analizando portapapeles...")}));
}

TEST_F(Assistant, ReviewEndsWithAWarningWhenCancelledOrInvalid)
{
    QStringList warnings;
    auto warn = [&](const QString& w) { warnings.append(w); };
    ClipboardAssistant review;
    // Blanks and breaks only: no line to read.
    ImportSession invalid(t.db(), QStringLiteral(" \n\t\r\n"), usualColumns);
    // No click is scheduled, so this call must return before showing the form or the test would
    // block in exec.
    EXPECT_FALSE(ReviewClipboardImport(review, invalid, warn));
    EXPECT_EQ(warnings.last(), QStringLiteral("Datos del portapapeles no válidos"));

    ImportSession valid(t.db(), QStringLiteral("Baetidae\t1\r\n"), usualColumns);
    QTimer::singleShot(0, &review, [&] { QTest::mouseClick(review.cancelButton, Qt::LeftButton); });
    EXPECT_FALSE(ReviewClipboardImport(review, valid, warn));
    EXPECT_EQ(warnings.last(), QStringLiteral("Operación cancelada"));
}

// A text too large is refused with its reason; values that will not be written as they
// read are told in the assistant with the unresolved names.
TEST_F(Assistant, ReviewTellsRefusalsAndValueProblems)
{
    QStringList warnings;
    auto warn = [&](const QString& w) { warnings.append(w); };
    ClipboardAssistant review;
    // 100001 repeated lines are refused before any showing, and the message starts with that line
    // count.
    ImportSession tooMany(t.db(), QStringLiteral("Baetidae\t1\r\n").repeated(100001), usualColumns);
    EXPECT_FALSE(ReviewClipboardImport(review, tooMany, warn));
    EXPECT_TRUE(warnings.last().startsWith(QStringLiteral("El texto tiene 100001 líneas"))) << warnings.last().toStdString();

    // Numbers are read with the Spanish locale; -5 is refused as negative, 1e308 is refused as
    // well, and Xyzidae is the single unresolved name.
    ImportSession values(t.db(), QStringLiteral("Baetidae\t-5\r\nElmidae\t1e308\r\nXyzidae\t2\r\n"), usualColumns,
                         QLocale(QLocale::Spanish, QLocale::Spain));
    QString shown, tip;
    // The label text and tooltip are read while the form is showing, before the cancel click ends
    // the showing.
    QTimer::singleShot(0, &review, [&] {
        shown = review.warningLabel->text();
        tip = review.warningLabel->toolTip();
        QTest::mouseClick(review.cancelButton, Qt::LeftButton);
    });
    EXPECT_FALSE(ReviewClipboardImport(review, values, warn));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Se detectaron 1 nombres inexistentes"))) << shown.toStdString();
    // The label names each refused value with its row and reason; the tooltip also carries the
    // second refused value.
    EXPECT_TRUE(shown.contains(QStringLiteral("Se detectaron 2 valores no válidos:\nfila 1: cantidad «-5» es negativa")))
        << shown.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("fila 2: cantidad «1e308»"))) << tip.toStdString();
}

} // namespace
