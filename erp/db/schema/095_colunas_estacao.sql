-- Company parameters the weighing screen reads at set-up: whether the company
-- is enabled for the European Union market, and the hour a transaction day
-- starts. Added only when the tables do not have them yet.
ALTER TABLE terva_pec.parametros ADD COLUMN IF NOT EXISTS habilitado_ue numeric(1) DEFAULT 0;
ALTER TABLE terva_pcp.parametros ADD COLUMN IF NOT EXISTS hora_transacao varchar(5);
