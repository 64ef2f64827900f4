#pragma once
#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

// A small MBTiles file made the way users make theirs: GDAL's MBTiles driver from an image
// (here one colour, 2 by 2 degrees around 14 S, 60 W), then gdaladdo for the coarser zoom.
// The file holds PNG tiles at zoom 7 and 8.
namespace MBTilesTestFile {
inline const QColor Colour(200, 30, 30);
inline constexpr double Latitude = -14.0;
inline constexpr double Longitude = -60.0;

inline bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Creates <folder>/<name>.mbtiles; empty when GDAL is missing or fails.
inline QString make(const QString& folder, const QString& name = QStringLiteral("andes"))
{
    const QString image = QDir(folder).filePath(name + QStringLiteral(".png"));
    QImage picture(512, 512, QImage::Format_RGB32);
    picture.fill(Colour);
    if (!picture.save(image))
        return {};
    const QString file = QDir(folder).filePath(name + QStringLiteral(".mbtiles"));
    if (!run(QStringLiteral("gdal_translate"),
             {"-q", "-of", "MBTILES", "-a_srs", "EPSG:4326", "-a_ullr", "-61", "-13", "-59", "-15", "-co",
              "NAME=Cuenca alta", image, file})
        || !run(QStringLiteral("gdaladdo"), {"-q", file, "2"}))
        return {};
    return file;
}
} // namespace MBTilesTestFile
