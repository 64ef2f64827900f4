// The readers of dates and quantities typed or pasted by the user, in several locales.
#include "fuzz/FuzzSupport.h"

#include "import/ClipboardImport.h"
#include "import/ImportLimits.h"
#include "import/ImportPlan.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    static const QLocale locales[] = {QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::English, QLocale::UnitedStates),
                                      QLocale(QLocale::Spanish, QLocale::Ecuador), QLocale::c()};
    const QLocale& locale = locales[data[0] % 4];
    const QString text = FuzzText(data + 1, size - 1);

    const std::optional<QDate> date = DateFromCell(text, locale);
    FUZZ_EXPECT(!date || date->isValid(), text);

    const double quantity = ReadImportQuantity(text, locale);
    FUZZ_EXPECT(std::isfinite(quantity) && std::abs(quantity) <= ImportLimits::MaxQuantity, text);
    // A quantity without a problem is written as read: never below zero.
    if (QuantityProblem(text, locale).isEmpty())
        FUZZ_EXPECT(quantity >= 0, text);
    (void)TaxonIdFromStatus(text);
    return 0;
}
