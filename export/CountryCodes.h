#pragma once
#include <QString>

// The ISO 3166-1 alpha-2 code of a country as a station names it: the Spanish names of
// the country pick list and their usual variants, English names, or the code itself.
// Letter case, accents and surrounding blanks do not matter ("peru", "Perú", "PE").
// Empty when the name is not one of a country of the table
// (data/reference/country_codes.csv).
QString CountryCodeOf(const QString& countryName);
