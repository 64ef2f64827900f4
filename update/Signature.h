#pragma once
#include <QByteArray>
#include <QString>

// Every program and archive the update fetches carries a detached Ed25519 signature
// (64 bytes, in a file named after it with ".sig" added). Nothing downloaded is run or
// unpacked unless its signature holds against the release key built into the program.

// The 32-byte public release key set at build time; empty when the build has none, and
// then no signature is accepted.
QByteArray ReleasePublicKey();

// True when signature is a valid Ed25519 signature of data under the 32-byte publicKey.
bool VerifyDetachedSignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

// The same for a file and its signature file (file + ".sig"): false when either is
// missing or unreadable.
bool VerifySignedFile(const QString& file, const QByteArray& publicKey);
QString SignatureFileOf(const QString& file);

// For whoever publishes (hidroval-cli sign-updater): the signature of data with the
// Ed25519 private key in a PEM file, and that key's public half. Raise
// std::runtime_error when the key cannot be read or is not Ed25519.
QByteArray SignDetached(const QByteArray& data, const QString& privateKeyPemFile);
QByteArray PublicKeyOf(const QString& privateKeyPemFile);
