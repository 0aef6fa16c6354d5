-- Raw-material return: two boxes of Traseiro that entered the deboning on
-- order 6 (line 1, which returns raw material); their unconsumed part can be
-- weighed back into new boxes. 00009901 weighed 30.000 kg, 00009902 12.500 kg.
-- Their ids stay below 1000, where the sequences start, as every demo row's.
INSERT INTO terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tara_total, tara_caixa,
    tara_embalagem, tipo_embalagem, data_producao, data_validade, data_etiqueta, data_impressa, codigo_almoxarifado,
    id_endereco_almoxarifado, codigo_sif, tipo_movimento, especie_movimento, origem, liberado, cancelado, data_cancelamento,
    usuario_cancelamento, expedido, bloqueado, reimpressao, producao, reprocessamento, desossa, quarteio, segunda_via,
    id_tabela_pcp, id_linha_producao, nome_terminal, usuario_criacao, id_idioma)
SELECT c.id, c.numero, 101, c.peso, 1, 0.670, 0.650, 0.020, 2, current_date - 2, current_date + 15,
       current_date - 2 + time '14:00', current_date - 2, 10, 103, '1234', 100, 'ENP', 'P', 1, 1,
       current_date + time '06:10', 'TERVA', 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 'DEMO-DESOSSA', 'TERVA', 1
  FROM (VALUES (991, '00009901', 30.000), (992, '00009902', 12.500)) AS c(id, numero, peso);
INSERT INTO terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, sequencial_produto, peso, data_movimento,
    forma_entrada, usuario, nome_terminal, id_parametro_lote, id_lote_entrada, etiqueta_rastreabilidade,
    tara_carretilha, tara_gancheira, tara_balancim, tara_carretilha_produto, tara_gancheira_produto, id_endereco_almoxarifado)
VALUES (991, 6, 1, 301, 30.000, current_date + time '06:10', 'L', 'TERVA', 'DEMO-DESOSSA', 1, 991, '00009901', 0, 0, 0, 0, 0, 101),
       (992, 6, 2, 301, 12.500, current_date + time '06:20', 'L', 'TERVA', 'DEMO-DESOSSA', 1, 992, '00009902', 0, 0, 0, 0, 0, 101);
