#pragma once
#include <QString>

// Whether a symbolic link at the path is looked through (to what it points at) or
// taken as what stands there.
enum class Links { Followed, NotFollowed };

// What stands at path when it is something other than a regular file, in the user's
// words: "es una carpeta", "es una tubería con nombre (FIFO)", "es un dispositivo", "es
// un socket". Empty when the path holds a regular file, nothing at all, or (with
// Links::NotFollowed) a symbolic link of any kind.
QString NonFileKind(const QString& path, Links links);
