#pragma once
#include "report/LabHeader.h"

struct AppSettings;
class QWidget;

// The lab's report header of the settings. A logo that cannot be used is said in a
// message box the first time in the run that file is met (not on every report); the
// report is then made without it.
LabHeader LabHeaderForReports(const AppSettings& settings, QWidget* parent);
