/*
 * Lets the user map each long-table field to a file column or to one fixed value, and translate
 * the distinct values of the vegetation column, then converts the table with that mapping. The
 * constructor builds one combo box and one line edit per field. Choosing a column toggles the
 * fixed-value edit and, for the vegetation field, rebuilds the values table. mapping() reads all
 * of these widgets back over the shown mapping. Continuar passes that mapping to ConvertLongTable
 * and closes the window only when the conversion reports no errors.
 */
#include "ui/assistant/ColumnMappingDialog.h"

#include "ui/common/ScreenFit.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Distinct values shown for translation: more would be no vegetation column.
constexpr int MaxValuesListed = 200;

} // namespace

// table is kept by reference, so the TableFile passed in must outlive the dialog.
ColumnMappingDialog::ColumnMappingDialog(const TableFile& table, const ColumnMapping& initial, const QLocale& locale,
                                         QWidget* parent)
    : QDialog(parent), table(table), locale(locale), shown(initial)
{
    setObjectName(QStringLiteral("ColumnMappingDialog"));
    setWindowTitle(QStringLiteral("Importar archivo: columnas"));
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(QStringLiteral("«%1»%2: %3 filas. Cada fila es un taxón de un muestreo; indique qué columna "
                                            "tiene cada dato, o un valor para todas las filas.")
                                 .arg(QFileInfo(table.path).fileName(),
                                      table.sheet.isEmpty() ? QString() : QStringLiteral(", hoja «%1»").arg(table.sheet))
                                 .arg(table.rows.size()),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("<b>Dato</b>"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("<b>Columna del archivo</b>"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("<b>Valor fijo</b>"), this), 0, 2);
    int row = 1;
    for (const LongField field : AllLongFields) {
        const std::size_t i = std::size_t(field);
        grid->addWidget(new QLabel(LongFieldLabel(field) + QLatin1Char(':'), this), row, 0);
        auto* combo = new QComboBox(this);
        combo->setObjectName(LongFieldKey(field) + QStringLiteral("Column"));
        // Item data -1 stands for no column; every other entry carries its zero-based column
        // index, which mapping() reads back.
        combo->addItem(QStringLiteral("(ninguna)"), -1);
        for (int c = 0; c < table.header.size(); ++c)
            combo->addItem(QStringLiteral("%1: %2").arg(SpreadsheetColumnLetters(c), table.header.at(c)), c);
        combo->setCurrentIndex(combo->findData(initial[field].column));
        combos[i] = combo;
        grid->addWidget(combo, row, 1);
        auto* fixed = new QLineEdit(initial[field].fixedValue, this);
        fixed->setObjectName(LongFieldKey(field) + QStringLiteral("Fixed"));
        fixed->setPlaceholderText(field == LongField::Type         ? QStringLiteral("0, 1, 2 o 3")
                                  : field == LongField::Vegetation ? QStringLiteral("P o B")
                                                                   : QString());
        // A fixed value applies only when no column is chosen, so the edit starts disabled for
        // fields that already have one.
        fixed->setEnabled(initial[field].column < 0);
        fixedEdits[i] = fixed;
        grid->addWidget(fixed, row, 2);
        // Connected after the initial selection, so setting it above does not call onColumnChosen.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, field] { onColumnChosen(field); });
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto* typeNote = new QLabel(QStringLiteral("Tipo de datos: 0 presencia/ausencia, 1 rango 1-5, 2 porcentaje, 3 ind/m2 "
                                               "(3 si no se indica)."),
                                this);
    typeNote->setWordWrap(true);
    layout->addWidget(typeNote);

    auto* values = new QGroupBox(QStringLiteral("Tipo de vegetación de cada valor de su columna"), this);
    auto* valuesLayout = new QVBoxLayout(values);
    valuesTable = new QTableWidget(0, 2, values);
    valuesTable->setObjectName(QStringLiteral("vegetationValues"));
    valuesTable->setHorizontalHeaderLabels({QStringLiteral("Valor en el archivo"), QStringLiteral("Tipo (P o B)")});
    valuesTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    valuesTable->verticalHeader()->hide();
    valuesLayout->addWidget(valuesTable);
    layout->addWidget(values, 1);

    problemsLabel = new QLabel(QStringLiteral("No se puede importar; corrija la asignación o el archivo:"), this);
    problemsLabel->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    problems = new QListWidget(this);
    problems->setObjectName(QStringLiteral("problemList"));
    problemsLabel->hide();
    problems->hide();
    layout->addWidget(problemsLabel);
    layout->addWidget(problems, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttonContinue = new QPushButton(QStringLiteral("Continuar"), this);
    buttonContinue->setObjectName(QStringLiteral("continueButton"));
    buttonContinue->setDefault(true);
    buttonCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    buttonCancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(buttonContinue);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);
    connect(buttonContinue, &QPushButton::clicked, this, &ColumnMappingDialog::onContinueClicked);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Called last because it goes through mapping(), which reads every combo box and edit built
    // above.
    fillVegetationValues();
    resize(640, 600);
    KeepWindowOnScreen(this);
}

// Keeps the fixed-value edit usable only while the field has no column, and redoes the values list
// when the vegetation column changes.
void ColumnMappingDialog::onColumnChosen(LongField field)
{
    fixedEdit(field)->setEnabled(columnCombo(field)->currentData().toInt() < 0);
    if (field == LongField::Vegetation)
        fillVegetationValues();
}

void ColumnMappingDialog::fillVegetationValues()
{
    // What was typed for the values listed so far counts, should the column come back.
    shown = mapping();
    const FieldSource& vegetation = shown[LongField::Vegetation];
    // Rows are rebuilt from scratch each time; with no vegetation column the empty table is
    // disabled.
    valuesTable->setRowCount(0);
    valuesTable->setEnabled(vegetation.column >= 0);
    if (vegetation.column < 0)
        return;
    // Each distinct non-empty value gets one row, in order of first appearance.
    QSet<QString> seen;
    for (const TableRow& row : table.rows) {
        const QString value = row.cell(vegetation.column).text;
        if (value.isEmpty() || seen.contains(value))
            continue;
        seen.insert(value);
        // The check follows the insert, so the 201st distinct value stops the loop before it gets
        // a row: at most 200 rows.
        if (seen.size() > MaxValuesListed)
            break;
        const int r = valuesTable->rowCount();
        valuesTable->insertRow(r);
        auto* from = new QTableWidgetItem(value);
        from->setFlags(from->flags() & ~Qt::ItemIsEditable);
        valuesTable->setItem(r, 0, from);
        // A translation typed or given earlier wins; otherwise SuggestedVegetation proposes one.
        const QString to = vegetation.translations.value(value, SuggestedVegetation(value));
        valuesTable->setItem(r, 1, new QTableWidgetItem(to));
    }
}

ColumnMapping ColumnMappingDialog::mapping() const
{
    // Starting from shown keeps the translations of values not listed in the table.
    ColumnMapping m = shown;
    for (const LongField field : AllLongFields) {
        FieldSource& s = m[field];
        s.column = columnCombo(field)->currentData().toInt();
        // A fixed value is kept, trimmed, only when no column is chosen; otherwise it is cleared.
        s.fixedValue = s.column < 0 ? fixedEdit(field)->text().trimmed() : QString();
    }
    // valuesTable is null until the constructor creates it.
    if (!valuesTable)
        return m;
    FieldSource& vegetation = m[LongField::Vegetation];
    for (int r = 0; r < valuesTable->rowCount(); ++r) {
        const QString from = valuesTable->item(r, 0)->text();
        // Translations are trimmed and upper-cased, so typing " p " for the value Pradera stores
        // P.
        const QString to = valuesTable->item(r, 1) ? valuesTable->item(r, 1)->text().trimmed().toUpper() : QString();
        // A value already P or B needs no translation; an empty one is no choice.
        if (to.isEmpty() || to == from)
            vegetation.translations.remove(from);
        else
            vegetation.translations.insert(from, to);
    }
    return m;
}

void ColumnMappingDialog::onContinueClicked()
{
    // The conversion is stored whether or not it fails; conversion() is only meaningful after the
    // window was accepted.
    converted = ConvertLongTable(table, mapping(), locale);
    if (converted.errors.isEmpty()) {
        accept();
        return;
    }
    // On errors the list is replaced with the new ones and shown, and the window stays open for
    // corrections.
    problems->clear();
    problems->addItems(converted.errors);
    problemsLabel->show();
    problems->show();
}
