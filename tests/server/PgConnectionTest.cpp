// The program's connection to a PostgreSQL server: values travel bound and come back as
// they went, transactions nest, COPY keeps every byte, notifications arrive after
// commit, and each way of failing to connect says what to do.
#include "store/PgConnection.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QThread>

#include <cmath>
#include <limits>

namespace {

// One value to bind and read back: type names the SQL type, and its first word picks the table
// column "v_<word>".
struct ValueCase {
    const char* type;
    QVariant value;
};

} // namespace

TEST(PgConnectionTest, ValuesComeBackAsTheyWentWhateverTheirText)
{
    TestServerDatabase server;
    PgConnection& c = server.connection();
    // The explicit length of 9 keeps the leading zero byte, which would otherwise end the literal
    // at once, so NUL, high bytes, a backslash, a quote and control characters all travel as
    // bytea.
    const QByteArray bytes("\x00\x01\xff\\x00'\t\n", 9);
    // A null QString or null QByteArray stands for SQL NULL, while QByteArray("", 0) is empty but
    // not null; the smallint is given as qlonglong and must still compare equal on its way back.
    const ValueCase cases[] = {
        {"bigint", QVariant(qlonglong(std::numeric_limits<qint64>::max()))},
        {"bigint", QVariant(qlonglong(-1))},
        {"double precision", QVariant(0.1 + 0.2)},
        {"double precision", QVariant(-1e-300)},
        {"double precision", QVariant(std::numeric_limits<double>::infinity())},
        {"boolean", QVariant(true)},
        {"boolean", QVariant(false)},
        {"text", QVariant(QStringLiteral("Río Ñuñoa «Páramo» 'x'); DROP TABLE t; --"))},
        {"text", QVariant(QStringLiteral("tab\tnewline\nbackslash\\"))},
        {"text", QVariant(QString())},
        {"bytea", QVariant(bytes)},
        {"bytea", QVariant(QByteArray("", 0))},
        {"bytea", QVariant(QByteArray())},
        {"date", QVariant(QDate(2019, 2, 15))},
        {"smallint", QVariant(qlonglong(3))},
    };
    // The serial id orders rows, so the row COPY appends can be found again as the one with the
    // highest id.
    c.exec(QStringLiteral("CREATE TABLE t (id serial, v_bigint bigint, v_double double precision, v_boolean boolean, "
                          "v_text text, v_bytea bytea, v_date date, v_smallint smallint)"));
    for (const ValueCase& v : cases) {
        SCOPED_TRACE(v.type);
        // Example: "double precision" gives section "double" and so column "v_double"; "bigint"
        // gives "v_bigint".
        const QString column = QStringLiteral("v_") + QString::fromLatin1(v.type).section(QLatin1Char(' '), 0, 0);
        // The value is bound as $1 and never spliced into the SQL; %1 is only the column name, and
        // RETURNING reads the stored value back in the same statement.
        const QVariant back = c.scalar(QStringLiteral("INSERT INTO t (%1) VALUES ($1) RETURNING %1").arg(column), {v.value});
        // A null text or null bytes are NULL, as the embedded store's driver takes them.
        const bool null = (v.value.typeId() == QMetaType::QString && v.value.toString().isNull())
            || (v.value.typeId() == QMetaType::QByteArray && v.value.toByteArray().isNull());
        // For NULL cases the result must be an invalid QVariant rather than equal to the (null)
        // input.
        if (null)
            EXPECT_FALSE(back.isValid());
        else
            EXPECT_EQ(back, v.value);
        // Through COPY as well.
        c.copyRows(QStringLiteral("t"), {column}, {{v.value}});
        // copyRows appended one row holding only this column, and the serial makes it the highest
        // id.
        const QVariant copied = c.scalar(QStringLiteral("SELECT %1 FROM t ORDER BY id DESC LIMIT 1").arg(column));
        if (null)
            EXPECT_FALSE(copied.isValid());
        else
            EXPECT_EQ(copied, v.value);
    }
    // A NaN is not equal to itself: checked apart.
    EXPECT_TRUE(std::isnan(c.scalar(QStringLiteral("SELECT $1::double precision"), {QVariant(std::nan(""))}).toDouble()));
    // An invalid QVariant bound as a parameter reaches the server as NULL and comes back invalid.
    EXPECT_FALSE(c.scalar(QStringLiteral("SELECT $1::text"), {QVariant()}).isValid());
    // Each of the 15 cases adds one row by INSERT and one by COPY, so 30 rows; the NaN and NULL
    // selects add none.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM t")).toLongLong(), 2 * qint64(std::size(cases)));
}

