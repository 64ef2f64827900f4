#pragma once
#include <QIcon>

// The pictures of the preview window's toolbar, drawn in white for the coloured
// buttons: printer, export, zoom in, zoom out and close.
namespace ToolbarIcons {
enum class Kind { Print, Export, ZoomIn, ZoomOut, Close };
QIcon icon(Kind kind);
} // namespace ToolbarIcons
