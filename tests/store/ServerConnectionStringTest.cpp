// Connection strings that name a PostgreSQL server: told apart from files, turned into
// libpq's form, and never kept with a password.
#include "store/ConnectionString.h"

#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

namespace {

struct ServerCase {
    const char* given;
    bool server;
    const char* conninfo; // libpq's form, for a server
    bool password;
    const char* kept; // as the settings may keep it
};

const ServerCase cases[] = {
    {"Provider=SQLite;Data Source=/datos/HIDROVAL.sqlite;", false, "", false, "Provider=SQLite;Data Source=/datos/HIDROVAL.sqlite;"},
    {"postgresql://campo1@servidor:5433/hidroval?sslmode=require", true, "postgresql://campo1@servidor:5433/hidroval?sslmode=require",
     false, "postgresql://campo1@servidor:5433/hidroval?sslmode=require"},
    {"  POSTGRES://campo1@servidor/hidroval ", true, "POSTGRES://campo1@servidor/hidroval", false,
     "  POSTGRES://campo1@servidor/hidroval "},
    {"postgresql://campo1:secreto@servidor/hidroval", true, "postgresql://campo1:secreto@servidor/hidroval", true,
     "postgresql://campo1@servidor/hidroval"},
    {"postgresql://campo1@servidor/hidroval?password=secreto&sslmode=require", true,
     "postgresql://campo1@servidor/hidroval?password=secreto&sslmode=require", true,
     "postgresql://campo1@servidor/hidroval?sslmode=require"},
    {"postgresql://campo1@servidor/hidroval?sslmode=require&password=secreto", true,
     "postgresql://campo1@servidor/hidroval?sslmode=require&password=secreto", true,
     "postgresql://campo1@servidor/hidroval?sslmode=require"},
    {"Provider=PostgreSQL;Host=servidor;Port=5433;Database=hidroval;User=campo1;SSLMode=require;", true,
     "host='servidor' port='5433' dbname='hidroval' user='campo1' sslmode='require'", false,
     "Provider=PostgreSQL;Host=servidor;Port=5433;Database=hidroval;User=campo1;SSLMode=require;"},
    // A value with a quote or a backslash stays one value for libpq.
    {"Provider=postgresql;Database=\"it's\\x\";Service=equipo;", true, "dbname='it\\'s\\\\x' service='equipo'", false,
     "Provider=postgresql;Database=\"it's\\x\";Service=equipo;"},
    {"Provider=PostgreSQL;Host=servidor;User=campo1;Password=secreto;", true, "host='servidor' user='campo1'", true,
     "Provider=PostgreSQL;Host=servidor;User=campo1;"},
};

} // namespace

TEST(ServerConnectionStringTest, ServersAreToldApartTurnedIntoLibpqFormAndKeptWithoutPasswords)
{
    for (const ServerCase& c : cases) {
        const QString given = QString::fromUtf8(c.given);
        SCOPED_TRACE(c.given);
        EXPECT_EQ(ConnectionString::isServer(given), c.server);
        if (c.server) {
            EXPECT_EQ(ConnectionString::serverConninfo(given), QString::fromUtf8(c.conninfo));
        }
        EXPECT_EQ(ConnectionString::hasPassword(given), c.password);
        EXPECT_EQ(ConnectionString::withoutPassword(given), QString::fromUtf8(c.kept));
        EXPECT_FALSE(ConnectionString::hasPassword(ConnectionString::withoutPassword(given)));
    }
}
