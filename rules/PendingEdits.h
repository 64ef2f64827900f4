#pragma once
#include "rules/MainData.h"
#include "rules/MainScreen.h"

// Before the window closes: what is being typed goes into its record, and every
// station, sample or line still in edit or insert is posted, as moving to another
// record would do (a record left as it was is only cancelled). False when a post was
// refused (a rule said why on the screen) and the record is still being edited; a
// database failure is passed on. Either way the window must stay open.
bool PostPendingEdits(MainData& data, MainScreen& screen);
