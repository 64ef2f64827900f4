#!/usr/bin/python3
"""Lays the north-western Argentina field samples out as a multi-sample paste text
(one column per sample: station code, vegetation type, date, then one row per taxon)
for `hidroval-cli paste`, so that each site becomes a station with a history of three
samples.

The field file names the season of each sample, not its date. The three seasons are
placed in one year of the southern hemisphere, at the middle of the months in which
such a season's sampling is usually done:
    verano    -> 15 February
    otoño     -> 15 May
    primavera -> 15 October
The year itself is not in the data; YEAR below stands for it. The dates order the
samples on a time axis and nothing more.

With --campaign no date is invented: the date row stays empty and a campaign row
("Campaña", right after it) gives each sample its season as its field campaign
("verano", "otoño", "primavera"). The program then stores the samples without a date,
known by station and campaign (their codes PUNA-12-verano, ...).

Puna sites become paramo stations ("P"), western Chaco sites forest stations ("B"),
with codes PUNA-<site> and CHACO-<site>.

Data: collected by Gabriel Federico Rodríguez; published by Carlos María Flores and
Gabriel Federico Rodríguez under CC BY 4.0 (see data/real/README.md).

Usage: field_seasons_paste.py [--campaign] [CSV] > campo.txt ; hidroval-cli paste BASE campo.txt
"""
import csv
import os
import sys

YEAR = 2019
SEASON_DATES = {"verano": f"{YEAR}-02-15", "otoño": f"{YEAR}-05-15", "primavera": f"{YEAR}-10-15"}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = sys.argv[1:]
    by_campaign = "--campaign" in args
    args = [a for a in args if a != "--campaign"]
    path = args[0] if args else os.path.join(here, "..", "data", "real", "field_samples_nw_argentina.csv")
    samples, names, quantities = [], [], {}
    with open(path, encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f):
            key = (row["region"], row["estacion"], row["sitio"])
            if key not in samples:
                samples.append(key)
            name = row["taxon_como_en_la_planilla"]
            if name not in names:
                names.append(name)
            quantities.setdefault(name, {})[key] = row["abundancia"]
    # Oldest season first in each site, so that sample identifiers follow the dates.
    samples.sort(key=lambda k: (SEASON_DATES[k[1]], k[0], int(k[2].split()[-1])))
    codes, types, dates, campaigns = [], [], [], []
    for region, season, site in samples:
        puna = region.startswith("Puna")
        codes.append(("PUNA-" if puna else "CHACO-") + site.split()[-1])
        types.append("P" if puna else "B")
        dates.append("" if by_campaign else SEASON_DATES[season])
        campaigns.append(season)
    out = ["Estación\t" + "\t".join(codes), "Tipo\t" + "\t".join(types), "Fecha\t" + "\t".join(dates)]
    if by_campaign:
        out.append("Campaña\t" + "\t".join(campaigns))
    for name in names:
        out.append(name + "\t" + "\t".join(quantities[name].get(k, "") for k in samples))
    sys.stdout.write("\r\n".join(out) + "\r\n")


if __name__ == "__main__":
    main()
