#pragma once
#include "metrics/StationHistory.h"

#include <QWidget>

#include <memory>

class Database;
struct DialogMemory;
class QChart;
class QChartView;
class QCheckBox;
class QLabel;
class QPushButton;

// The index of the current station over time, under the station's fields: one point
// per sample on the class bands of its variant, richness S and ABI on demand, the
// sample opened by a click, and the picture saved as PNG or SVG.
// Nothing is read or drawn while the panel is hidden: a station change only marks the
// chart stale, and it is brought up to date when the panel is shown.
class StationHistoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit StationHistoryPanel(const Database& db, QWidget* parent = nullptr);
    ~StationHistoryPanel() override;

    // The station whose history is shown; 0 for none. Also called when its samples
    // may have changed.
    void setStation(int stationId);

    // What the chart shows now (empty until the panel was first shown).
    const StationHistory& history() const { return shown; }
    QChartView* chartView() const { return view; }
    QCheckBox* richnessCheck() const { return checkRichness; }
    QPushButton* pngButton() const { return buttonPng; }
    QPushButton* svgButton() const { return buttonSvg; }
    QLabel* summaryLabel() const { return labelSummary; }

    // Where the PNG and SVG file dialogs open, and remember the folder chosen (none:
    // they open in the documents folder each time).
    void setDialogMemory(DialogMemory* memory) { dialogMemory = memory; }

    // The chart as shown, written to a file through a temporary one; an empty answer
    // on success, otherwise why it failed (and no file is left behind).
    QString exportPng(const QString& path) const;
    QString exportSvg(const QString& path) const;

signals:
    // A point was clicked: the sample to open.
    void sampleOpened(int sampleId);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void reload();
    void rebuildChart();
    void onExportClicked(bool svg);

    const Database& db;
    DialogMemory* dialogMemory = nullptr;
    int stationId = 0;
    bool stale = true;
    StationHistory shown;
    QLabel* labelSummary;
    QCheckBox* checkRichness;
    QPushButton* buttonPng;
    QPushButton* buttonSvg;
    QChartView* view = nullptr; // made the first time the panel is shown
};
