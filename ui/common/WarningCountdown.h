#pragma once

// The countdown of a panel that hides itself (the warning panels of the main window and
// the clipboard assistant, the notes of a documents list), ticked once a second. A panel
// shown while the count is 0 disappears at tick length + 1 after it appeared (the sixth
// for a warning); when something else hides the panel earlier, the count keeps its value
// and the next showing continues from there.
struct WarningCountdown {
    int Tag = 0;
    int length = 5; // the count a fresh showing starts from

    // One tick; true when the panel must be hidden now.
    bool tick(bool panelVisible)
    {
        if (!panelVisible)
            return false;
        if (Tag == 0) {
            Tag = length;
        } else if (Tag == 1) {
            Tag = 0;
            return true;
        } else {
            --Tag;
        }
        return false;
    }
};
