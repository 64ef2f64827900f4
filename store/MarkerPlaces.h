#pragma once

// What a layer of map markers stands for: every station at its place, or every sample
// at its station's place.
enum class MarkerPlaces { Stations, Samples };
