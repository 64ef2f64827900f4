#pragma once
#include "map/TileTally.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// What became of one of a station's picture fields after a drawing.
enum class PictureFate {
    Stored,  // the new drawing is in the field
    Kept,    // the field keeps the picture it had, better than the drawing
    Missing, // the field had no picture and the drawing had no tile: it stays empty
};

struct StationPictureOutcome {
    QString field;
    TileTally tiles; // of the drawing, stored or not
    PictureFate fate = PictureFate::Missing;
};

// The three pictures of one run of GenerateStationMaps, in the order they were made.
struct StationMapsOutcome {
    QVector<StationPictureOutcome> pictures;

    TileTally tiles() const;
    int count(PictureFate fate) const;
    // Not one picture of the station got a tile.
    bool drewNothing() const;
};

// Whether a drawing may take the place of what a picture field holds, so that a
// station's pictures never get worse: a drawing without a single tile never; a
// complete one always; one with tiles missing only over an empty field or over a
// picture drawn from fewer tiles, never over a complete one nor over one that does
// not say how many it had (those are taken as complete).
bool DrawingReplaces(const QByteArray& stored, const TileTally& drawn);

// What the user is told of a run where tiles were missing, empty when every picture was
// drawn whole: "Sin conexión: 0 de 12 teselas; se conservan los mapas anteriores" when
// nothing was stored (the tiles obtained and needed), "Faltan 3 de 12 teselas" when
// pictures were stored with tiles missing, and how many earlier pictures were kept.
QString StationMapsNotice(const StationMapsOutcome& outcome);
