#include "import/ClipboardImport.h"
#include "ui/assistant/ClipboardReview.h"
#include "ui/assistant/FormCopiar.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

const QList<LinesGridColumn> usualColumns = {{QStringLiteral("NOMBRE TAXÓN"), 220}, {QStringLiteral("CANT"), 60}};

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
        session = std::make_unique<ImportSession>(t.db(), text, usualColumns);
        const auto grid = session->analyse(false);
        ASSERT_TRUE(grid);
        form.SetReferenceList(session->referenceList());
        form.SetImport(*grid, LayoutText(*grid));
        form.SetErrorCount(session->errorCount());
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    QModelIndex cellIndex(int gridRow, int column) const
    {
        return form.StringGrid1->model()->index(gridRow - 1, column);
    }
    void typeName(int gridRow, const QString& text)
    {
        const QModelIndex index = cellIndex(gridRow, 2);
        form.StringGrid1->setFocus();
        form.StringGrid1->setCurrentIndex(index);
        form.StringGrid1->edit(index);
        auto* editor = form.StringGrid1->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    void clickItem(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    // Ends the next showing with a click on a control, and returns how the showing ended.
    static int execClicking(TForm4& form, QAbstractButton* control)
    {
        QTimer::singleShot(0, control, [control] { QTest::mouseClick(control, Qt::LeftButton); });
        return form.exec();
    }

    TestDatabase t;
    TForm4 form;
    std::unique_ptr<ImportSession> session;
};

TEST_F(Assistant, WindowAsDesigned)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Asistente portapapeles"));
    EXPECT_EQ(form.property("helpContext").toInt(), 210);
    EXPECT_EQ(form.size(), QSize(803, 500));
    EXPECT_EQ(form.StaticText20->text(), QStringLiteral(" MUESTREO DE MACROINVERTEBRADOS"));
    for (const char* name : {"StaticText20", "StringGrid1", "ListBox1", "ListBox2", "PanelWarning", "StaticText1",
                             "CheckBox1", "AdvSmoothButton5", "AdvSmoothButton8", "AdvSmoothButton1", "Timer1",
                             "TimerHideWarning", "StatusBar1"})
        EXPECT_NE(form.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(form.CheckBox1->text(), QStringLiteral("Primera fila contiene títulos"));
    EXPECT_EQ(form.AdvSmoothButton5->toolTip(), QStringLiteral("Comprobar nombres"));
    EXPECT_EQ(form.AdvSmoothButton8->toolTip(), QStringLiteral("Pegar datos"));
    EXPECT_EQ(form.AdvSmoothButton1->toolTip(), QStringLiteral("Cancelar operación"));
    EXPECT_EQ(form.StringGrid1->toolTip(), QStringLiteral("Haga un doble click para activar la lista de nombres."));
    EXPECT_TRUE(form.TimerHideWarning->isActive());
    EXPECT_FALSE(form.Timer1->isActive());
}

TEST_F(Assistant, TypingPauseShowsTheFilteredListAndPickingSetsTheStatus)
{
    load(QStringLiteral("Veli\t3\r\nBaetidae\t2\r\nXyzidae\t1\r\n"));
    EXPECT_EQ(form.StaticText1->text(), QStringLiteral("Muestra simple: los datos de pegarán al registro actual."));
    EXPECT_FALSE(form.PanelWarning->isHidden());
    EXPECT_EQ(form.PanelWarning->text(), QStringLiteral("Se detectaron 2 nombres inexistentes o con múltiples "
                                                        "correspondencias. Si continua el proceso, estos se ignorarán"));

    typeName(3, QStringLiteral("veliidae"));
    EXPECT_TRUE(form.Timer1->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.ListBox2->isVisible(); }, 2000));
    EXPECT_FALSE(form.ListBox1->isVisible());
    EXPECT_EQ(items(form.ListBox2),
              (QStringList{QStringLiteral("Heteroptera: Mesoveliidae [1551]"), QStringLiteral("Heteroptera: Veliidae [1501]"),
                           QStringLiteral("Hepática [331]"), QStringLiteral("Musgo [370]"), QStringLiteral("Otros [9999]")}));
    EXPECT_EQ(form.importGrid().cell(3, 0), QStringLiteral("ERROR(INEX.)")); // typing alone changes no status
    EXPECT_EQ(form.ListBox2->width(), 200);
    EXPECT_GE(form.ListBox2->y(), form.StringGrid1->mapTo(&form, QPoint(0, 0)).y());

    clickItem(form.ListBox2, QStringLiteral("Heteroptera: Veliidae [1501]"));
    EXPECT_FALSE(form.ListBox2->isVisible());
    EXPECT_EQ(form.importGrid().cell(3, 0), QStringLiteral("OK [1501]"));
    EXPECT_EQ(form.importGrid().cell(3, 1), QStringLiteral("Heteroptera: Veliidae "));
    EXPECT_EQ(form.importGrid().cell(3, 2), QStringLiteral("Heteroptera: Veliidae "));
    EXPECT_EQ(form.PanelWarning->text().left(15), QStringLiteral("Se detectaron 1"));
}

