#pragma once
#include <QChar>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <utility>

class PgConnection;
class QSocketNotifier;
class QThread;
class QTimer;

// The rows of one table that others changed in one way, as a listener reports them.
struct ChangedServerRows {
    QString table;   // "tbl_estaciones", "tbl_muestra", "tbl_muestradat"
    QChar operation; // 'I' added, 'U' changed, 'D' deleted
    QList<qint64> ids; // ascending
    bool operator==(const ChangedServerRows&) const = default;
};
Q_DECLARE_METATYPE(ChangedServerRows)

// Folds the changes of rows, heard one by one, into what each row amounts to: a row
// added then changed is added, added then deleted is nothing to show, changed then
// deleted is deleted, deleted then added again is changed.
class ServerChangeBatch {
public:
    // A notification's payload: "table op id"; false for one that is not.
    bool add(const QString& payload);
    void add(const QString& table, QChar operation, qint64 id);
    bool isEmpty() const { return rows.empty(); }
    // Grouped by table and operation, in name order; empties the batch.
    QList<ChangedServerRows> take();

private:
    std::map<std::pair<QString, qint64>, QChar> rows;
};

// Hears the changes other people make to stations, samples and lines on the server
// (the triggers' NOTIFY hidroval_cambios, sent when their transaction commits) on a
// connection of its own, so that open windows refresh the rows, the markers and the
// finder. Changes heard close together come out as one signal. When the connection
// is lost (the server restarted, the network dropped) it says so and tries again,
// waiting longer each time up to a bound; when it is back it says so too, and since
// changes made meanwhile were not heard, whoever listens reloads what it shows then.
// The attempts run on a thread of their own: a server that does not answer never
// holds up the windows.
class ServerChangeListener : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int gatherMs = 100;       // how long to gather changes before telling them
        int firstRetryMs = 1000;  // the first wait before connecting again
        int longestRetryMs = 30000;
    };

    // Connects and listens at once; raises DatabaseError when it cannot.
    explicit ServerChangeListener(const QString& conninfo, QObject* parent = nullptr);
    ServerChangeListener(const QString& conninfo, Timing timing, QObject* parent = nullptr);
    ~ServerChangeListener() override;

    // The changes made through the program's own connection (its backend process) are
    // not reported: it already shows them. After a reconnection of that connection,
    // give its new process.
    void ignoreBackend(int pid) { ignoredPid = pid; }
    bool isConnected() const;
    // The wait before the next attempt while disconnected.
    int nextRetryMs() const { return retryMs; }
    // The listener's own server process (for tests and diagnostics); 0 when disconnected.
    int backendPid() const;

signals:
    void rowsChanged(const QList<ChangedServerRows>& changes);
    // The connection was lost: changes are not heard until connectionRestored.
    void connectionLost(const QString& message);
    void connectionRestored();

private:
    void adopt(std::unique_ptr<PgConnection> fresh);
    void readNotifications();
    void loseConnection(const QString& message);
    void retry();
    void attemptDone();
    void tell();

    QString conninfo;
    Timing timing;
    std::unique_ptr<PgConnection> connection;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer* gatherTimer = nullptr;
    QTimer* retryTimer = nullptr;
    // The attempt under way and the connection it made (nothing when it failed).
    std::unique_ptr<QThread> attempt;
    std::unique_ptr<PgConnection> attempted;
    ServerChangeBatch pending;
    int ignoredPid = 0;
    int retryMs = 0;
};
