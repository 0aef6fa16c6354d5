-- The line's switch for checking the origin of the raw material read against
-- the origins its production order allows.
ALTER TABLE terva_pcp.linha_producao ADD COLUMN ativar_validacao_procedencia numeric(1);
