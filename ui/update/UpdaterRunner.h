#pragma once
class QWidget;

// RunUpdater: starts the updater beside the executable (with /AUTOUPDATE when
// automatic). Returns 0 when it started; 1 after "AppUpdater.exe not found !" (also for
// an updater whose signature does not hold, which is deleted); 2 after "Could not open
// 'AppUpdater.exe' !".
int RunUpdater(QWidget* parent, bool automatic);
