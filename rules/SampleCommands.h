#pragma once
#include "rules/MainData.h"
#include "rules/MainScreen.h"
#include "rules/SampleLines.h"
#include "settings/AppSettings.h"
#include "store/SampleRecords.h"

#include <optional>

// Commands of the samples tab that act on the current sample, apart from the buttons
// that start them.

// What "Recalcular" did to the current sample.
enum class Recalculation {
    None,     // no current sample, or its post was refused
    Stored,   // computed and stored: the command opened the edit and posted it
    InRecord, // computed into the sample being edited; stored when the user posts it
};

// "Recalcular": what is being typed goes into the sample, whose results are computed
// and stored; the sample is posted only when this command opened its edit. Nothing
// happens without a current sample.
Recalculation RecalculateSample(SampleRecords& sample, RecordRules& rules, MainScreen& screen);

// What the samples bar says after "Recalcular" (the sample by its code, or by its ID
// when it has none); empty for Recalculation::None.
QString RecalculatedText(Recalculation done, const QString& sampleCode, int sampleId);

// A station chosen in the station finder becomes the current sample's station. The
// finder also shows while only a line of the sample is edited: like a station picked
// in the drop-down, the choice then starts the sample's edit where automatic editing
// allows it. The sample stays in edit state (posting is up to the user). False when
// the sample could not be edited and keeps its station.
bool TakeStationForSample(SampleRecords& sample, int stationId);

// A taxon pressed in the taxa selector (nothing when the press was not on a taxon):
// the sample's edit starts where automatic editing allows; without an edit the user is
// told the sample is not being edited. With an edit, the taxon gets its line
// (AddSampleLine, quantity 1) and the result is true: the lines have the user's
// attention.
bool PickTaxonForSample(SampleLines& lines, SampleRecords& sample, const AppSettings& settings, MainScreen& screen,
                        std::optional<int> taxonId);

// The current sample's lines changed (a line posted or deleted, all lines removed, a
// paste): its stored results follow at once, so that the copy, the report and the
// command line never read results of lines that are gone. The results go straight
// into the stored row; a sample being edited also gets them in its record, so that
// its post writes the same.
void StoreResultsOfChangedLines(MainData& data, MainScreen& screen);

// "No se encuentra en modo edición."
QString NotEditingText();
