#pragma once
#include "metrics/CalcMetrics.h"
#include "metrics/IndexClass.h"
#include "ui/results/ResultsPresenter.h"

#include <QFrame>
#include <QImage>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class QLabel;
class QTableWidget;
class QToolButton;

// The index class panel: the index value in large type, its class word and colour,
// and the five-band scale with the marker at the value.
class IndexClassPanel : public QWidget {
    Q_OBJECT
public:
    explicit IndexClassPanel(QWidget* parent = nullptr);

    // The reset before every computation: "N/D" on the no-index colour, no class word,
    // no marker.
    void resetDisplay();
    // Shows an index value (NoDataValue: "N/D" on pale red).
    void showIndex(VegetationType variant, double value);

    // What the panel shows, as at this size.
    IndexClass shown() const;
    QString valueText() const { return shown().valueText; }
    QString classWord() const { return shown().classWord; } // empty while hidden
    // The panel as displayed, for R_GraphResult and the report.
    QImage picture() const;

    QSize sizeHint() const override { return IndexClassPanelSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::pair<VegetationType, double>> index;
};

// Draws the cells of the results grid: a pale khaki caption column, white value
// cells, silver lines; both cells of a row whose caption begins with "(*)" bold;
// numbers and "N/D" right-aligned, everything else left-aligned.
class ResultsGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Only digits, ",", "-", "." and "/" (or nothing), or "N/D".
    static bool isNumericText(const QString& text);
};

// The results panel of the sample tab: caption, copy button, index class panel and
// the grid of metrics.
class ResultsPanel : public QFrame {
    Q_OBJECT
public:
    explicit ResultsPanel(QWidget* parent = nullptr);

    // The reset at the start of every computation: every value cell "N/D", the index
    // class panel reset; captions and the panel caption stay.
    void resetDisplay();
    // Shows what a computation decided (after its reset), and returns how it was
    // presented, for the rest of the tab (the lines grid's quantity column).
    ResultsView showOutcome(const CalcMetricsOutcome& outcome);

    QString caption() const;             // "RESULTADOS", "RESULTADO IMEERA B:"...
    IndexClassPanel* indexPanel() const { return classPanel; }
    QTableWidget* grid() const { return table; }
    QToolButton* copyButton() const { return copy; } // "Copiar tabla al portapapeles"

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layOutGrid(const QStringList& captions);
    void showView(const ResultsView& view);

    QLabel* captionLabel;
    QToolButton* copy;
    IndexClassPanel* classPanel;
    QTableWidget* table;
};
