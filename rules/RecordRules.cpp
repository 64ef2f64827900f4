#include "rules/RecordRules.h"

#include "rules/LookupLists.h"
#include "rules/EditNames.h"
#include "rules/SampleCommands.h"
#include "store/DatabaseError.h"
#include "store/EditHistory.h"
#include "store/Campaigns.h"
#include "store/SampleLineStore.h"
#include "store/SampleStore.h"
#include "store/StationStore.h"
#include "store/StoredValues.h"

#include <algorithm>
#include <cmath>

#include <QDate>
#include <QLocale>
#include <QScopeGuard>

const QString RecordRules::DeleteQuestion = QStringLiteral("¿ Está seguro que desea  eliminar el registro actual ?");
const QString RecordRules::StationLocationHint =
    QStringLiteral("Puede indicar la ubicación de la estación mediante un doble click sobre el mapa");

QString StationDeleteQuestion(int samples)
{
    if (samples <= 0)
        return RecordRules::DeleteQuestion;
    return RecordRules::DeleteQuestion
        + (samples == 1 ? QStringLiteral(" La estación tiene 1 muestreo, que quedará sin estación.")
                        : QStringLiteral(" La estación tiene %1 muestreos, que quedarán sin estación.").arg(samples));
}

QString DuplicateCodeWarning(const QString& code, int others)
{
    return QStringLiteral("Atención: %1 con el código «%2». Al pegar datos se usará la de ID menor.")
        .arg(others == 1 ? QStringLiteral("hay otra estación") : QStringLiteral("hay otras %1 estaciones").arg(others), code);
}

QString CoordinateRefusal(const QVariant& latitude, const QVariant& longitude)
{
    // Without grouping: -22481 shown as "-22.481" would hide the very slip it reports.
    QLocale shown;
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    if (!latitude.isNull() && std::abs(latitude.toDouble()) > 90.0)
        return QStringLiteral("Latitud %1 fuera del intervalo -90 a 90: la estación no se guardó.")
            .arg(shown.toString(latitude.toDouble(), 'g', 15));
    if (!longitude.isNull() && std::abs(longitude.toDouble()) > 180.0)
        return QStringLiteral("Longitud %1 fuera del intervalo -180 a 180: la estación no se guardó.")
            .arg(shown.toString(longitude.toDouble(), 'g', 15));
    return {};
}

namespace {

QList<MainScreen::RelatedSample> SamplesOfStation(const Database& db, int stationId)
{
    QList<MainScreen::RelatedSample> items;
    for (const Sample& s : SampleStore(db).ofStation(stationId))
        items.append({QString::number(s.id), s.code});
    return items;
}

// Calls began when the table starts editing or inserting a record, ended when it is
// back to browsing from there.
QMetaObject::Connection FollowEditState(RecordCursor& table, std::function<void()> began, std::function<void()> ended)
{
    const auto editing = [](RecordState state) { return state == RecordState::Edit || state == RecordState::Insert; };
    return QObject::connect(&table, &RecordCursor::stateChanged,
                            [began = std::move(began), ended = std::move(ended), editing,
                             was = table.state()](RecordState state) mutable {
                                if (editing(state))
                                    began();
                                else if (state == RecordState::Browse && editing(was))
                                    ended();
                                was = state;
                            });
}

} // namespace

RecordRules::RecordRules(MainData& d, const AppSettings& s, MainScreen& sc) : data(d), settings(s), screen(sc) {}

RecordRules::ComputationPause::ComputationPause(RecordRules& r) : rules(r)
{
    ++rules.pausedComputations;
}

RecordRules::ComputationPause::~ComputationPause()
{
    --rules.pausedComputations;
}

RecordRules::~RecordRules()
{
    detach();
}

void RecordRules::attach()
{
    detach();
    StationRecords& st = data.stations;
    SampleRecords& sm = data.samples;
    st.setEditEnding([this] { return endStationEdit(); });
    sm.setEditEnding([this] { return endSampleEdit(); });
    // The colours, and the pick lists and the lines' editing that go with a sample's
    // edit, follow the state of the tables however an edit began or ended. A table
    // opened is not an edit ended: the window paints its browse state once it is
    // built (reading the pick lists of a large table twice would slow the start).
    following << FollowEditState(st, [this] { showStationEditState(); }, [this] { showStationBrowseState(); });
    following << FollowEditState(sm, [this] { showSampleEditState(); }, [this] { showSampleBrowseState(); });
    following << QObject::connect(&st, &RecordCursor::recordMoved, [this] { showCurrentStation(); });
    following << QObject::connect(&sm, &RecordCursor::recordMoved, [this] { showCurrentSample(); });
    // The related lists show stored samples: whatever wrote them, they are read again.
    following << QObject::connect(&data.notices, &RowChangeNotices::rowsChanged,
                                  [this](const ChangedRows& rows) { followRows(rows); });
}

