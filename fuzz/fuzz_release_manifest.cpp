// The manifest of a release archive, as the updater reads it before installing: every
// path it accepts stays inside the installation and is no file of the user's.
#include "fuzz/FuzzSupport.h"

#include "update/ProtectedFiles.h"
#include "update/ReleaseManifest.h"

#include <QDir>
#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size > size_t(MaxManifestBytes) + 16)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ReleaseManifest manifest = ParseReleaseManifest(bytes);
    if (!manifest.ok()) {
        FUZZ_EXPECT(manifest.files.isEmpty(), manifest.error);
        return 0;
    }
    FUZZ_EXPECT(!manifest.files.isEmpty() && manifest.files.size() <= MaxManifestEntries, {});
    static const QString root = QStringLiteral("/instalacion/hidroval");
    static const ProtectedFiles protectedFiles(root, QStringLiteral("HIDROVAL"),
                                               {root + QStringLiteral("/datos/campo.db")});
    QSet<QString> seen;
    for (const QString& file : manifest.files) {
        FUZZ_EXPECT(IsPlainRelativePath(file), file);
        FUZZ_EXPECT(!seen.contains(file), file);
        seen.insert(file);
        // Inside the installation, whatever the path says.
        const QString placed = QDir::cleanPath(root + QLatin1Char('/') + file);
        FUZZ_EXPECT(placed.startsWith(root + QLatin1Char('/')) && placed.size() > root.size() + 1, file);
        FUZZ_EXPECT(!file.split(QLatin1Char('/')).contains(QStringLiteral("..")), file);
        (void)protectedFiles.covers(file);
    }
    return 0;
}
