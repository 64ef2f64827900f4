#pragma once
// The field samples of north-western Argentina (collected by Gabriel Federico Rodríguez;
// published by Carlos María Flores and Gabriel Federico Rodríguez under CC BY 4.0, see
// data/real/README.md) as the multi-sample paste a user copies from a spreadsheet, laid
// out as tools/field_seasons_paste.py lays them out: one column per sample (station code
// PUNA-<site> or CHACO-<site>, vegetation P or B, the season's date), one row per taxon
// as typed. 43 samples at 15 stations. With `byCampaign` (the tool's --campaign) the
// date row stays empty and a campaign row gives each sample its season instead.
#include "store/CsvReader.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <algorithm>
#include <tuple>

inline QString FieldSamplesPasteText(bool byCampaign = false)
{
    QFile file(QDir(qEnvironmentVariable("HIDROVAL_SOURCE_DIR")).filePath(QStringLiteral("data/real/field_samples_nw_argentina.csv")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> rows = ReadCsv(QString::fromUtf8(file.readAll()));
    if (!rows.isEmpty())
        rows.removeFirst();
    const QMap<QString, QString> seasonDates = {{QStringLiteral("verano"), QStringLiteral("2019-02-15")},
                                                {QStringLiteral("otoño"), QStringLiteral("2019-05-15")},
                                                {QStringLiteral("primavera"), QStringLiteral("2019-10-15")}};
    struct Sample {
        QString region, season, site;
    };
    QList<Sample> samples;
    QStringList names;
    QMap<QString, QMap<QString, QString>> quantities; // name -> sample key -> quantity
    auto keyOf = [](const Sample& s) { return s.region + QLatin1Char('|') + s.season + QLatin1Char('|') + s.site; };
    for (const QStringList& r : rows) {
        if (r.size() < 5)
            continue;
        const Sample s{r[0], r[1], r[2]};
        if (std::none_of(samples.begin(), samples.end(), [&](const Sample& t) { return keyOf(t) == keyOf(s); }))
            samples.append(s);
        if (!names.contains(r[3]))
            names.append(r[3]);
        quantities[r[3]][keyOf(s)] = r[4];
    }
    auto siteNumber = [](const Sample& s) { return s.site.section(QLatin1Char(' '), -1).toInt(); };
    // Oldest season first in each site, so that sample identifiers follow the dates.
    std::stable_sort(samples.begin(), samples.end(), [&](const Sample& a, const Sample& b) {
        return std::make_tuple(seasonDates.value(a.season), a.region, siteNumber(a))
            < std::make_tuple(seasonDates.value(b.season), b.region, siteNumber(b));
    });
    QStringList codes{QStringLiteral("Estación")}, types{QStringLiteral("Tipo")}, dates{QStringLiteral("Fecha")};
    QStringList campaigns{QStringLiteral("Campaña")};
    for (const Sample& s : samples) {
        const bool puna = s.region.startsWith(QStringLiteral("Puna"));
        codes << (puna ? QStringLiteral("PUNA-") : QStringLiteral("CHACO-")) + s.site.section(QLatin1Char(' '), -1);
        types << (puna ? QStringLiteral("P") : QStringLiteral("B"));
        dates << (byCampaign ? QString() : seasonDates.value(s.season));
        campaigns << s.season;
    }
    QStringList lines{codes.join(QLatin1Char('\t')), types.join(QLatin1Char('\t')), dates.join(QLatin1Char('\t'))};
    if (byCampaign)
        lines << campaigns.join(QLatin1Char('\t'));
    for (const QString& name : names) {
        QStringList cells{name};
        for (const Sample& s : samples)
            cells << quantities[name].value(keyOf(s));
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
