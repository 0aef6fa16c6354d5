-- Cluster-wide roles of the host. Applied at every start; safe to repeat.
-- The @...@ markers are replaced with the deployment settings of scripts/env.sh.
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'terva_user') THEN
    CREATE ROLE terva_user NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '@DB_USER@') THEN
    CREATE ROLE "@DB_USER@" LOGIN CREATEDB;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '@SUPERVISOR_USER@') THEN
    CREATE ROLE "@SUPERVISOR_USER@" LOGIN;
  END IF;
END
$$;
ALTER ROLE "@DB_USER@" PASSWORD '@DB_PASSWORD@';
ALTER ROLE "@SUPERVISOR_USER@" PASSWORD '@SUPERVISOR_PASSWORD@';
GRANT terva_user TO "@DB_USER@";
GRANT terva_user TO "@SUPERVISOR_USER@";
