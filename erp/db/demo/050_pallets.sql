-- Pallets read as one load.
--   pallet 'P'   P1  five boxes of Picanha, read box by box in "Leitor"
--   rail pallet  P4  three Traseiro boxes (10, 20 and 30 kg) of the rail line,
--                weighed as one load in "Leitor e Balança"
--   grouped "OP" OP00000000100003001 (Retalho Bovino of production table 1)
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
