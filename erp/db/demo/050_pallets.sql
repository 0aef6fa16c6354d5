-- Pallets read as one load.
--   pallet 'P'   P1  five boxes of Picanha, read box by box in "Leitor"
--   rail pallet  P4  three Traseiro boxes (10, 20 and 30 kg) of the rail line,
--                weighed as one load in "Leitor e Balança"
--   grouped "OP" OP00000000100003001 (Retalho Bovino of production table 1)
--   grouped "RP" RP00000000200003001 (Retalho Bovino of reception 2: three
--                boxes of 15.25, 16.4 and 14.8 kg), read at order 6
-- Traseiro belongs to the rail line: a pallet of its boxes is a rail pallet.
INSERT INTO terva_ven.linha (sequencial_linha, descricao, origem) VALUES (3, 'Bovinos - Tendal', 'T');
UPDATE terva_ven.produto SET sequencial_linha = 3 WHERE sequencial_produto = 101;

INSERT INTO terva_pcp.pallet (id_pallet, codigo_empresa, desmontar_automatico, data_montagem) VALUES
  (4, 1, 0, current_date - 1 + time '17:30');

INSERT INTO terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tara_total, tara_caixa,
    tara_embalagem, tipo_embalagem, data_producao, data_abate, data_validade, data_etiqueta, data_impressa, codigo_almoxarifado,
    id_endereco_almoxarifado, codigo_sif, tipo_movimento, especie_movimento, origem, liberado, cancelado, expedido,
    bloqueado, reimpressao, producao, reprocessamento, desossa, quarteio, segunda_via, id_pallet, id_parametro_lote,
    id_linha_producao, nome_terminal, usuario_criacao, data_montagem_pallet)
SELECT c.id, c.numero, 101, c.peso, 1, 1.200, 0, 0, 1, current_date - 1, current_date - 1, current_date + 14,
       current_date - 1 + time '15:00', current_date - 1, 10, 103, '1234', 100, 'ENP', 'P', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
       4, 1, 1, 'CAMARA-01', 'TERVA', current_date - 1 + time '17:30'
  FROM (VALUES (261, '00000601', 10.000), (262, '00000602', 20.000), (263, '00000603', 30.000)) AS c(id, numero, peso);
INSERT INTO terva_ven.conta_corrente_produto (sequencial_conta_corrente, id_lote_entrada, sequencial_produto, codigo_almoxarifado,
    codigo_tipo_movimentacao, especie, operacao, quantidade, quantidade2, data_saldo, data_digitacao, documento, historico,
    usuario, origem)
SELECT l.id_lote_entrada, l.id_lote_entrada, l.sequencial_produto, l.codigo_almoxarifado, l.tipo_movimento, l.especie_movimento,
       'E', l.peso, 1, l.data_producao, l.data_etiqueta, l.numero_caixa, 'CAIXA ' || l.numero_caixa, 'TERVA', 'PCP'
  FROM terva_pcp.lote_entrada l WHERE l.id_pallet = 4;

-- A supplier's reception of Retalho Bovino, for order 6 of table 1: its
-- grouped label names the boxes of its items.
INSERT INTO terva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, data_recepcao, tipo_recepcao, id_destino_abate,
    certificado_sanitario, tipo_certificado, numero_nota) VALUES
  (2, 1, current_date - 1 + time '10:15', 'N', 1, 'CSN-2026-0457', 'GTA', '000131');
CREATE TEMPORARY TABLE demo_recepcao_retalho ON COMMIT DROP AS
SELECT * FROM (VALUES (5, 271, '00000701', 15.250), (6, 272, '00000702', 16.400), (7, 273, '00000703', 14.800))
    AS c(item, id, numero, peso);
INSERT INTO terva_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, numero_caixa,
    peso, peso_bruto, tara_caixa, tara_embalagem, tara_total, quantidade, data_producao, data_abate, data_validade, codigo_almoxarifado,
    numero_lote, sif, forma_entrada, nome_terminal, usuario, numero_nota_entrada, etiqueta_fornecedor)
SELECT c.item, 2, 301, c.numero, c.peso, c.peso + 0.67, 0.65, 0.02, 0.67, 1, current_date - 3, current_date - 4, current_date + 26,
       10, '0457', '4321', 'L', 'RECEPCAO-01', 'TERVA', '000131', '7891299' || lpad(c.item::text, 5, '0')
  FROM demo_recepcao_retalho c;
INSERT INTO terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tara_total, tara_caixa,
    tara_embalagem, tipo_embalagem, data_producao, data_validade, data_etiqueta, data_impressa, codigo_almoxarifado,
    id_endereco_almoxarifado, codigo_sif, tipo_movimento, especie_movimento, origem, liberado, cancelado, expedido, bloqueado,
    reimpressao, producao, reprocessamento, desossa, quarteio, segunda_via, id_item_recepcao_produto, id_parametro_lote,
    id_linha_producao, nome_terminal, usuario_criacao)
SELECT c.id, c.numero, 301, c.peso, 1, 0.670, 0.650, 0.020, 2, current_date - 3, current_date + 26,
       current_date - 1 + time '10:30', current_date - 1, 10, 103, '1234', 300, 'REC', 'R', 1, 0, 0, 0, 0, 1, 0, 1, 0, 0,
       c.item, 1, 1, 'RECEPCAO-01', 'TERVA'
  FROM demo_recepcao_retalho c;
INSERT INTO terva_ven.conta_corrente_produto (sequencial_conta_corrente, id_lote_entrada, sequencial_produto, codigo_almoxarifado,
    codigo_tipo_movimentacao, especie, operacao, quantidade, quantidade2, data_saldo, data_digitacao, documento, historico,
    usuario, origem)
SELECT l.id_lote_entrada, l.id_lote_entrada, l.sequencial_produto, l.codigo_almoxarifado, l.tipo_movimento, l.especie_movimento,
       'E', l.peso, 1, l.data_producao, l.data_etiqueta, l.numero_caixa, 'CAIXA ' || l.numero_caixa, 'TERVA', 'PCP'
  FROM terva_pcp.lote_entrada l WHERE l.id_lote_entrada BETWEEN 271 AND 273;
