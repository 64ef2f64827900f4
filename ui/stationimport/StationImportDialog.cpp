/*
 * Builds the station import dialog and keeps its plan in step with the chosen file, sheet and
 * columns. Opening a file reads the table, fills each field's column choices from the table's
 * titles, and recomputes the plan. Any change of a column choice recomputes the plan again, unless
 * the dialog itself is refilling the choices. Importing writes the current plan only when it has
 * work and no problems, asks first if existing stations would change, and closes the dialog after
 * a successful write.
 */
#include "ui/stationimport/StationImportDialog.h"

#include "rules/EditNames.h"
#include "store/EditHistory.h"

#include "store/Database.h"
#include "ui/common/ScreenFit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Text of the first item of every column combo; its item data is -1, which replan passes on as the
// field's column.
const QString noColumn = QStringLiteral("(ninguna)");

// Text of the "Acción" column of a plan row; any value outside the three cases gives an empty
// text.
QString ActionText(StationPlanEntry::Action action)
{
    switch (action) {
    case StationPlanEntry::Action::Create: return QStringLiteral("Nueva");
    case StationPlanEntry::Action::Update: return QStringLiteral("Cambia");
    case StationPlanEntry::Action::Unchanged: return QStringLiteral("Sin cambios");
    }
    return {};
}

} // namespace

