#include "store/UnicodeCollation.h"

#include "store/DatabaseError.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <QString>

#include <cstring>

namespace {

int sign(int c)
{
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareFolded(const char* a, int lengthA, const char* b, int lengthB)
{
    const QString left = QString::fromUtf8(a, lengthA);
    const QString right = QString::fromUtf8(b, lengthB);
    return sign(QString::compare(left, right, Qt::CaseInsensitive));
}

int compareCodePoints(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return compareFolded(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}

// Three letters fold to another letter that the root collation keeps apart from them
// at its second level: long s (to s), the Greek iota subscript (to iota) and long s
// with dot above (to s with dot above). They are folded before collating so that two
// texts equal with letter case folded are always equal here too.
bool holdsLetterCollatedApart(const char* text, int length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i + 1 < length; ++i) {
        if ((bytes[i] == 0xC5 && bytes[i + 1] == 0xBF) || (bytes[i] == 0xCD && bytes[i + 1] == 0x85)
            || (i + 2 < length && bytes[i] == 0xE1 && bytes[i + 1] == 0xBA && bytes[i + 2] == 0x9B))
            return true;
    }
    return false;
}

QString foldLettersCollatedApart(const char* text, int length)
{
    QString s = QString::fromUtf8(text, length);
    s.replace(QChar(0x017F), QLatin1Char('s'));
    s.replace(QChar(0x0345), QChar(0x03B9));
    s.replace(QChar(0x1E9B), QChar(0x1E61));
    return s;
}

// ICU's root collation at strength 2 (letter case ignored, accents kept apart): the
// same rules, from the same library, as the server's hidroval_nocase. Each connection
// has its own, as a collator is not shared between threads.
class DictionaryCollator {
public:
    DictionaryCollator()
    {
        UErrorCode status = U_ZERO_ERROR;
        collator = ucol_open("und-u-ks-level2", &status);
        if (U_FAILURE(status)) {
            ucol_close(collator);
            throw DatabaseError(QStringLiteral("No se puede preparar la comparación de textos (ICU: %1).")
                                    .arg(QString::fromLatin1(u_errorName(status))));
        }
    }
    ~DictionaryCollator() { ucol_close(collator); }
    DictionaryCollator(const DictionaryCollator&) = delete;
    DictionaryCollator& operator=(const DictionaryCollator&) = delete;

    int compare(const char* a, int lengthA, const char* b, int lengthB) const
    {
        if (lengthA == lengthB && std::memcmp(a, b, size_t(lengthA)) == 0)
            return 0;
        UErrorCode status = U_ZERO_ERROR;
        int c;
        if (holdsLetterCollatedApart(a, lengthA) || holdsLetterCollatedApart(b, lengthB)) {
            const QString left = foldLettersCollatedApart(a, lengthA);
            const QString right = foldLettersCollatedApart(b, lengthB);
            c = ucol_strcoll(collator, reinterpret_cast<const UChar*>(left.utf16()), int32_t(left.size()),
                             reinterpret_cast<const UChar*>(right.utf16()), int32_t(right.size()));
        } else {
            c = ucol_strcollUTF8(collator, a, lengthA, b, lengthB, &status);
        }
        // Texts the collation finds equal but letter case folding does not (ß and ss, a
        // letter and its decomposed form) stay apart, ordered by their folded code points:
        // equality is exactly the folding's.
        if (c == UCOL_EQUAL || U_FAILURE(status))
            return compareFolded(a, lengthA, b, lengthB);
        return c == UCOL_LESS ? -1 : 1;
    }

    static int compareCallback(void* self, int lengthA, const void* a, int lengthB, const void* b)
    {
        return static_cast<const DictionaryCollator*>(self)->compare(static_cast<const char*>(a), lengthA,
                                                                     static_cast<const char*>(b), lengthB);
    }
    static void destroyCallback(void* self) { delete static_cast<DictionaryCollator*>(self); }

private:
    UCollator* collator = nullptr;
};

QString textArgument(sqlite3_value* value)
{
    const unsigned char* data = sqlite3_value_text(value);
    const int bytes = sqlite3_value_bytes(value);
    return data ? QString::fromUtf8(reinterpret_cast<const char*>(data), bytes) : QString();
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // SQLite passes the pattern first: X LIKE Y calls like(Y, X).
    const QString pattern = textArgument(argv[0]);
    const QString text = textArgument(argv[1]);
    QChar escape;
    if (argc == 3) {
        const QString e = textArgument(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    sqlite3_result_int(context, UnicodeLikeMatch(pattern, text, escape) ? 1 : 0);
}

template <bool Upper>
void caseFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString result = Upper ? textArgument(argv[0]).toUpper() : textArgument(argv[0]).toLower();
    const QByteArray utf8 = result.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

bool UnicodeLikeMatch(const QString& patternIn, const QString& textIn, QChar escape)
{
    const QString pattern = patternIn.toCaseFolded();
    const QString text = textIn.toCaseFolded();
    const QChar foldedEscape = escape.isNull() ? QChar() : QString(escape).toCaseFolded().at(0);
    qsizetype p = 0, t = 0;
    qsizetype starP = -1, starT = -1;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern.at(p);
            if (!foldedEscape.isNull() && pc == foldedEscape && p + 1 < pattern.size()) {
                if (pattern.at(p + 1) == text.at(t)) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (pc == QLatin1Char('%')) {
                starP = p++;
                starT = t;
                continue;
            } else if (pc == QLatin1Char('_') || pc == text.at(t)) {
                ++p;
                ++t;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP + 1;
        t = ++starT;
    }
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

int CompareTextNoCase(const QString& left, const QString& right)
{
    thread_local const DictionaryCollator collator;
    const QByteArray a = left.toUtf8();
    const QByteArray b = right.toUtf8();
    return collator.compare(a.constData(), int(a.size()), b.constData(), int(b.size()));
}

void SetTextOrder(sqlite3* handle, TextOrder order)
{
    // Registered for UTF-8, the encoding of the database files, so that it replaces the
    // built-in ASCII-only version instead of standing beside it.
    int rc;
    if (order == TextOrder::Dictionary) {
        auto* collator = new DictionaryCollator;
        // Once registered the engine owns the collator and deletes it with the connection
        // or when replaced; a registration that fails leaves it to us.
        rc = sqlite3_create_collation_v2(handle, "NOCASE", SQLITE_UTF8, collator, DictionaryCollator::compareCallback,
                                         DictionaryCollator::destroyCallback);
        if (rc != SQLITE_OK)
            delete collator;
    } else {
        rc = sqlite3_create_collation_v2(handle, "NOCASE", SQLITE_UTF8, nullptr, compareCodePoints, nullptr);
    }
    if (rc != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)));
}

void RegisterUnicodeTextFunctions(sqlite3* handle, TextOrder order)
{
    SetTextOrder(handle, order);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "upper", 1, flags, nullptr, caseFunction<true>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "lower", 1, flags, nullptr, caseFunction<false>, nullptr, nullptr, nullptr);
}
