-- A weighing number names one weighing of its order: two stations that both
-- read the same maximum must not both write it. The rule's index also serves
-- the weighing grid (newest number first), so the two plain indexes on the
-- same columns go.
DROP INDEX terva_pec.ix_pesagem_desossa_ordem_numero;
DROP INDEX terva_pec.ix_pesagem_desossa_ordem;
ALTER TABLE terva_pec.pesagem_desossa
  ADD CONSTRAINT uk_pesagem_desossa_ordem_numero UNIQUE (id_ordem_producao, numero);