void RecordRules::detach()
{
    for (const QMetaObject::Connection& c : std::as_const(following))
        QObject::disconnect(c);
    following.clear();
    data.stations.setEditEnding({});
    data.samples.setEditEnding({});
}

// ---- edit-state colours -----------------------------------------------------------

void RecordRules::showStationEditState()
{
    screen.paintStationEditState(true);
}

void RecordRules::showStationBrowseState()
{
    screen.paintStationEditState(false);
}

void RecordRules::showSampleEditState()
{
    data.lines.setEditable(true);
    screen.hideWarning();
    screen.paintSampleEditState(true);
}

void RecordRules::showSampleBrowseState()
{
    if (settings.AutoEdit == 0)
        data.lines.setEditable(false);
    screen.setAuthorList(AuthorNames(data.connection));
    screen.setCampaignList(CampaignNames(data.connection));
    screen.paintSampleEditState(false);
}

void RecordRules::applyAutoEdit()
{
    const bool on = settings.AutoEdit != 0;
    data.stations.setAutoEdit(on);
    data.samples.setAutoEdit(on);
    data.lines.setEditable(on);
}

// ---- stations ----------------------------------------------------------------------

bool RecordRules::newStation()
{
    StationRecords& st = data.stations;
    if (!st.insert([this](Station& s) { initialiseStation(s); }))
        return false;
    screen.showWarning(MainScreen::Bar::Stations, StationLocationHint);
    return true;
}

void RecordRules::initialiseStation(Station& station)
{
    station.longitude = 0;
    station.latitude = 0;
    station.altitude = 0;
    // A deleted station's samples keep its identifier: a new station must not take it
    // over, or those samples would silently belong to it (and to its index variant).
    station.id = StationStore(data.connection).nextFreeId();
}

bool RecordRules::saveStation()
{
    StationRecords& ds = data.stations;
    if (!ds.isEditing())
        return false;
    // A coordinate outside the globe is a typing slip (a decimal point read as
    // grouping gives -22481 for -22.481): it is refused, not stored.
    const Station& typed = ds.record();
    const QString refusal = CoordinateRefusal(NumberOrNull(typed.latitude), NumberOrNull(typed.longitude));
    if (!refusal.isEmpty()) {
        screen.showWarning(MainScreen::Bar::Stations, refusal);
        return false;
    }
    if (!ds.post())
        return false;
    // Stations may share a code, but the user should know: a paste takes the oldest.
    const QString code = ds.record().code;
    if (!code.isEmpty()) {
        const int others = StationStore(data.connection).countOthersWithCode(code, ds.record().id);
        if (others > 0)
            screen.showWarning(MainScreen::Bar::Stations, DuplicateCodeWarning(code, others));
    }
    return true;
}

bool RecordRules::cancelStation()
{
    return data.stations.cancel();
}

bool RecordRules::endStationEdit()
{
    // A number still in its field (it goes into the record when the field is left) is
    // part of the edit: one the field refuses keeps the station on screen, as a
    // refused save does, instead of being dropped by the move.
    try {
        screen.commitStationFields();
    } catch (const DatabaseError& e) {
        screen.showWarning(MainScreen::Bar::Stations, e.message().toHtmlEscaped());
        return false;
    }
    StationRecords& ds = data.stations;
    if (ds.isRecordModified())
        return saveStation();
    return ds.cancel();
}

bool RecordRules::deleteStation()
{
    StationRecords& ds = data.stations;
    if (!ds.isActive() || (ds.isEmpty() && ds.state() != RecordState::Insert))
        return false;
    // A record never stored is only given up.
    if (ds.state() == RecordState::Insert)
        return ds.cancel();
    // Only the station goes: its samples keep its identifier, and the user is told how
    // many will be left without a station.
    const int samples = SampleStore(data.connection).countOfStation(ds.currentId());
    if (!screen.confirmDelete(StationDeleteQuestion(samples)))
        return false;
    return ds.remove();
}

void RecordRules::showCurrentStation()
{
    if (!skipStationPan)
        screen.panToStation();
    screen.setRelatedSamples(MainScreen::RelatedList::Stations, SamplesOfStation(data.connection, data.stations.record().id), -1);
}

bool RecordRules::locateStationWithoutPan(int stationId)
{
    return locateWithoutPan(data.stations, skipStationPan, stationId);
}

// The scroll rule of the table asks `skip` and leaves the map where it is; the switch
// is off again once the locate has ended, whether it found the record or not.
bool RecordRules::locateWithoutPan(RecordCursor& table, bool& skip, int id)
{
    skip = true;
    const auto restore = qScopeGuard([&skip] { skip = false; });
    return table.moveToKey(id);
}

