-- Who may do what on a HIDROVAL database of a PostgreSQL server: run once by the
-- administrator (or the database's owner) after "hidroval-cli init-db", and again
-- after adding tables. Two group roles, shared by every database of the server:
--   hidroval_editor  browses, reports, exports and edits stations, samples and lines;
--   hidroval_lector  browses, reports and exports, and changes nothing.
-- Each person gets a login role of their own in one of them, for example:
--   CREATE ROLE campo2 LOGIN PASSWORD 'secreta' IN ROLE hidroval_editor;
--   CREATE ROLE consulta1 LOGIN PASSWORD 'secreta' IN ROLE hidroval_lector;
-- The change history names each person by their login role. Nobody but the owner
-- writes the history: the server's triggers do.

DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'hidroval_lector') THEN
    CREATE ROLE hidroval_lector NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'hidroval_editor') THEN
    CREATE ROLE hidroval_editor NOLOGIN;
  END IF;
EXCEPTION WHEN duplicate_object OR unique_violation THEN
  NULL; -- made at the same moment by another session
END
$$;

GRANT SELECT ON ALL TABLES IN SCHEMA public TO hidroval_lector, hidroval_editor;
GRANT INSERT, UPDATE, DELETE ON tbl_estaciones, tbl_muestra, tbl_muestradat, tbl_metadatospublicacion, tbl_graficosresultado TO hidroval_editor;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO hidroval_editor;
