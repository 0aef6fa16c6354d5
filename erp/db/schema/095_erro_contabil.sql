-- The columns of an accounting inconsistency that the error dialog lists and
-- prints beside the date, kind and description: the company, the key of the
-- refused movement and its document.
ALTER TABLE terva_fis.inconsistencia_contabilizacao
  ADD COLUMN IF NOT EXISTS codigo_empresa numeric(6) DEFAULT terva.pkg_terva__get_empresa(),
  ADD COLUMN IF NOT EXISTS chave varchar(100),
  ADD COLUMN IF NOT EXISTS documento varchar(100);
