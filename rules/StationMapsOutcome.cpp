/*
 * Sums and counts what became of each station picture, decides whether a new drawing may replace a
 * stored picture, and words a notice from the outcome.
 */
#include "rules/StationMapsOutcome.h"

#include "map/StationPictures.h"

#include <algorithm>

TileTally StationMapsOutcome::tiles() const
{
    TileTally total;
    for (const StationPictureOutcome& picture : pictures)
        total += picture.tiles;
    return total;
}

int StationMapsOutcome::count(PictureFate fate) const
{
    return int(std::count_if(pictures.cbegin(), pictures.cend(),
                             [fate](const StationPictureOutcome& picture) { return picture.fate == fate; }));
}

bool StationMapsOutcome::drewNothing() const
{
    // Also true when there are no pictures, since the sum is then empty.
    return tiles().obtained == 0;
}

bool DrawingReplaces(const QByteArray& stored, const TileTally& drawn)
{
    // For example: a complete drawing always replaces; if the stored bytes decode to no picture,
    // any drawing with tiles replaces; a stored picture with 10 of 16 tiles gives way to a drawing
    // with 12 of 16; a stored picture that is complete, or whose tile count cannot be read, is
    // kept.
    if (drawn.obtained <= 0)
        return false;
    if (drawn.complete())
        return true;
    if (DecodeStationPicture(stored).isNull())
        return true;
    const std::optional<TileTally> before = StationPictureTiles(stored);
    if (!before || before->complete())
        return false;
    return drawn.obtained >= before->obtained;
}

QString StationMapsNotice(const StationMapsOutcome& outcome)
{
    // An empty list of pictures also counts as whole, so no notice is given.
    const bool whole = std::all_of(outcome.pictures.cbegin(), outcome.pictures.cend(), [](const StationPictureOutcome& p) {
        return p.fate == PictureFate::Stored && p.tiles.complete();
    });
    if (whole)
        return {};
    const TileTally tiles = outcome.tiles();
    const int kept = outcome.count(PictureFate::Kept);
    // When no picture was stored, the notice gives the tiles obtained out of those needed, and
    // whether earlier maps remain.
    if (outcome.count(PictureFate::Stored) == 0)
        return QStringLiteral("Sin conexión: %1 de %2 teselas; %3")
            .arg(tiles.obtained)
            .arg(tiles.needed)
            .arg(kept > 0 ? QStringLiteral("se conservan los mapas anteriores")
                          : QStringLiteral("no se guarda ningún mapa"));
    QString text = QStringLiteral("Faltan %1 de %2 teselas").arg(tiles.missing()).arg(tiles.needed);
    if (kept == 1)
        text += QStringLiteral("; se conserva 1 mapa anterior");
    else if (kept > 1)
        text += QStringLiteral("; se conservan %1 mapas anteriores").arg(kept);
    return text;
}
