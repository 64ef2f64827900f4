#pragma once

class QDateTimeEdit;

// Lets a date be typed as it is written, "20/06/2018", over the whole selected date
// (Ctrl+A) or section by section. Left alone, the edit refuses the first digit typed
// over a whole selection (the day stays), and after a section fills up and moves on
// by itself the separator typed next skips one more section, so the month went into
// the year. The typing starts in the first section, and a separator right after such
// a move is taken as already typed.
void TypeDatesAsWritten(QDateTimeEdit* edit);
