-- The host's schemas, one per ERP area, and Oracle's one-row table.
CREATE SCHEMA IF NOT EXISTS terva;
CREATE SCHEMA IF NOT EXISTS terva_pcp;
CREATE SCHEMA IF NOT EXISTS terva_pec;
CREATE SCHEMA IF NOT EXISTS terva_ven;
CREATE SCHEMA IF NOT EXISTS terva_mat;
CREATE SCHEMA IF NOT EXISTS terva_fis;
CREATE SCHEMA IF NOT EXISTS terva_rh;

-- Rights are given in one place, 099_direitos.sql, loaded after every other
-- file. Until then nobody but the owner may run a routine.
ALTER DEFAULT PRIVILEGES REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

CREATE VIEW terva.dual AS SELECT 'X'::varchar(1) AS dummy;

-- Which schema files this database was built with, so that a station can be
-- told whether its database is at the module's version. The loader adds a
-- row in the same transaction as each file.
CREATE TABLE IF NOT EXISTS terva.esquema_aplicado (
  arquivo varchar(100) NOT NULL,
  aplicado_em timestamp NOT NULL DEFAULT clock_timestamp(),
  CONSTRAINT pk_esquema_aplicado PRIMARY KEY (arquivo)
);