TEST(PgConnectionTest, TransactionsNestAsSavepoints)
{
    TestServerDatabase server;
    PgConnection& c = server.connection();
    c.exec(QStringLiteral("CREATE TABLE t (v int)"));
    {
        PgTransaction outer(c);
        c.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        {
            // Dropped without commit, an inner transaction undoes only its own insert of 2; the
            // outer one goes on.
            PgTransaction inner(c);
            c.exec(QStringLiteral("INSERT INTO t VALUES (2)"));
        } // rolled back alone
        {
            PgTransaction inner(c);
            c.exec(QStringLiteral("INSERT INTO t VALUES (3)"));
            inner.commit();
        }
        // A failed statement inside a savepoint does not spoil the outer transaction.
        {
            PgTransaction inner(c);
            // When this inner transaction is dropped it rolls back past the failure, which is what
            // lets outer.commit() below succeed.
            EXPECT_THROW(c.exec(QStringLiteral("INSERT INTO nowhere VALUES (1)")), PgError);
        }
        outer.commit();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT string_agg(v::text, ',' ORDER BY v) FROM t")).toString(), QStringLiteral("1,3"));
    // Once the outer transaction commits, no level stays open.
    EXPECT_EQ(c.transactionDepth(), 0);
    {
        // A top-level transaction dropped without commit rolls back, so the count stays at the two
        // rows 1 and 3.
        PgTransaction dropped(c);
        c.exec(QStringLiteral("INSERT INTO t VALUES (4)"));
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM t")).toLongLong(), 2);
}

TEST(PgConnectionTest, ServerErrorsCarryTheirStateAndText)
{
    TestServerDatabase server;
    PgConnection& c = server.connection();
    c.exec(QStringLiteral("CREATE TABLE t (id int PRIMARY KEY)"));
    c.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    try {
        // The duplicate key goes as a bound parameter; the server's error still arrives as
        // PgError.
        c.exec(QStringLiteral("INSERT INTO t VALUES ($1)"), {1});
        FAIL() << "a duplicate key was accepted";
    } catch (const PgError& e) {
        // 23505 is PostgreSQL's unique_violation state.
        EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("duplicate key"))) << e.message().toStdString();
    }
    // A name given as a table is refused before it reaches the server.
    EXPECT_THROW(c.copyRows(QStringLiteral("t; DROP TABLE t"), {QStringLiteral("id")}, {}), DatabaseError);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM t")).toLongLong(), 1);
}

TEST(PgConnectionTest, NotificationsArriveAfterCommitAndNotAfterRollback)
{
    TestServerDatabase server;
    // Listener and sender are separate sessions, so the sender's backend pid can be checked
    // against what arrives.
    PgConnection listener(server.uri());
    PgConnection other(server.uri());
    listener.listen(QStringLiteral("canal"));
    // Polls up to 50 times, 20 ms apart (about one second), stopping as soon as count
    // notifications have been taken.
    auto waitFor = [&](size_t count) {
        std::vector<PgConnection::Notification> got;
        for (int i = 0; i < 50 && got.size() < count; ++i) {
            for (auto& n : listener.takeNotifications())
                got.push_back(n);
            if (got.size() < count)
                QThread::msleep(20);
        }
        return got;
    };
    {
        PgTransaction t(other);
        other.exec(QStringLiteral("SELECT pg_notify('canal', 'uno')"));
        // While the sender's transaction is open, nothing has been delivered yet.
        EXPECT_TRUE(listener.takeNotifications().empty());
        t.commit();
    }
    const auto got = waitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].channel, QStringLiteral("canal"));
    EXPECT_EQ(got[0].payload, QStringLiteral("uno"));
    EXPECT_EQ(got[0].senderPid, other.backendPid());
    {
        PgTransaction t(other);
        other.exec(QStringLiteral("SELECT pg_notify('canal', 'dos')"));
    }
    // t is dropped without commit, so 'dos' is discarded; the wait gives a delivered notice time
    // to show up.
    QThread::msleep(100);
    EXPECT_TRUE(listener.takeNotifications().empty());
}

TEST(PgConnectionTest, EachFailureToConnectSaysWhatToDo)
{
    struct Case {
        QString uri;
        const char* says;
    };
    const QString host = TestServer::host();
    // Cases: a database that does not exist, a user that does not exist, a host path with "/vacio"
    // added, and a URI whose bracket never closes.
    const Case cases[] = {
        {QStringLiteral("postgresql://postgres@/no_existe?host=%1").arg(host), "no existe en el servidor"},
        {QStringLiteral("postgresql://nadie@/postgres?host=%1").arg(host), "El usuario indicado no existe"},
        {QStringLiteral("postgresql://postgres@/postgres?host=%1/vacio").arg(host), "Compruebe que está en marcha"},
        {QStringLiteral("postgresql://postgres@[::1"), "no es válida"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri.toStdString());
        try {
            // Constructing the connection connects, and it throws DatabaseError on failure;
            // reaching the next line means it connected.
            PgConnection connection(c.uri);
            ADD_FAILURE() << "connected";
        } catch (const DatabaseError& e) {
            // The expected text is accented Spanish, so it is decoded as UTF-8 before the
            // substring check.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
        }
    }
}
