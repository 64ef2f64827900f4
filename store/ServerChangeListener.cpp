/*
 * Hears the server's change notifications on a connection of its own and passes them on in
 * batches. A socket notifier calls readNotifications, which folds each accepted payload into a
 * ServerChangeBatch and starts a single-shot gather timer; when it fires, tell empties the batch
 * into one rowsChanged signal. A dead connection is dropped, and a single-shot retry timer starts
 * a connection attempt on a separate thread, whose result attemptDone either adopts or answers
 * with a longer wait.
 */
#include "store/ServerChangeListener.h"

#include "store/PgConnection.h"

#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

const QString Channel = QStringLiteral("hidroval_cambios");

// Used both by the constructor and by each reconnection attempt on its thread; any exception from
// connecting reaches the caller.
std::unique_ptr<PgConnection> listeningConnection(const QString& conninfo)
{
    auto fresh = std::make_unique<PgConnection>(conninfo);
    fresh->listen(Channel);
    return fresh;
}

} // namespace

// ---- ServerChangeBatch ----

bool ServerChangeBatch::add(const QString& payload)
{
    // A valid payload is three words split on single spaces, such as "tbl_muestra U 42"; a doubled
    // space gives four parts and the payload is refused.
    const QStringList parts = payload.split(QLatin1Char(' '));
    if (parts.size() != 3 || parts.at(1).size() != 1)
        return false;
    bool ok = false;
    const qint64 id = parts.at(2).toLongLong(&ok);
    const QChar op = parts.at(1).at(0);
    if (!ok || (op != QLatin1Char('I') && op != QLatin1Char('U') && op != QLatin1Char('D')))
        return false;
    add(parts.at(0), op, id);
    return true;
}

void ServerChangeBatch::add(const QString& table, QChar operation, qint64 id)
{
    const auto key = std::make_pair(table, id);
    const auto found = rows.find(key);
    if (found == rows.end()) {
        rows.emplace(key, operation);
        return;
    }
    const QChar before = found->second;
    if (before == QLatin1Char('I') && operation == QLatin1Char('D'))
        rows.erase(found);
    else if (before == QLatin1Char('I'))
        ; // still a new row, with its latest values
    else if (before == QLatin1Char('D') && operation == QLatin1Char('I'))
        found->second = QLatin1Char('U');
    else
        found->second = operation;
}

QList<ChangedServerRows> ServerChangeBatch::take()
{
    QList<ChangedServerRows> groups;
    // rows is ordered by table then id, so each group's ids come out ascending.
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        // Named apart: clang 14, which builds the fuzz targets, lets no lambda capture
        // a structured binding.
        const auto& key = row->first;
        const auto op = row->second;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const ChangedServerRows& g) {
            return g.table == key.first && g.operation == op;
        });
        if (group == groups.end()) {
            groups.append({key.first, op, {}});
            group = groups.end() - 1;
        }
        group->ids.append(key.second);
    }
    rows.clear();
    std::sort(groups.begin(), groups.end(), [](const ChangedServerRows& a, const ChangedServerRows& b) {
        return a.table != b.table ? a.table < b.table : a.operation < b.operation;
    });
    return groups;
}

// ---- ServerChangeListener ----

ServerChangeListener::ServerChangeListener(const QString& info, QObject* parent)
    : ServerChangeListener(info, Timing(), parent)
{
}

ServerChangeListener::ServerChangeListener(const QString& info, Timing t, QObject* parent)
    : QObject(parent), conninfo(info), timing(t)
{
    gatherTimer = new QTimer(this);
    gatherTimer->setSingleShot(true);
    connect(gatherTimer, &QTimer::timeout, this, &ServerChangeListener::tell);
    retryTimer = new QTimer(this);
    retryTimer->setSingleShot(true);
    connect(retryTimer, &QTimer::timeout, this, &ServerChangeListener::retry);
    adopt(listeningConnection(conninfo));
}

ServerChangeListener::~ServerChangeListener()
{
    // An attempt under way ends within the connection's time limit.
    if (attempt)
        attempt->wait();
    // The notifier goes before the socket it watches.
    notifier.reset();
}

bool ServerChangeListener::isConnected() const
{
    return connection && connection->isAlive();
}

int ServerChangeListener::backendPid() const
{
    return isConnected() ? connection->backendPid() : 0;
}

void ServerChangeListener::adopt(std::unique_ptr<PgConnection> fresh)
{
    notifier.reset();
    connection = std::move(fresh);
    notifier = std::make_unique<QSocketNotifier>(connection->socket(), QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &ServerChangeListener::readNotifications);
    retryMs = timing.firstRetryMs;
}

void ServerChangeListener::readNotifications()
{
    for (const PgConnection::Notification& n : connection->takeNotifications()) {
        if (n.channel != Channel || (ignoredPid != 0 && n.senderPid == ignoredPid))
            continue;
        pending.add(n.payload);
    }
    // Started only when idle, so a burst shares the first change's deadline: with gatherMs 100,
    // changes heard at 0, 40 and 90 ms come out in one signal at 100 ms.
    if (!pending.isEmpty() && !gatherTimer->isActive())
        gatherTimer->start(timing.gatherMs);
    // Checked after draining, so notifications read in this same pass are still gathered before
    // the connection is dropped.
    if (!connection->isAlive())
        loseConnection(QStringLiteral("Se perdió la conexión con el servidor: los cambios de otras personas no se ven "
                                      "hasta que vuelva. Se intentará de nuevo en unos segundos."));
}

void ServerChangeListener::tell()
{
    if (!pending.isEmpty())
        emit rowsChanged(pending.take());
}

void ServerChangeListener::loseConnection(const QString& message)
{
    notifier.reset();
    connection.reset();
    retryMs = timing.firstRetryMs;
    retryTimer->start(retryMs);
    emit connectionLost(message);
}

void ServerChangeListener::retry()
{
    attempted.reset();
    // The thread writes attempted, which is read only in attemptDone after waiting for the thread;
    // a DatabaseError leaves it empty, marking a failed attempt.
    attempt.reset(QThread::create([this, info = conninfo] {
        try {
            attempted = listeningConnection(info);
        } catch (const DatabaseError&) {
        }
    }));
    connect(attempt.get(), &QThread::finished, this, &ServerChangeListener::attemptDone);
    attempt->start();
}

void ServerChangeListener::attemptDone()
{
    attempt->wait();
    if (!attempted) {
        // With the default timing the waits after a loss are 1000, 2000, 4000, 8000 and 16000 ms,
        // then 30000 ms each time, since 32000 exceeds longestRetryMs.
        retryMs = std::min(retryMs * 2, timing.longestRetryMs);
        retryTimer->start(retryMs);
        return;
    }
    adopt(std::move(attempted));
    emit connectionRestored();
}