void RecordRules::showRowsWrittenPastTheTables()
{
    data.showLinesOfCurrentSample();
    screen.setCampaignList(CampaignNames(data.connection));
    screen.setAuthorList(AuthorNames(data.connection));
}

void RecordRules::followRows(const ChangedRows& rows)
{
    // A list item is a sample's identifier and code, under its station; a sample's
    // lines and results leave the lists as they are.
    if (rows.changedAny(QStringLiteral("Tbl_Muestra"),
                        {QStringLiteral("ID"), QStringLiteral("IDEstacion"), QStringLiteral("CodMuestra")}))
        listRelatedSamples();
}

void RecordRules::listRelatedSamples()
{
    listSamplesOfSampleStation();
    const StationRecords& st = data.stations;
    if (st.isActive() && !st.isEmpty())
        screen.setRelatedSamples(MainScreen::RelatedList::Stations, SamplesOfStation(data.connection, st.record().id), -1);
}

// ---- samples -----------------------------------------------------------------------

bool RecordRules::newSample()
{
    // The sample exists in the database from the moment it is created, and stays in
    // edit state for the user to fill.
    SampleRecords& samples = data.samples;
    if (!samples.insert([this](SampleRecord& s) { initialiseSample(s); }))
        return false;
    samples.post();
    samples.edit();
    return true;
}

void RecordRules::initialiseSample(SampleRecord& sample)
{
    // No station yet (0, as a new station's numbers); results never computed stay
    // empty: 0 is a real index value ("Pésimo").
    sample.id = SampleStore(data.connection).nextFreeId();
    sample.stationId = 0;
    sample.date = QDate::currentDate();
    sample.quantificationType = 3;
}

bool RecordRules::saveSample()
{
    return data.samples.post();
}

bool RecordRules::cancelSample()
{
    if (!data.samples.cancel())
        return false;
    // The results panel and the lines grid's quantity column were computed from the
    // values just thrown away (a quantification type or a station picked, then
    // cancelled): show them again for the record as stored.
    screen.calcMetrics(false);
    return true;
}

bool RecordRules::endSampleEdit()
{
    if (data.samples.isRecordModified())
        return saveSample();
    return cancelSample();
}

bool RecordRules::deleteSample()
{
    SampleRecords& ds = data.samples;
    if (!ds.isActive() || (ds.isEmpty() && ds.state() != RecordState::Insert))
        return false;
    if (ds.state() == RecordState::Insert)
        return cancelSample();
    if (!screen.confirmDelete(DeleteQuestion))
        return false;
    // The sample and its lines go together, or neither.
    EditScope edit(data.editHistory(), EditNames::sample(ds, RecordEdit::Delete));
    Transaction transaction(data.connection);
    SampleLineStore(data.connection).removeOfSample(ds.record().id);
    if (!ds.remove())
        return false;
    transaction.commit();
    edit.finish();
    return true;
}

void RecordRules::showCurrentSample()
{
    const SampleRecords& ds = data.samples;
    if (!skipSamplePan)
        screen.panToSample();
    // While an import writes, the screen shows the results once, at its end.
    if (!computationPaused())
        screen.calcMetrics(false);

    if (int(ds.record().stationId.value_or(0)) == listedStation)
        return;
    listSamplesOfSampleStation();
}

bool RecordRules::locateSampleWithoutPan(int sampleId)
{
    return locateWithoutPan(data.samples, skipSamplePan, sampleId);
}

// The samples tab's list: the samples of the current sample's station, that sample selected.
void RecordRules::listSamplesOfSampleStation()
{
    const SampleRecords& ds = data.samples;
    const int station = int(ds.record().stationId.value_or(0));
    listedStation = station;
    screen.setRelatedSamples(MainScreen::RelatedList::Samples, {}, -1);
    screen.setRelatedListEnabled(MainScreen::RelatedList::Samples, false);
    const QList<MainScreen::RelatedSample> items = SamplesOfStation(data.connection, station);
    const QString current = QString::number(ds.record().id);
    int selected = -1;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].id == current)
            selected = i;
    screen.setRelatedSamples(MainScreen::RelatedList::Samples, items, selected);
    screen.setRelatedListEnabled(MainScreen::RelatedList::Samples, true);
}

void RecordRules::relatedSampleSelected(MainScreen::RelatedList list, const QString& itemCaption)
{
    if (!screen.relatedListEnabled(list))
        return;
    openSample(itemCaption.toInt());
}

void RecordRules::openSample(int id)
{
    if (screen.currentTab() != MainScreen::Tab::Samples)
        screen.setCurrentTab(MainScreen::Tab::Samples);
    if (data.samples.record().id == id)
        return;
    data.samples.moveToId(id);
    screen.selectOnlyCurrentSampleRow();
}
