/*
 * Builds the update settings from built-in defaults, then overrides each key that section [Update]
 * of the settings file provides. The account name and password stay scrambled in the struct and
 * are unscrambled only when asked for.
 */
#include "update/UpdateSettings.h"

#include "settings/IniFile.h"
#include "update/Scramble.h"

namespace {
// Every key below is read from this section.
const QString Section = QStringLiteral("Update");
}

QString UpdateSettings::userName() const
{
    // Unscrambled on each call; the plain text is never stored in the struct.
    return UnscrambleText(User, UserKey);
}

QString UpdateSettings::userPassword() const
{
    return UnscrambleText(Password, PasswordKey);
}

UpdateSettings DefaultUpdateSettings()
{
    // Host stays empty here, so the defaults alone leave the check switched off.
    UpdateSettings s;
    // The account every published server is set up with; a deployment may give its own
    // in the settings file (hidroval-cli scramble makes the scrambled forms).
    s.UserKey = QStringLiteral("qhtmzrwbkfdnxpavlcjgse");
    s.PasswordKey = QStringLiteral("7C334817F6D2DEFA3B12F49F2466B4A3933FBA");
    s.User = QStringLiteral("19EC014410AD1F1615D0045916D70E9F15");
    s.Password = QStringLiteral("5FD6BB4AE8AEB22DF0D65BC4AF975671394BFF1EAA34F4D80F19FA5C48A8E275BBF72F2BE86A1E040E4865F96FA831EF55");
    s.ProbeHost = QStringLiteral("www.debian.org");
    s.ProbePort = 80;
    return s;
}

UpdateSettings ReadUpdateSettings(const QString& settingsFile)
{
    const IniFile ini(settingsFile);
    // Starting from the defaults makes each default the fallback for a key the file leaves out.
    UpdateSettings s = DefaultUpdateSettings();
    // Surrounding spaces are dropped from every text value before use.
    s.Host = ini.readString(Section, QStringLiteral("Host"), s.Host).trimmed();
    s.User = ini.readString(Section, QStringLiteral("User"), s.User).trimmed();
    s.Password = ini.readString(Section, QStringLiteral("Password"), s.Password).trimmed();
    s.UserKey = ini.readString(Section, QStringLiteral("UserKey"), s.UserKey).trimmed();
    s.PasswordKey = ini.readString(Section, QStringLiteral("PasswordKey"), s.PasswordKey).trimmed();
    s.ProbeHost = ini.readString(Section, QStringLiteral("ProbeHost"), s.ProbeHost).trimmed();
    s.ProbePort = ini.readInteger(Section, QStringLiteral("ProbePort"), s.ProbePort);
    return s;
}
