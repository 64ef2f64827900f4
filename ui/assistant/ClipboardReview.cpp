/*
 * Runs the review loop for one clipboard import. The session analyses the text with the current
 * title-row choice, and the assistant is filled with the result and shown modally. A check-again
 * starts the loop over. Paste returns the grid as the user edited it; an empty analysis, a cancel
 * or any other ending returns nothing after a warning.
 */
#include "ui/assistant/ClipboardReview.h"

#include "import/ClipboardImport.h"
#include "import/ImportTexts.h"
#include "ui/assistant/ClipboardAssistant.h"

std::optional<ImportGrid> ReviewClipboardImport(ClipboardAssistant& assistant, ImportSession& session,
                                                const std::function<void(const QString&)>& warn)
{
    assistant.setTitle(ImportTexts::assistantTitle());
    // Each import starts by skipping the samples that exist already; a check-again keeps
    // what the user chose.
    assistant.setDuplicatePolicy(DuplicatePolicy::Skip);
    for (;;) {
        if (warn)
            warn(ImportTexts::analysing());
        // Analysis is redone on every pass so that a changed title-row check box takes effect.
        const std::optional<ImportGrid> grid = session.analyse(assistant.firstRowHasTitles());
        if (!grid) {
            // A text too large says so; otherwise it held no line.
            if (warn)
                warn(session.refusal().isEmpty() ? ImportTexts::invalidData() : session.refusal());
            return std::nullopt;
        }
        assistant.setReferenceList(session.referenceList());
        // The preview lambda holds session by reference, so the session must outlive the
        // assistant's use of it.
        assistant.setPreview([&session](const ImportGrid& g, DuplicatePolicy d) { return session.preview(g, d); });
        assistant.setImport(*grid, LayoutText(*grid));
        assistant.setValueProblems(DescribeImportProblems(session.problems()));
        assistant.setErrorCount(session.errorCount());
        switch (assistant.exec()) {
        case ClipboardAssistant::CheckAgain:
            continue;
        case ClipboardAssistant::Paste:
            return assistant.importGrid();
        default:
            if (warn)
                warn(ImportTexts::cancelled());
            return std::nullopt;
        }
    }
}