// history may be null; it is only handed to the edit scope in onImportClicked.
StationImportDialog::StationImportDialog(const Database& db, QWidget* parent, EditHistory* editHistory)
    : QDialog(parent), db(db), history(editHistory)
{
    setObjectName(QStringLiteral("StationImportDialog"));
    setWindowTitle(QStringLiteral("Importar estaciones"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Archivo:"), this));
    fileField = new QLineEdit(this);
    fileField->setObjectName(QStringLiteral("fileEdit"));
    fileField->setMinimumWidth(360);
    fileRow->addWidget(fileField, 1);
    auto* browseButton = new QPushButton(QStringLiteral("Examinar…"), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    fileRow->addWidget(browseButton);
    fileRow->addWidget(new QLabel(QStringLiteral("Hoja:"), this));
    sheetCombo = new QComboBox(this);
    sheetCombo->setObjectName(QStringLiteral("sheetCombo"));
    sheetCombo->setMinimumWidth(120);
    sheetCombo->setEnabled(false);
    fileRow->addWidget(sheetCombo);
    layout->addLayout(fileRow);

    auto* columnsBox = new QGroupBox(QStringLiteral("Columnas"), this);
    auto* grid = new QGridLayout(columnsBox);
    // Fields fill the grid six per pair of grid columns: field i goes to row i % 6, with its label
    // at grid column (i / 6) * 2 and its combo just right of it. For example, field 7 lands on row
    // 1, grid columns 2 and 3.
    constexpr int perColumn = 6;
    for (int i = 0; i < StationFieldCount; ++i) {
        const StationFieldInfo& f = StationFields()[size_t(i)];
        auto* combo = new QComboBox(columnsBox);
        combo->setObjectName(f.key + QStringLiteral("ColumnCombo"));
        combo->setMinimumContentsLength(18);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        columnCombos[size_t(i)] = combo;
        grid->addWidget(new QLabel(f.caption + QLatin1Char(':'), columnsBox), i % perColumn, (i / perColumn) * 2);
        grid->addWidget(combo, i % perColumn, (i / perColumn) * 2 + 1);
        // clear() and addItem() also change the current index, so the filling flag keeps replan
        // from running on every step of a programmatic refill.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling)
                replan();
        });
    }
    layout->addWidget(columnsBox);

    planView = new QTreeWidget(this);
    planView->setObjectName(QStringLiteral("planList"));
    planView->setRootIsDecorated(false);
    planView->setHeaderLabels({QStringLiteral("Fila"), QStringLiteral("Acción"), QStringLiteral("Código"),
                               QStringLiteral("Cambios (antes → después)")});
    planView->header()->setStretchLastSection(true);
    planView->setMinimumHeight(160);
    layout->addWidget(planView, 2);

    problemsView = new QListWidget(this);
    problemsView->setObjectName(QStringLiteral("problemsList"));
    problemsView->setStyleSheet(QStringLiteral("color: #b00000;"));
    problemsView->setMaximumHeight(110);
    // Hidden until a plan or a failed read has problems to list.
    problemsView->hide();
    layout->addWidget(problemsView, 1);

    summary = new QLabel(QStringLiteral("Elija la tabla de estaciones."), this);
    summary->setObjectName(QStringLiteral("summaryLabel"));
    summary->setWordWrap(true);
    layout->addWidget(summary);

    auto* buttons = new QDialogButtonBox(this);
    acceptButton = buttons->addButton(QStringLiteral("Importar"), QDialogButtonBox::AcceptRole);
    acceptButton->setObjectName(QStringLiteral("importButton"));
    // Off until replan finds work and no problems.
    acceptButton->setEnabled(false);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    connect(browseButton, &QPushButton::clicked, this, &StationImportDialog::onBrowseClicked);
    connect(fileField, &QLineEdit::returnPressed, this, [this] { openFile(fileField->text().trimmed()); });
    // activated fires only on a user's choice, not on the programmatic refill in openFile.
    connect(sheetCombo, &QComboBox::activated, this, &StationImportDialog::onSheetChosen);
    connect(acceptButton, &QPushButton::clicked, this, &StationImportDialog::onImportClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(960, 640);
    KeepWindowOnScreen(this);
}

void StationImportDialog::onBrowseClicked()
{
    const QString path = QFileDialog::getOpenFileName(this, windowTitle(), fileField->text(), TableFileFilter());
    if (!path.isEmpty())
        openFile(path);
}

void StationImportDialog::openFile(const QString& path)
{
    // The path is put into the field first because readTable reads whatever the field holds.
    fileField->setText(path);
    QString error;
    const QStringList sheets = TableFileSheets(path, &error);
    filling = true;
    sheetCombo->clear();
    sheetCombo->addItems(sheets);
    // With a single sheet there is nothing to switch to, so the combo stays disabled.
    sheetCombo->setEnabled(sheets.size() > 1);
    filling = false;
    // No sheet is named here, whatever the combo lists; only a later user choice in the combo
    // names one.
    readTable(QString());
}

void StationImportDialog::onSheetChosen()
{
    readTable(sheetCombo->currentText());
}

void StationImportDialog::readTable(const QString& sheet)
{
    TableReadOptions options;
    options.sheet = sheet;
    const TableReadResult read = ReadTableFile(fileField->text().trimmed(), options);
    table = read.table;
    // A failed read leaves a plan whose only problem is the read error. onImportClicked refuses a
    // plan with problems, so nothing from an earlier file can be imported.
    if (!table) {
        plan = {};
        plan.problems << read.error;
        // The combos are emptied under the filling flag, so no replan runs against the missing
        // table.
        filling = true;
        for (QComboBox* combo : columnCombos)
            combo->clear();
        filling = false;
        planView->clear();
        problemsView->clear();
        problemsView->addItems(plan.problems);
        problemsView->show();
        summary->setText(QStringLiteral("No se puede leer la tabla."));
        acceptButton->setEnabled(false);
        return;
    }
    fillColumnChoices();
    replan();
}

void StationImportDialog::fillColumnChoices()
{
    // The guess is made before the combos are rebuilt, so it is independent of the previous
    // choices.
    const StationColumns guessed = GuessStationColumns(*table);
    filling = true;
    for (int i = 0; i < StationFieldCount; ++i) {
        QComboBox* combo = columnCombos[size_t(i)];
        combo->clear();
        // Item data is the table's column index, or -1 for no column. For titles "Código" and
        // "Nombre" the items are (ninguna)/-1, Código/0 and Nombre/1. A guess of 1 selects item 2.
        combo->addItem(noColumn, -1);
        for (int c = 0; c < table->columnCount(); ++c)
            combo->addItem(table->columnName(c), c);
        combo->setCurrentIndex(combo->findData(guessed[size_t(i)]));
    }
    // The filling flag is cleared without a replan; readTable calls replan once after this.
    filling = false;
}

void StationImportDialog::replan()
{
    // Runs from the combos' signal too; with no table read there is nothing to plan.
    if (!table)
        return;
    StationColumns columns;
    // Each field's column is the data of its combo's current item, in field order.
    for (int i = 0; i < StationFieldCount; ++i)
        columns[size_t(i)] = columnCombos[size_t(i)]->currentData().toInt();
    plan = PlanStationImport(db, *table, columns);

    planView->clear();
    for (const StationPlanEntry& e : plan.entries) {
        QStringList changes;
        // Update rows list each changed field as "caption: before → after". Create rows show only
        // the new station's name, when it has one. Unchanged rows leave the change column empty.
        if (e.action == StationPlanEntry::Action::Update) {
            for (const StationChange& c : e.changes)
                changes << QStringLiteral("%1: %2 → %3")
                               .arg(StationFieldOf(c.field).caption, StationValueText(c.before), StationValueText(c.after));
        } else if (e.action == StationPlanEntry::Action::Create) {
            const QVariant& name = e.values[size_t(StationField::Name)];
            if (!name.isNull())
                changes << StationValueText(name);
        }
        auto* item = new QTreeWidgetItem(planView, {QString::number(e.fileRow), ActionText(e.action), e.code,
                                                    changes.join(QStringLiteral("; "))});
        // The tooltip lists the same changes one per line, for rows too long for the stretched
        // last column.
        item->setToolTip(3, changes.join(QLatin1Char('\n')));
    }
    // Only the first three columns are fitted; the last one stretches.
    for (int c = 0; c < 3; ++c)
        planView->resizeColumnToContents(c);

    problemsView->clear();
    problemsView->addItems(plan.problems);
    problemsView->setVisible(!plan.problems.isEmpty());
    const int created = plan.count(StationPlanEntry::Action::Create);
    const int updated = plan.count(StationPlanEntry::Action::Update);
    const int same = plan.count(StationPlanEntry::Action::Unchanged);
    if (!plan.problems.isEmpty())
        summary->setText(QStringLiteral("%1 por resolver en la tabla: no se importará nada hasta corregirlos.")
                             .arg(plan.problems.size() == 1 ? QStringLiteral("1 problema")
                                                            : QStringLiteral("%1 problemas").arg(plan.problems.size())));
    else
        summary->setText(QStringLiteral("%1 nuevas, %2 con cambios, %3 sin cambios.").arg(created).arg(updated).arg(same));
    // The button state follows the same test that onImportClicked repeats before writing.
    acceptButton->setEnabled(plan.problems.isEmpty() && plan.hasWork());
}

void StationImportDialog::onImportClicked()
{
    // Repeated here so a call with a stale or blocked plan writes nothing.
    if (!plan.problems.isEmpty() || !plan.hasWork())
        return;
    const int updated = plan.count(StationPlanEntry::Action::Update);
    if (updated > 0) {
        QMessageBox confirm(QMessageBox::Question, windowTitle(),
                            QStringLiteral("Se cambiarán %1 como muestra la lista (antes → después). ¿Continuar?")
                                .arg(updated == 1 ? QStringLiteral("1 estación existente")
                                                  : QStringLiteral("%1 estaciones existentes").arg(updated)),
                            QMessageBox::NoButton, this);
        confirm.setObjectName(QStringLiteral("confirmChangesBox"));
        QPushButton* yes = confirm.addButton(QStringLiteral("SÍ"), QMessageBox::YesRole);
        // NO is the default button, so pressing Enter declines. Any close other than clicking SÍ
        // leaves the stations as they are.
        confirm.setDefaultButton(confirm.addButton(QStringLiteral("NO"), QMessageBox::NoRole));
        confirm.exec();
        if (confirm.clickedButton() != yes)
            return;
    }
    try {
        // The edit's label is set only after the write, because it names the counts the write
        // returns.
        EditScope edit(history, QString());
        // written is assigned only when the apply returns. After a DatabaseError, result() still
        // holds what it held before.
        written = ApplyStationImport(db, plan);
        edit.setLabel(EditNames::importedStations(written.created, written.updated));
        edit.finish();
    } catch (const DatabaseError& e) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("No se ha importado nada: %1").arg(e.message()));
        return;
    }
    QMessageBox done(QMessageBox::Information, windowTitle(),
                     QStringLiteral("Importadas: %1 nuevas, %2 actualizadas.").arg(written.created).arg(written.updated),
                     QMessageBox::Ok, this);
    done.exec();
    // The dialog closes only after a successful write and its message.
    accept();
}
