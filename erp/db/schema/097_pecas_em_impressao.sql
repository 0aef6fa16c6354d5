-- A recording prepared and at its printer holds pieces that no other session
-- sees yet; the order's totals count them from the print journal, so the
-- remaining pieces a station decides under the order's lock never count a
-- piece twice. The journal row tells the order and the weight of its pieces;
-- its pieces are at the printer while none of them is visible, and such a row
-- is either still prepared or was written (or marked) within the last minute.
ALTER TABLE terva_pec.diario_impressao ADD COLUMN id_ordem_producao numeric(15);
ALTER TABLE terva_pec.diario_impressao ADD COLUMN peso numeric(15, 3);
CREATE INDEX ix_diario_impressao_ordem ON terva_pec.diario_impressao (id_ordem_producao, data_passo);
