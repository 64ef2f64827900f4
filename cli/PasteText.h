#pragma once
#include "cli/CliCommands.h"
#include "import/ImportLimits.h"
#include "import/ImportPlan.h"

#include <QString>

#include <optional>

// What the clipboard import is asked on the command line: `paste` reads it from its
// options, `import` from its own after laying a table file out as a paste.
struct PasteArguments {
    QString database;
    QString file;
    bool titles = false;
    bool strict = false;
    qint64 sample = 0;
    std::optional<DuplicatePolicy> duplicates; // nothing until the user chooses
    ImportBounds bounds;                      // a clipboard's, unless the text came from a table file
    int newSampleType = 3;                    // TipoCuantificacion of the samples created
};

// The clipboard import of a text without a window: the analysis, the names and values
// found, the plan, and the writing in one transaction, as `paste` prints and does it.
int PasteTextIntoDatabase(CliContext& context, const QString& text, const PasteArguments& arguments);
