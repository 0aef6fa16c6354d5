-- Carcass-quarter labels. The slaughter floor prints a label for every
-- quarter it cuts (imprimir_etq_quarteio = 1): in "Leitor e Balança" the
-- station reads the quarter itself, checks it against its slaughter record
-- and weighs it; a product quartered automatically (Traseiro Bovino, order 15
-- of the rail table 6, "Quarteio em Tendal") becomes a quarter box in stock
-- with that weighing, and the record's flag of the quarter is set.
--
-- Quarter labels to read ('R' + slaughter record in 13 digits + side 1/2 or
-- A/B + piece 1 traseiro, 2 ponta de agulha, 3 dianteiro):
--   R000000000052111 .. R000000000054021  traseiros of records 521-540, not yet
--                                          deboned (records 501-520 were
--                                          quartered at the chamber: refused)
UPDATE terva.config_terva SET imprimir_etq_quarteio = 1;
-- The rail table's order takes the day's traseiros: 3 000 kg of them.
UPDATE terva_pcp.ordem_producao SET quantidade = 3000 WHERE id_ordem_producao = 15;
UPDATE terva_pcp.item_tabela_pcp SET quantidade_produzir = 3000 WHERE id_item_tabela_pcp = 15;
