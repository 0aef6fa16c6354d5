-- Session state of the host: what Oracle kept in package variables lives in
-- session settings here; rows that belong to one connection carry its
-- backend id and are only visible to it.

-- Current company (TERVA.PKG_TERVA). A session setting rolls back with the
-- transaction that made it, a package variable did not: the module sets it
-- through its client, which sets it again after every rollback it makes, so
-- it holds for the rest of the session.
CREATE FUNCTION terva.pkg_terva__set_empresa(p_empresa numeric) RETURNS void
LANGUAGE sql AS $$ SELECT set_config('terva.empresa', p_empresa::text, false) $$;

CREATE FUNCTION terva.pkg_terva__get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT nullif(current_setting('terva.empresa', true), '')::numeric $$;

-- The ERP's record restrictions per user: 1 forbids the operation. They are
-- session settings the host sets when it applies a user's profile.
CREATE FUNCTION terva.pkg_terva__get_no_insert() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('terva.no_insert', true), '')::numeric, 0) $$;
CREATE FUNCTION terva.pkg_terva__get_no_update() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('terva.no_update', true), '')::numeric, 0) $$;
CREATE FUNCTION terva.pkg_terva__get_no_delete() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('terva.no_delete', true), '')::numeric, 0) $$;

-- Date and number conventions of the ERP's sessions: day/month/year input.
CREATE FUNCTION terva.set_nls_parameters() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('datestyle', 'ISO, DMY', false) $$;

-- Session rows the host leaves for the module before DBSync.
CREATE TABLE terva.terva_session_dados (
  backend integer NOT NULL DEFAULT pg_backend_pid(),
  name varchar(100) NOT NULL,
  c_value varchar(4000),
  n_value numeric
);
CREATE INDEX terva_session_dados_backend ON terva.terva_session_dados (backend);
CREATE VIEW terva.terva_session WITH (security_invoker = true) AS
  SELECT name, c_value, n_value FROM terva.terva_session_dados WHERE backend = pg_backend_pid();
-- A simple view: inserts and deletes go through it, and the base table's
-- default fills the backend.

-- Keyed value lists for long IN clauses. A backend id recycled from a dead
-- connection may find old rows, but every user of a key clears it first.
CREATE TABLE terva.clausula_in_dados (
  backend integer NOT NULL DEFAULT pg_backend_pid(),
  chave integer NOT NULL,
  numero numeric,
  data timestamp,
  caracter varchar(4000)
);
CREATE INDEX clausula_in_dados_chave ON terva.clausula_in_dados (backend, chave);
CREATE VIEW terva.clausula_in WITH (security_invoker = true) AS
  SELECT chave, numero, data, caracter FROM terva.clausula_in_dados WHERE backend = pg_backend_pid();

-- A login reaches only its own connection's rows, also when it names the
-- tables underneath the views (the views run with the caller's rights so that
-- this holds through them as well).
ALTER TABLE terva.terva_session_dados ENABLE ROW LEVEL SECURITY;
CREATE POLICY terva_session_dados_conexao ON terva.terva_session_dados
  USING (backend = pg_backend_pid()) WITH CHECK (backend = pg_backend_pid());
ALTER TABLE terva.clausula_in_dados ENABLE ROW LEVEL SECURITY;
CREATE POLICY clausula_in_dados_conexao ON terva.clausula_in_dados
  USING (backend = pg_backend_pid()) WITH CHECK (backend = pg_backend_pid());
