// Helpers for whoever deploys an update server or publishes a release.
#include "cli/CliCommands.h"

#include "store/PendingFile.h"
#include "update/ReleaseInstall.h"
#include "update/Scramble.h"
#include "update/Signature.h"
#include "update/UpdateCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

int RunScramble(CliContext& context)
{
    if (context.args.size() != 2)
        throw CliError(QStringLiteral("se esperan TEXTO y CLAVE"), ExitUsage);
    const QString& text = context.args.at(0);
    const QString& key = context.args.at(1);
    if (key.isEmpty())
        throw CliError(QStringLiteral("la clave no puede estar vacía"), ExitUsage);
    if (text.toLocal8Bit().size() > 125)
        throw CliError(QStringLiteral("el texto no puede pasar de 125 bytes"), ExitUsage);
    context.out << ScrambleText(text, key) << '\n';
    return ExitOk;
}

int RunSignUpdater(CliContext& context)
{
    if (context.args.size() != 2)
        throw CliError(QStringLiteral("se esperan CLAVE y ARCHIVO"), ExitUsage);
    const QString& keyFile = context.args.at(0);
    const QString& file = context.args.at(1);
    // A release is signed only when the update would install it: it is checked by the
    // same rules first, so that a release without its manifest never reaches a server.
    if (file.endsWith(QStringLiteral(".tar.gz"))) {
        const QTemporaryDir scratch;
        const QString refused = CheckReleaseArchive(file, ProductName, scratch.path());
        if (!refused.isEmpty())
            throw CliError(QStringLiteral("\"%1\" no es una versión que se pueda instalar: %2").arg(file, refused));
    }
    QFile data(file);
    if (!data.open(QIODevice::ReadOnly))
        throw CliError(QStringLiteral("no se puede leer \"%1\": %2").arg(file, data.errorString()));
    QByteArray signature, publicKey;
    try {
        signature = SignDetached(data.readAll(), keyFile);
        publicKey = PublicKeyOf(keyFile);
    } catch (const std::runtime_error& e) {
        throw CliError(QString::fromUtf8(e.what()));
    }
    QString error;
    if (!WriteFileReplacing(SignatureFileOf(file), signature, &error))
        throw CliError(error);
    // The public half, to compare with the key the program was built with.
    context.out << SignatureFileOf(file) << '\n' << "clave pública: " << publicKey.toHex() << '\n';
    return ExitOk;
}
