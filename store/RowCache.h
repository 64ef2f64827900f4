#pragma once
#include "store/ChunkCache.h"

#include <QVariant>
#include <QVector>

// The rows of a generic data set: a value per field.
using RowCache = ChunkCache<QVector<QVariant>>;
