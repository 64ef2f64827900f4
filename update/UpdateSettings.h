#pragma once
#include <QString>

// Where and how the update check reaches its server: section [Update] of the settings
// file, each key with a built-in default. The account is stored scrambled (see
// UnscrambleText) with its two keys. An empty Host switches the check off, which is the
// built-in default: a program whose server has not been configured contacts nothing.
struct UpdateSettings {
    QString Host;        // "name" or "name:port" of the FTP server; empty: no check
    QString User;        // scrambled account name
    QString Password;    // scrambled account password
    QString UserKey;     // 22 lower-case letters
    QString PasswordKey; // 38 hexadecimal digits
    // A well-known host that answers on ProbePort: whether the machine is on line at all.
    QString ProbeHost;
    int ProbePort = 80;

    bool enabled() const { return !Host.trimmed().isEmpty(); }
    QString userName() const;     // unscrambled
    QString userPassword() const; // unscrambled
};

// The built-in values, used for every key the file does not give.
UpdateSettings DefaultUpdateSettings();

// Section [Update] of the settings file (keys matched without regard to case).
UpdateSettings ReadUpdateSettings(const QString& settingsFile);
