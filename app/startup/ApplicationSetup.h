#pragma once

class QApplication;

// What the program sets on its application object before any window exists: its names,
// the number and date conventions when the system gives none, and Qt's own texts
// (file dialogs, context menus, standard buttons) in the interface's language.
//
// No display name is set: the window system would add it to every caption
// ("HIDROVAL 1.0.0.1 — HIDROVAL"), and each window already names the program.
void SetUpApplication(QApplication& app);

// Installs Qt's Spanish translations from the system's Qt translations folder; false
// when they are not there (Qt's texts then stay in English). Installed once per run.
bool InstallQtTranslations(QApplication& app);
