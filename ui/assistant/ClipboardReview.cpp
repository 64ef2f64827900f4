#include "ui/assistant/ClipboardReview.h"

#include "import/ClipboardImport.h"
#include "import/ImportTexts.h"
#include "ui/assistant/ClipboardAssistant.h"

std::optional<ImportGrid> ReviewClipboardImport(ClipboardAssistant& form, ImportSession& session,
                                                const std::function<void(const QString&)>& warn)
{
    form.setTitle(ImportTexts::assistantTitle());
    for (;;) {
        if (warn)
            warn(ImportTexts::analysing());
        const std::optional<ImportGrid> grid = session.analyse(form.firstRowHasTitles());
        if (!grid) {
            if (warn)
                warn(ImportTexts::invalidData());
            return std::nullopt;
        }
        form.setReferenceList(session.referenceList());
        form.setImport(*grid, LayoutText(*grid));
        form.setErrorCount(session.errorCount());
        switch (form.exec()) {
        case ClipboardAssistant::CheckAgain:
            continue;
        case ClipboardAssistant::Paste:
            return form.importGrid();
        default:
            if (warn)
                warn(ImportTexts::cancelled());
            return std::nullopt;
        }
    }
}
