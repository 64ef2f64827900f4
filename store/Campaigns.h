#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// The field campaigns of the samples (Tbl_Muestra.Campana: free text such as
// "verano 2019"), for pick lists and for summaries by campaign. Campaigns compare
// without regard to letter case, as the column's collation does; blank text is no
// campaign. A database made before the campaigns (opened read-only, not upgraded) has
// none.

// Every campaign once, trimmed, sorted alphabetically without regard to case.
QStringList CampaignNames(const Database& db);

// A sample of a campaign, with what a summary names it by.
struct CampaignSample {
    int sampleId = 0;
    QString sampleCode; // CodMuestra
    int stationId = 0;
    QString stationCode; // the station's Codigo, empty when the station is gone
    QDate date;          // invalid for a sample known by its campaign alone
    QString campaign;    // as stored
};

// The campaign of every sample that has one, by sample ID.
QHash<int, QString> SampleCampaigns(const Database& db);

// The samples of the given stations (every station when the list is empty) in one
// campaign, by station code, then date (samples without a date after the dated
// ones), then identifier.
QList<CampaignSample> SamplesInCampaign(const Database& db, const QList<int>& stationIds, const QString& campaign);
