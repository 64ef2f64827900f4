#pragma once

// How many of the tiles a map view needs were at hand when it was drawn.
struct TileTally {
    int obtained = 0;
    int needed = 0;

    int missing() const { return needed - obtained; }
    // Every tile drawn; a view that needs no tile is never complete.
    bool complete() const { return needed > 0 && obtained == needed; }

    TileTally& operator+=(const TileTally& other)
    {
        obtained += other.obtained;
        needed += other.needed;
        return *this;
    }
    friend bool operator==(const TileTally&, const TileTally&) = default;
};
