// The same table pasted twice through the main window and the assistant's modal loop:
// the samples that exist already with their station and date are skipped unless the
// user chooses in the assistant to create them again. With the 43 field samples.
#include "store/QueryHelpers.h"
#include "tests/support/FieldPaste.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/ModalWatch.h"
#include "ui/assistant/ClipboardAssistant.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

class DuplicatePaste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.started);
        harness.window->setCurrentTab(MainScreen::Tab::Samples);
        text = FieldSamplesPasteText();
        ASSERT_FALSE(text.isEmpty());
    }
    // Pastes the field table; `answer` acts in the assistant while it waits in its
    // modal loop, and must end it.
    void paste(const std::function<void(ClipboardAssistant&)>& answer)
    {
        bool shown = false;
        ModalDialogWatch<ClipboardAssistant> watch([&](ClipboardAssistant& assistant) {
            shown = true;
            answer(assistant);
        });
        harness.taxaEntry()->pasteText(text);
        EXPECT_TRUE(shown);
    }
    int count(const char* table)
    {
        return QueryFirstValue(harness.data().connection, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    static QStringList detail(const ClipboardAssistant& assistant)
    {
        QStringList lines;
        for (int i = 0; i < assistant.planDetailList->count(); ++i)
            lines << assistant.planDetailList->item(i)->text();
        return lines;
    }

    MainWindowHarness harness;
    QString text;
};

TEST_F(DuplicatePaste, SkippedByDefaultCreatedAgainWhenChosen)
{
    paste([](ClipboardAssistant& a) {
        EXPECT_TRUE(a.duplicatesPanel->isHidden()) << "nothing exists yet";
        QTest::mouseClick(a.pasteButton, Qt::LeftButton);
    });
    ASSERT_EQ(count("Tbl_Muestra"), 43);
    ASSERT_EQ(count("Tbl_Estaciones"), 15);
    const int lines = count("Tbl_MuestraDat");

    // The same table again, pasted as the assistant opens: nothing new.
    paste([](ClipboardAssistant& a) {
        EXPECT_TRUE(a.duplicatesPanel->isVisible());
        EXPECT_EQ(a.duplicatesLabel->text(), QStringLiteral("Muestreos que ya existen con la misma estación y fecha: 43"));
        EXPECT_TRUE(a.skipDuplicatesButton->isChecked());
        EXPECT_EQ(a.duplicatePolicy(), DuplicatePolicy::Skip);
        const QStringList summary = a.planLabel->text().split(QLatin1Char('\n'));
        EXPECT_EQ(summary.first(), QStringLiteral("No se creará ningún muestreo.")) << summary.join('|').toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("Se omiten 43 muestreos que ya existen."))) << summary.join('|').toStdString();
        const QStringList lines = detail(a);
        ASSERT_EQ(lines.size(), 43);
        EXPECT_TRUE(lines.first().contains(QStringLiteral("15/02/2019, 3 líneas — ya existe: ID 1 «CHACO-13-")))
            << lines.first().toStdString();
        EXPECT_TRUE(lines.first().endsWith(QStringLiteral("(se omite)"))) << lines.first().toStdString();
        QTest::mouseClick(a.pasteButton, Qt::LeftButton);
    });
    EXPECT_EQ(count("Tbl_Muestra"), 43);
    EXPECT_EQ(count("Tbl_Estaciones"), 15);
    EXPECT_EQ(count("Tbl_MuestraDat"), lines);

    // Once more, choosing to create them again: the plan says so before the paste.
    paste([](ClipboardAssistant& a) {
        QTest::mouseClick(a.createDuplicatesButton, Qt::LeftButton, {}, QPoint(6, a.createDuplicatesButton->height() / 2));
        EXPECT_EQ(a.duplicatePolicy(), DuplicatePolicy::Create);
        EXPECT_EQ(a.planLabel->text().section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("Se crearán 43 muestreos y ninguna estación nueva."));
        EXPECT_TRUE(detail(a).first().endsWith(QStringLiteral("(se crea de nuevo)"))) << detail(a).first().toStdString();
        QTest::mouseClick(a.pasteButton, Qt::LeftButton);
    });
    EXPECT_EQ(count("Tbl_Muestra"), 86);
    EXPECT_EQ(count("Tbl_Estaciones"), 15);
    EXPECT_EQ(count("Tbl_MuestraDat"), 2 * lines);

    // A new import starts from skipping again.
    paste([](ClipboardAssistant& a) {
        EXPECT_TRUE(a.skipDuplicatesButton->isChecked());
        EXPECT_TRUE(a.planLabel->text().startsWith(QStringLiteral("No se creará ningún muestreo."))) << a.planLabel->text().toStdString();
        QTest::mouseClick(a.cancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(count("Tbl_Muestra"), 86);
}

} // namespace
