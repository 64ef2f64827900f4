#include "store/UnicodeCollation.h"

#include <sqlite3.h>

#include <QString>

namespace {

int compareNoCase(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const QString left = QString::fromUtf8(static_cast<const char*>(a), lengthA);
    const QString right = QString::fromUtf8(static_cast<const char*>(b), lengthB);
    const int c = QString::compare(left, right, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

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

void RegisterUnicodeTextFunctions(sqlite3* handle)
{
    // Registered for UTF-8, the encoding of the database files, so that these replace
    // the built-in ASCII-only versions instead of standing beside them.
    sqlite3_create_collation_v2(handle, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "upper", 1, flags, nullptr, caseFunction<true>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "lower", 1, flags, nullptr, caseFunction<false>, nullptr, nullptr, nullptr);
}
