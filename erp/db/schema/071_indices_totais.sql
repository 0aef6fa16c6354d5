-- The weighing screen's totals sum every weighing of each order of a table
-- and of a production day at every refresh: the weights ride along in the
-- order index, so the sums read the index alone.
CREATE INDEX ix_pesagem_desossa_ordem_peso ON terva_pec.pesagem_desossa (id_ordem_producao) INCLUDE (peso);
-- The day block finds the production tables of a day across every line.
CREATE INDEX ix_tabela_pcp_data_origem ON terva_pcp.tabela_pcp (data_programacao, origem);
