#include "ui/assistant/ClipboardReview.h"

#include "import/ClipboardImport.h"
#include "import/ImportTexts.h"
#include "ui/assistant/FormCopiar.h"

std::optional<ImportGrid> ReviewClipboardImport(TForm4& form, ImportSession& session,
                                                const std::function<void(const QString&)>& warn)
{
    form.SetTitle(ImportTexts::assistantTitle());
    for (;;) {
        if (warn)
            warn(ImportTexts::analysing());
        const std::optional<ImportGrid> grid = session.analyse(form.firstRowHasTitles());
        if (!grid) {
            if (warn)
                warn(ImportTexts::invalidData());
            return std::nullopt;
        }
        form.SetReferenceList(session.referenceList());
        form.SetImport(*grid, LayoutText(*grid));
        form.SetErrorCount(session.errorCount());
        switch (form.exec()) {
        case TForm4::CheckAgain:
            continue;
        case TForm4::Paste:
            return form.importGrid();
        default:
            if (warn)
                warn(ImportTexts::cancelled());
            return std::nullopt;
        }
    }
}
