#pragma once
#include <QDate>
#include <QStringList>

// Which samples a read covers: those of the listed station codes (any letter case;
// every station when empty), dated within [from, to] (a null date leaves that end
// open; a sample without a date is left out once either end is given).
struct SampleSelection {
    QStringList stationCodes;
    QDate from;
    QDate to;
};