TEST_F(Assistant, TwoWordsOfWhichOnlyTheFirstExists)
{
    load(QStringLiteral("Xyzidae\t1\r\n"));
    typeName(1, QStringLiteral("Elmidae adultos"));
    form.Timer1Timer();
    EXPECT_EQ(items(form.ListBox2).first(), QStringLiteral("Coleoptera: Elmidae [1706]"));
}

TEST_F(Assistant, DoubleClickOpensTheFullListOnlyOnNameCellsOfDataRows)
{
    load(QStringLiteral("Código\tE1\tE2\r\nTipo\tP\tB\r\nFecha\t\t\r\n\t1\t2\r\nBaetidae\t1\t\r\n"));
    EXPECT_EQ(form.StaticText1->text(),
              QStringLiteral("Multimuestra: cada muestreo implica la creación de un registro nuevo."));
    auto doubleClick = [&](int gridRow, int column) {
        form.StringGrid1->setCurrentIndex(cellIndex(gridRow, column));
        const QRect r = form.StringGrid1->visualRect(cellIndex(gridRow, column));
        QTest::mouseClick(form.StringGrid1->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(form.StringGrid1->viewport(), Qt::LeftButton, {}, r.center());
    };
    doubleClick(2, 2); // header row
    EXPECT_FALSE(form.ListBox1->isVisible());
    doubleClick(4, 3); // a value cell
    EXPECT_FALSE(form.ListBox1->isVisible());
    doubleClick(4, 2); // the empty name
    EXPECT_TRUE(form.ListBox1->isVisible());
    EXPECT_EQ(form.ListBox1->count(), 89);
    EXPECT_EQ(form.ListBox1->height(), 200);

    // Picking a catch-all entry keeps the values of both samples.
    clickItem(form.ListBox1, QStringLiteral("Musgo [370]"));
    EXPECT_EQ(form.importGrid().cell(4, 0), QStringLiteral("OK [370]"));
    EXPECT_EQ(form.importGrid().cell(4, 3), QStringLiteral("1"));
    EXPECT_EQ(form.importGrid().cell(4, 4), QStringLiteral("2"));
    EXPECT_TRUE(form.PanelWarning->isHidden()); // header rows are not counted

    // A single click hides the lists.
    doubleClick(5, 2);
    EXPECT_TRUE(form.ListBox2->isVisible());
    QTest::mouseClick(form.StringGrid1->viewport(), Qt::LeftButton, {},
                      form.StringGrid1->visualRect(cellIndex(1, 3)).center());
    EXPECT_FALSE(form.ListBox2->isVisible());

    // Header cells can be edited; the writing phase reads the edited values.
    form.StringGrid1->model()->setData(cellIndex(1, 3), QStringLiteral("PUNA-07"));
    EXPECT_EQ(form.importGrid().cell(1, 3), QStringLiteral("PUNA-07"));
    EXPECT_FALSE(form.StringGrid1->model()->flags(cellIndex(4, 0)).testFlag(Qt::ItemIsEditable));
}

TEST_F(Assistant, WarningHidesItselfAfterFiveToSixTicks)
{
    form.SetErrorCount(3);
    for (int tick = 1; tick <= 5; ++tick) {
        form.TimerHideWarningTimer();
        EXPECT_FALSE(form.PanelWarning->isHidden()) << tick;
    }
    form.TimerHideWarningTimer();
    EXPECT_TRUE(form.PanelWarning->isHidden());
    form.TimerHideWarningTimer(); // nothing happens while hidden
    form.SetErrorCount(0);
    EXPECT_TRUE(form.PanelWarning->isHidden());
}

TEST_F(Assistant, ThreeOutcomes)
{
    load(QStringLiteral("Baetidae\t1\r\n"));
    EXPECT_EQ(execClicking(form, form.AdvSmoothButton8), TForm4::Paste);
    EXPECT_EQ(execClicking(form, form.AdvSmoothButton5), TForm4::CheckAgain);
    EXPECT_EQ(execClicking(form, form.AdvSmoothButton1), TForm4::Cancel);
    EXPECT_EQ(execClicking(form, form.CheckBox1), TForm4::CheckAgain);
    EXPECT_TRUE(form.firstRowHasTitles());
    QTimer::singleShot(0, &form, [this] { form.close(); });
    EXPECT_EQ(form.exec(), TForm4::Cancel);
}

TEST_F(Assistant, ReviewAnalysesAgainAfterEveryCheckAndReturnsTheEditedGrid)
{
    TForm4 review;
    ImportSession s(t.db(), QStringLiteral("Taxón\tN\r\nBaetidae\t1\r\nXyzidae\t2\r\n"), usualColumns);
    QStringList warnings;
    int showing = 0;
    QList<int> rowsSeen;
    std::function<void()> act = [&] {
        ++showing;
        rowsSeen.append(review.importGrid().rowCount());
        if (showing == 1) {
            QTest::mouseClick(review.CheckBox1, Qt::LeftButton);
        } else {
            review.StringGrid1->setCurrentIndex(review.StringGrid1->model()->index(1, 2));
            review.ShowNameList();
            review.ListBox2Click(review.ListBox2->findItems(QStringLiteral("Otros [9999]"), Qt::MatchExactly).first());
            QTest::mouseClick(review.AdvSmoothButton8, Qt::LeftButton);
        }
    };
    QTimer::singleShot(0, &review, act);
    QObject::connect(&review, &QDialog::finished, &review, [&](int) { if (showing == 1) QTimer::singleShot(0, &review, act); });
    const auto grid = ReviewClipboardImport(review, s, [&](const QString& w) { warnings.append(w); });
    ASSERT_TRUE(grid);
    EXPECT_EQ(review.StaticText20->text(), QStringLiteral("TAXONES ENCONTRADOS"));
    EXPECT_EQ(rowsSeen, (QList<int>{4, 3})); // the title row skipped on the second analysis
    EXPECT_EQ(grid->cell(2, 0), QStringLiteral("OK [9999]"));
    EXPECT_EQ(grid->originalName(2), QStringLiteral("Xyzidae"));
    EXPECT_EQ(warnings, (QStringList{QStringLiteral("Analizando portapapeles..."), QStringLiteral("Analizando portapapeles...")}));
}

TEST_F(Assistant, ReviewEndsWithAWarningWhenCancelledOrInvalid)
{
    QStringList warnings;
    auto warn = [&](const QString& w) { warnings.append(w); };
    TForm4 review;
    ImportSession invalid(t.db(), QStringLiteral("Baetidae\t1\nElmidae\t2\n"), usualColumns);
    EXPECT_FALSE(ReviewClipboardImport(review, invalid, warn));
    EXPECT_EQ(warnings.last(), QStringLiteral("Datos del portapapeles no válidos"));

    ImportSession valid(t.db(), QStringLiteral("Baetidae\t1\r\n"), usualColumns);
    QTimer::singleShot(0, &review, [&] { QTest::mouseClick(review.AdvSmoothButton1, Qt::LeftButton); });
    EXPECT_FALSE(ReviewClipboardImport(review, valid, warn));
    EXPECT_EQ(warnings.last(), QStringLiteral("Operación cancelada"));
}

} // namespace
