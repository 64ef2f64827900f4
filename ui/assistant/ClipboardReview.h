#pragma once
#include "import/ImportGrid.h"

#include <QString>

#include <functional>
#include <optional>

class ImportSession;
class ClipboardAssistant;

// The review of one clipboard import: analyses the text, shows the assistant
// modally and analyses again after every check-again (with the title-row choice as
// it is then), until the user pastes or cancels. On paste, returns the grid as the
// user left it, ready for BuildImportPlan (the assistant's duplicatePolicy() says what
// to do with samples that exist already). Otherwise returns nothing; warn has then
// received "Datos del portapapeles no válidos" or "Operación cancelada". warn also
// receives "Analizando portapapeles..." before each analysis.
std::optional<ImportGrid> ReviewClipboardImport(ClipboardAssistant& assistant, ImportSession& session,
                                                const std::function<void(const QString&)>& warn);
