#pragma once
#include "import/ColumnMapping.h"
#include "import/TableFile.h"
#include "import/TableFileLayout.h"

#include <QDialog>
#include <QLocale>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// The columns of a long table read from a file: for each thing a sample needs (station,
// date, campaign, taxon, quantity, data type, vegetation type) the column that holds it,
// or one value for every row, and what each value of the vegetation column stands for.
// "Continuar" lays the table out as a paste; values that cannot be imported are listed
// with their row and column and the window stays open.
class ColumnMappingDialog : public QDialog {
    Q_OBJECT
public:
    ColumnMappingDialog(const TableFile& table, const ColumnMapping& initial, const QLocale& locale,
                        QWidget* parent = nullptr);

    // The choices as the window shows them now.
    ColumnMapping mapping() const;
    // The table laid out with the choices when the window was accepted.
    const LongTableConversion& conversion() const { return converted; }

    QComboBox* columnCombo(LongField field) const { return combos[std::size_t(field)]; }
    QLineEdit* fixedEdit(LongField field) const { return fixedEdits[std::size_t(field)]; }
    QTableWidget* vegetationValues() const { return valuesTable; }
    QListWidget* problemList() const { return problems; }
    QPushButton* continueButton() const { return buttonContinue; }
    QPushButton* cancelButton() const { return buttonCancel; }

private:
    void onContinueClicked();
    void onColumnChosen(LongField field);
    void fillVegetationValues();

    const TableFile& table;
    QLocale locale;
    ColumnMapping shown; // translations of the values not listed stay as they came
    LongTableConversion converted;
    std::array<QComboBox*, LongFieldCount> combos{};
    std::array<QLineEdit*, LongFieldCount> fixedEdits{};
    QTableWidget* valuesTable = nullptr;
    QLabel* problemsLabel = nullptr;
    QListWidget* problems = nullptr;
    QPushButton* buttonContinue = nullptr;
    QPushButton* buttonCancel = nullptr;
};
