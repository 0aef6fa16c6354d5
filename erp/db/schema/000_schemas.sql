-- The host's schemas, one per ERP area, and Oracle's one-row table.
CREATE SCHEMA IF NOT EXISTS terva;
CREATE SCHEMA IF NOT EXISTS terva_pcp;
CREATE SCHEMA IF NOT EXISTS terva_pec;
CREATE SCHEMA IF NOT EXISTS terva_ven;
CREATE SCHEMA IF NOT EXISTS terva_mat;
CREATE SCHEMA IF NOT EXISTS terva_fis;
CREATE SCHEMA IF NOT EXISTS terva_rh;

GRANT USAGE ON SCHEMA terva, terva_pcp, terva_pec, terva_ven, terva_mat, terva_fis, terva_rh TO terva_user;
ALTER DEFAULT PRIVILEGES GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO terva_user;
ALTER DEFAULT PRIVILEGES GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO terva_user;

CREATE VIEW terva.dual AS SELECT 'X'::varchar(1) AS dummy;
