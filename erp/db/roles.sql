-- Cluster-wide roles of the host. Applied at every start; safe to repeat.
-- Names and passwords come from the environment (scripts/env.sh) through psql
-- variables, never through a command line, and are quoted where they meet SQL.
--
--   terva_owner  cannot log in; owns the schemas and every object, the
--                migrations run as it
--   terva_user   the station role: what the weighing station reads, writes
--                and calls, nothing more (erp/db/schema/099_direitos.sql)
--   terva_admin  the administration role: label layouts, user permissions and
--                the operator texts of errors, on top of the station's rights
--
-- A plant gives its ERP users terva_user; only the people who maintain
-- layouts and permissions get terva_admin as well.
\getenv db_user DEBONING_DB_USER
\getenv db_password DEBONING_DB_PASSWORD
\getenv supervisor_user DEBONING_SUPERVISOR_USER
\getenv supervisor_password DEBONING_SUPERVISOR_PASSWORD

SELECT format('CREATE ROLE %I NOLOGIN', r) FROM unnest(array['terva_owner', 'terva_user', 'terva_admin']) r
 WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = r) \gexec
ALTER ROLE terva_owner NOLOGIN;
GRANT terva_user TO terva_admin;

SELECT format('CREATE ROLE %I LOGIN', u) FROM unnest(array[:'db_user', :'supervisor_user']) u
 WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = u) \gexec
-- Logins of clusters set up before the owner role existed could create
-- databases and owned everything; they keep only their login now.
ALTER ROLE :"db_user" LOGIN NOCREATEDB NOCREATEROLE PASSWORD :'db_password';
ALTER ROLE :"supervisor_user" LOGIN NOCREATEDB NOCREATEROLE PASSWORD :'supervisor_password';
GRANT terva_user TO :"db_user";
GRANT terva_user, terva_admin TO :"supervisor_user";
SELECT format('REVOKE terva_admin FROM %I', :'db_user')
 WHERE pg_has_role(:'db_user', 'terva_admin', 'MEMBER') \gexec
