// Who may do what on a server database: the group roles the administrator's script
// makes, what a reader and an editor are allowed, and the bookkeeping nobody writes
// by hand.
#include "tests/server/PreparedServer.h"

#include "store/ServerRowWrites.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh PreparedServer, which offers the owner's connection and connections as
// named users through as().
class ServerRights : public ::testing::Test {
protected:
    PreparedServer server;
};

// Passes only when the statement fails with SQLSTATE 42501, PostgreSQL's insufficient-privilege
// code, and with the program's own permission message; any other exception type is not caught and
// fails the test.
void ExpectRefused(const PgConnection& c, const QString& sql, const QVariantList& values = {})
{
    SCOPED_TRACE(sql.toStdString());
    try {
        c.exec(sql, values);
        // Reaching this line means the server accepted the statement.
        ADD_FAILURE() << "went through";
    } catch (const PgError& e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("42501"));
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("El servidor no le da permiso para esta operación"))) << e.what();
    }
}

TEST_F(ServerRights, AReaderBrowsesButChangesNothingAndIsToldSoFromTheStart)
{
    // The owner writes one sample so the reader has a row to see and to try to change; that insert
    // also writes the one history row counted below.
    const qint64 sample = ServerRowWrites(server.owner(), VersionedTable::Sample).insert({}).id;
    const std::unique_ptr<PgConnection> reader = server.as(QStringLiteral("consulta1"));
    EXPECT_FALSE(ServerDatabase::CanEdit(*reader));
    // The reason names the user and the group role to ask the administrator for.
    EXPECT_EQ(ServerDatabase::ReadOnlyReason(*reader),
              QStringLiteral("Solo lectura: el usuario «consulta1» puede consultar, hacer informes y exportar en esta base de "
                             "datos, pero no cambiar estaciones, muestreos ni líneas. Para editar, pida al administrador del "
                             "servidor el rol hidroval_editor."));
    // The reader can read the saved query and the change history.
    EXPECT_EQ(reader->scalar(QStringLiteral("SELECT count(*) FROM que_muestra")).toInt(), 1);
    EXPECT_EQ(reader->scalar(QStringLiteral("SELECT count(*) FROM tbl_cambios")).toInt(), 1);
    // An update, an insert and a delete, one per kind of write, are each refused.
    ExpectRefused(*reader, QStringLiteral("UPDATE tbl_muestra SET autor = 'x' WHERE id = $1"), {sample});
    ExpectRefused(*reader, QStringLiteral("INSERT INTO tbl_estaciones (codigo) VALUES ('x')"));
    ExpectRefused(*reader, QStringLiteral("DELETE FROM tbl_muestradat"));
}

// Three writes by the editor, an insert, an update and a line insert, must leave exactly three
// history rows, all naming campo2.
TEST_F(ServerRights, AnEditorsChangesAreRecordedUnderTheirOwnName)
{
    const std::unique_ptr<PgConnection> editor = server.as(QStringLiteral("campo2"));
    EXPECT_TRUE(ServerDatabase::CanEdit(*editor));
    EXPECT_TRUE(ServerDatabase::ReadOnlyReason(*editor).isEmpty());
    const ServerRowWrites samples(*editor, VersionedTable::Sample);
    const RowVersion sample = samples.insert({{QStringLiteral("Autor"), QStringLiteral("Ana")}});
    // 1 is the version the editor expects the row to have; a freshly inserted row is at version 1.
    samples.update(sample.id, 1, {{QStringLiteral("Autor"), QStringLiteral("Bea")}});
    ServerRowWrites(*editor, VersionedTable::Line).insert({{QStringLiteral("IDMuestra"), sample.id}});
    // string_agg over DISTINCT names gives a single name only if every history row was recorded
    // under it.
    EXPECT_EQ(server.owner().scalar(QStringLiteral("SELECT string_agg(DISTINCT usuario, ',') FROM tbl_cambios")).toString(),
              QStringLiteral("campo2"));
    EXPECT_EQ(server.owner().scalar(QStringLiteral("SELECT count(*) FROM tbl_cambios")).toInt(), 3);
    // Reference data and the history are not theirs to change.
    ExpectRefused(*editor, QStringLiteral("UPDATE tbl_taxones SET nombre = 'x'"));
    // Editors may not add to, rewrite or delete the history, nor change reference data.
    ExpectRefused(*editor, QStringLiteral("INSERT INTO tbl_cambios (tabla, operacion, idfila) VALUES ('tbl_muestra', 'D', 1)"));
    ExpectRefused(*editor, QStringLiteral("UPDATE tbl_cambios SET usuario = 'otro'"));
    ExpectRefused(*editor, QStringLiteral("DELETE FROM tbl_cambios"));
}

TEST_F(ServerRights, VersionsAndAuthorsAreTheServersWhateverAClientWrites)
{
    const std::unique_ptr<PgConnection> editor = server.as(QStringLiteral("campo2"));
    // The client asks for version 50, another author and an old date; the server replaces all
    // three.
    const qint64 id = editor
                          ->scalar(QStringLiteral("INSERT INTO tbl_estaciones (codigo, version, modificadopor, modificadoen) "
                                                  "VALUES ('E', 50, 'otro', '2001-01-01') RETURNING id"))
                          .toLongLong();
    // Formats version, author and whether the timestamp is within the last hour, for example "1
    // campo2 true".
    const auto stamp = [&] {
        const PgResult r = editor->exec(QStringLiteral("SELECT version, modificadopor, modificadoen > now() - interval '1 hour' "
                                                       "FROM tbl_estaciones WHERE id = $1"),
                                        {id});
        return QStringLiteral("%1 %2 %3").arg(r.value(0, 0).toString(), r.value(0, 1).toString(), r.value(0, 2).toString());
    };
    EXPECT_EQ(stamp(), QStringLiteral("1 campo2 true"));
    // Only the bookkeeping columns are sent, with no data change, so the version stays at 1 and
    // the author stays campo2.
    editor->exec(QStringLiteral("UPDATE tbl_estaciones SET version = 1, modificadopor = 'otro' WHERE id = $1"), {id});
    EXPECT_EQ(stamp(), QStringLiteral("1 campo2 true"));
    // A real change to nombre raises the version by one, from 1 to 2, although the client asked
    // for 40.
    editor->exec(QStringLiteral("UPDATE tbl_estaciones SET nombre = 'N', version = 40, modificadopor = 'otro' WHERE id = $1"), {id});
    EXPECT_EQ(stamp(), QStringLiteral("2 campo2 true"));
}

TEST_F(ServerRights, TheAdministratorsScriptRunsAgainWithoutHarm)
{
    // Rerunning the roles script on a server that already has the roles must not throw, and users
    // keep the rights they had.
    EXPECT_NO_THROW(server.owner().execScript(ServerDatabase::RolesScript()));
    EXPECT_TRUE(ServerDatabase::CanEdit(*server.as(QStringLiteral("campo1"))));
    EXPECT_FALSE(ServerDatabase::CanEdit(*server.as(QStringLiteral("consulta1"))));
}

} // namespace
