/*
 * Signs and checks update files with Ed25519 through OpenSSL. Verification takes the raw 32-byte
 * public key and a raw 64-byte signature. Signing and key export read a PEM private key from a
 * file and throw std::runtime_error on failure. The release key comes from a build-time hex
 * constant, and the file variants pair each file with its ".sig" neighbour.
 */
#include "update/Signature.h"

#include "ReleaseKeyValue.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// Raw Ed25519 sizes; any other length is refused before OpenSSL is called.
constexpr int PublicKeySize = 32;
constexpr int SignatureSize = 64;

// Shared by SignDetached and PublicKeyOf, so both throw the same errors for an unreadable file or
// for a PEM key of another type.
PKey ReadPrivateKey(const QString& pemFile)
{
    QFile f(pemFile);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("no se puede leer la clave \"%1\": %2").arg(pemFile, f.errorString()).toStdString());
    const QByteArray pem = f.readAll();
    // The whole PEM text is read into memory first, so OpenSSL parses a memory buffer rather than
    // the file.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    PKey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    // A valid PEM key of another algorithm, such as RSA, is rejected here rather than failing
    // later in signing.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        throw std::runtime_error(QStringLiteral("\"%1\" no es una clave privada Ed25519 en formato PEM").arg(pemFile).toStdString());
    return key;
}

} // namespace

QByteArray ReleasePublicKey()
{
    // A constant that does not decode to exactly 32 bytes gives an empty key, which
    // VerifyDetachedSignature always refuses because of its size check.
    const QByteArray key = QByteArray::fromHex(QByteArrayLiteral(HIDROVAL_RELEASE_PUBLIC_KEY_HEX));
    return key.size() == PublicKeySize ? key : QByteArray();
}

bool VerifyDetachedSignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey)
{
    if (publicKey.size() != PublicKeySize || signature.size() != SignatureSize)
        return false;
    PKey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                         reinterpret_cast<const unsigned char*>(publicKey.constData()), PublicKeySize),
             &EVP_PKEY_free);
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 is signed in one shot with no separate digest, hence the null digest and the single
    // EVP_DigestVerify call below.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // OpenSSL returns 1 only for a valid signature; 0 and negative error codes both become false.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()), SignatureSize,
                            reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()))
           == 1;
}

QString SignatureFileOf(const QString& file)
{
    return file + QStringLiteral(".sig");
}

bool VerifySignedFile(const QString& file, const QByteArray& publicKey)
{
    QFile data(file), signature(SignatureFileOf(file));
    // A missing or unreadable signature file counts as a failed check, so an unsigned file never
    // verifies.
    if (!data.open(QIODevice::ReadOnly) || !signature.open(QIODevice::ReadOnly))
        return false;
    return VerifyDetachedSignature(data.readAll(), signature.readAll(), publicKey);
}

QByteArray SignDetached(const QByteArray& data, const QString& privateKeyPemFile)
{
    PKey key = ReadPrivateKey(privateKeyPemFile);
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // In and out parameter: EVP_DigestSign writes the length it produced back into size.
    size_t size = SignatureSize;
    QByteArray signature(SignatureSize, '\0');
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                          reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()))
               != 1)
        throw std::runtime_error("no se pudo firmar con la clave Ed25519");
    return signature;
}

QByteArray PublicKeyOf(const QString& privateKeyPemFile)
{
    PKey key = ReadPrivateKey(privateKeyPemFile);
    QByteArray raw(PublicKeySize, '\0');
    size_t size = PublicKeySize;
    // Reads back the 32-byte public half, which can be checked against ReleasePublicKey.
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &size) != 1)
        throw std::runtime_error("no se pudo obtener la clave pública");
    return raw;
}
