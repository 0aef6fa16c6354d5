-- The weighing screen's grid reads an order's weighings newest number first:
-- walked backwards along this index they come in order, with no sort of
-- thousands of rows at every refresh.
CREATE INDEX ix_pesagem_desossa_ordem_numero ON terva_pec.pesagem_desossa (id_ordem_producao, numero);
