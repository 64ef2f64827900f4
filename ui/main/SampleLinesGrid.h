#pragma once
#include "rules/SampleLinesModel.h"
#include "ui/common/RecordGrid.h"

// The grid of the current sample's lines ("TAXONES ENCONTRADOS"): its current row is
// the lines' current line, both ways.
class SampleLinesGrid : public RecordGrid {
    Q_OBJECT
public:
    SampleLinesGrid(SampleLinesModel& lines, const QString& objectName, QWidget* parent = nullptr);
    SampleLinesModel& lines() const { return linesModel; }

private:
    SampleLinesModel& linesModel;
};
