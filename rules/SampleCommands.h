#pragma once
#include "rules/MainScreen.h"
#include "store/DataSet.h"

// Commands of the samples tab that act on the current sample, apart from the buttons
// that start them.

// "Recalcular": what is being typed goes into the sample, whose results are computed
// and stored; the sample is posted only when this command opened its edit. Nothing
// happens without a current sample.
void RecalculateSample(DataSet& sample, MainScreen& screen);

// A station chosen in the station finder becomes the current sample's station. The
// finder also shows while only a line of the sample is edited: like a station picked
// in the drop-down, the choice then starts the sample's edit where automatic editing
// allows it. The sample stays in edit state (posting is up to the user). False when
// the sample could not be edited and keeps its station.
bool TakeStationForSample(DataSet& sample, int stationId);
