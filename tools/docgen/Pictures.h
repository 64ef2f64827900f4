#pragma once
#include <QString>

// The pictures that ship with the program, drawn rather than stored: the thumbnails of the
// documents and links tabs, the product logo and the emblems of the about window. Each
// function writes one PNG file and answers whether it could.
bool WriteDocumentThumbnail(const QString& path, const QString& title, const QString& subtitle, int motif);
bool WriteWebThumbnail(const QString& path, const QString& title, const QString& subtitle, bool insect);
bool WriteLogo(const QString& path);
// The logo as the program's icon in an icon theme folder, one PNG per usual size.
bool WriteAppIcons(const QString& themeFolder, const QString& name);
bool WriteEmblem(const QString& path, const QString& text, int red, int green, int blue);

// The motifs drawn on a document thumbnail's page.
namespace ThumbnailMotif {
constexpr int Manual = 0;
constexpr int Table = 1;
constexpr int Classes = 2;
constexpr int Spreadsheet = 3;
} // namespace ThumbnailMotif
