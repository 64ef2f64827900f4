#pragma once

// The countdown of a warning panel (the main window's and the clipboard assistant's),
// ticked once a second. A warning shown while the count is 0 disappears at the sixth
// tick after it appeared; when something else hides the panel earlier, the count keeps
// its value and the next warning starts from there.
struct WarningCountdown {
    int Tag = 0;

    // One tick; true when the panel must be hidden now.
    bool tick(bool panelVisible)
    {
        if (!panelVisible)
            return false;
        if (Tag == 0) {
            Tag = 5;
        } else if (Tag == 1) {
            Tag = 0;
            return true;
        } else {
            --Tag;
        }
        return false;
    }
};
