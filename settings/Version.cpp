/*
 * Builds the program's version from the HIDROVAL_VERSION macros and formats it as four
 * dot-separated numbers.
 */
#include "settings/Version.h"

#include "HidrovalVersion.h"

ExecutableVersion ReadExecutableVersion()
{
    return {HIDROVAL_VERSION_MAJOR, HIDROVAL_VERSION_MINOR, HIDROVAL_VERSION_PATCH, HIDROVAL_VERSION_TWEAK};
}

QString VersionText(const ExecutableVersion& v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
}
