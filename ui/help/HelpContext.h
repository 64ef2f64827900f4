#pragma once
#include <QString>

class QObject;

// Help contexts: one per tab of the main window, one per dialog, and the general page.
namespace HelpContexts {
constexpr int General = 30;
constexpr int Stations = 110;
constexpr int Samples = 120;
constexpr int Documents = 130;
constexpr int Links = 140;
constexpr int Settings = 200;
constexpr int ClipboardAssistant = 210;
} // namespace HelpContexts

// The dynamic property that carries a widget's help context (an int; 0 or absent = none).
inline constexpr char kHelpContextProperty[] = "helpContext";

void SetHelpContext(QObject* object, int context);
// The object's own context, 0 when it has none.
int OwnHelpContext(const QObject* object);

// The context F1 opens for a focused object: its own or that of the nearest parent that has
// a non-zero one; the general context when none has (or when there is no focused object).
int HelpContextFor(const QObject* focused);

// The page file name (inside the help folder) of a context; unknown contexts get the
// general page.
QString HelpPageFileName(int context);

// Help folder + page file name; the folder may end with a separator or not.
QString HelpPagePath(const QString& helpFolder, int context);
