-- The demo plant's day: slaughter of yesterday, raw material in stock with a
-- label of every kind the station reads, and the production tables and orders
-- of today (current_date at load time).
--
-- Labels to try at the station (line 1 or 2):
--   box            00000101 .. 00000112   Contra-filé (12 digits: 2002 + box number)
--   quarter 'R'    R0000000000501 + side (1/2 or A/B) + piece (1 traseiro, 3 dianteiro), e.g. R000000000050111
--                  R0000000000521.. R0000000000540: carcasses without quarter box (automatic quartering)
--   hook rack 'G'  G1  (four traseiros of carcasses 511 and 512)
--   pallet 'P'     P1  (five boxes of Picanha), P2 (rail pallet of six traseiros)
--   grouped "OP"   OP00000000100003001  (Retalho Bovino of production table 1)
--   grouped "RP"   RP00000000100002010  (Acém of reception 1)
--   refused        00000501 blocked, 00000502 expired, 00000503 cancelled

-- Slaughter lots and records (yesterday)
INSERT INTO terva_pec.lote_abate (id_lote_abate, numero_lote, sequencia, id_destino_abate, data_abate, codigo_empresa, quantidade_animais) VALUES
  (1, '0001', 1, 1, current_date - 1, 1, 30),
  (2, '0002', 2, 2, current_date - 1, 1, 10);
INSERT INTO terva_pec.dia (id_dia, numero_dia, id_lote_abate) VALUES (1, 1, 1), (2, 1, 2);
INSERT INTO terva_pec.registro_abate (id_registro_abate, id_lote_abate, sequencia, dia, numero_brinco, data_abate, id_carcaca_pesagem,
    id_especie_gado, id_tipificacao_gado, id_qualidade_carcaca, id_idade, id_procedencia, procedencia_final, procedencia_final_b,
    resultado_classificacao, classificacao_chile_a, classificacao_chile_b, peso_banda_a, peso_banda_b,
    a1, a2, a3, b1, b2, b3, imprimiu, segunda_via)
SELECT r, CASE WHEN r <= 530 THEN 1 ELSE 2 END, r - 500, 1, 'BR' || lpad((r * 7919 % 100000)::text, 6, '0'),
       current_date - 1 + time '07:00' + (r - 500) * interval '2 minutes', 9000 + r,
       1, 1 + r % 3, 1, 1 + r % 2, 1, 1, 1, 'AA', 'V', 'V',
       round((118 + (r * 37 % 230) / 10.0)::numeric, 1), round((117 + (r * 53 % 230) / 10.0)::numeric, 1),
       0, 0, 0, 0, 0, 0, 1, 0
  FROM generate_series(501, 540) r;
INSERT INTO terva_pec.historico_anomalia (id_historico_anomalia, id_registro_abate, banda, motivo_desclassificacao) VALUES
  (1, 531, 1, 'HEMATOMA'), (2, 533, 2, 'CONTUSAO');
INSERT INTO terva_pec.historico_abertura_camara (id_historico_abertura_camara, id_camara, data_abertura_camara, data_fechamento_camara, maturacao) VALUES
  (1, 1, current_date - 1 + time '10:00', current_date + time '04:00', 0);
INSERT INTO terva_pec.historico_abertura_camara_item (id_historico_abertura_camara_item, id_historico_abertura_camara, id_registro_abate, banda)
SELECT 100 + (r - 500) * 2 + b - 2, 1, r, b FROM generate_series(501, 540) r, generate_series(1, 2) b;

-- Hook racks and pallets
INSERT INTO terva_pcp.gancheira (id_gancheira, codigo_empresa, sequencial_produto, data_criacao, usuario_criacao, peso_bruto, tara_total, peso_liquido)
VALUES (1, 1, 101, current_date - 1 + time '18:00', 'TERVA', 262.400, 1.200, 261.200);
INSERT INTO terva_pcp.pallet (id_pallet, codigo_empresa, desmontar_automatico, data_montagem) VALUES
  (1, 1, 1, current_date - 1 + time '16:00'),
  (2, 1, 1, current_date - 1 + time '17:00');

-- Quarter boxes: traseiros (piece 1) of carcasses 501-520 and dianteiros
-- (piece 3) of 501-510, both sides; box number = the quarter label.
CREATE TEMPORARY TABLE demo_quarto ON COMMIT DROP AS
SELECT row_number() OVER (ORDER BY r, t, b) AS n, r, b, t
  FROM generate_series(501, 520) r, generate_series(1, 2) b, (VALUES (1), (3)) AS tp(t)
 WHERE t = 1 OR r <= 510;

INSERT INTO terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tara_total, tara_caixa,
    tara_embalagem, tipo_embalagem, data_producao, data_abate, data_validade, data_etiqueta, data_impressa, codigo_almoxarifado,
    id_endereco_almoxarifado, id_camara, codigo_sif, tipo_movimento, especie_movimento, origem, liberado, cancelado, expedido,
    bloqueado, reimpressao, producao, reprocessamento, desossa, quarteio, segunda_via, id_gancheira, id_pallet, id_parametro_lote,
    nome_terminal, usuario_criacao, sexo)
SELECT 100 + q.n, 'R' || lpad(q.r::text, 13, '0') || q.b || q.t, CASE q.t WHEN 1 THEN 101 ELSE 102 END,
       CASE q.t WHEN 1 THEN 58 ELSE 50 END + (q.r * 31 + q.b * 17) % 90 / 10.0, 1, 1.200, 0, 0, 1,
       current_date - 1, current_date - 1, current_date + 14, current_date - 1 + time '15:00', current_date - 1, 10,
       103, 1, '1234', 110, 'ENQ', 'Q', 1, 0, 0, 0, 0, 0, 0, 0, 1, 0,
       CASE WHEN q.t = 1 AND q.r IN (511, 512) THEN 1 END,
       CASE WHEN q.t = 1 AND q.r IN (513, 514, 515) THEN 2 END, 1, 'CAMARA-01', 'TERVA', 'M'
  FROM demo_quarto q;
INSERT INTO terva_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda, tipo_peca, sequencial_produto, peso, tara,
    codigo_almoxarifado, id_endereco_almoxarifado, id_carcaca_pesagem, data_movimentacao, usuario_criacao, forma_pesagem, origem,
    nome_terminal)
SELECT 100 + q.n, 100 + q.n, q.r, q.b, q.t, CASE q.t WHEN 1 THEN 101 ELSE 102 END,
       CASE q.t WHEN 1 THEN 58 ELSE 50 END + (q.r * 31 + q.b * 17) % 90 / 10.0, -1.200, 10, 103, 9000 + q.r,
       current_date - 1 + time '15:00', 'TERVA', 'Q', 'A', 'CAMARA-01'
  FROM demo_quarto q;
UPDATE terva_pec.registro_abate r SET a1 = 1, b1 = 1 WHERE id_registro_abate BETWEEN 501 AND 520;
UPDATE terva_pec.registro_abate r SET a3 = 1, b3 = 1 WHERE id_registro_abate BETWEEN 501 AND 510;
INSERT INTO terva_pcp.lote_entrada_lote_abate (id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate, quantidade_peca)
SELECT 100 + q.n, 100 + q.n, 1, 1 FROM demo_quarto q;

-- A reception of boxes from a supplier (grouped label "RP")
INSERT INTO terva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, data_recepcao, tipo_recepcao, id_destino_abate,
    certificado_sanitario, tipo_certificado, numero_nota) VALUES
  (1, 1, current_date - 1 + time '09:30', 'N', 1, 'CSN-2026-0441', 'GTA', '000123');
INSERT INTO terva_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, numero_caixa,
    peso, peso_bruto, tara_caixa, tara_embalagem, tara_total, quantidade, data_producao, data_abate, data_validade, codigo_almoxarifado,
    numero_lote, sif, forma_entrada, nome_terminal, usuario, numero_nota_entrada, etiqueta_fornecedor)
SELECT i, 1, 210, lpad((400 + i)::text, 8, '0'), 24 + i * 0.35, 24 + i * 0.35 + 0.67, 0.65, 0.02, 0.67, 1,
       current_date - 3, current_date - 4, current_date + 56, 10, '0441', '4321', 'L', 'RECEPCAO-01', 'TERVA', '000123',
       '7891234' || lpad(i::text, 5, '0')
  FROM generate_series(1, 4) i;

-- Ordinary boxes in the raw-material chamber
CREATE TEMPORARY TABLE demo_caixa ON COMMIT DROP AS
SELECT * FROM (VALUES
  -- id, number, product, weight, pallet, table, reception item, blocked, cancelled, validity (days from today)
  (201, '00000101', 202, 21.350, NULL::int, NULL::int, NULL::int, 0, 0, 88),
  (202, '00000102', 202, 22.100, NULL, NULL, NULL, 0, 0, 88),
  (203, '00000103', 202, 19.870, NULL, NULL, NULL, 0, 0, 88),
  (204, '00000104', 202, 20.640, NULL, NULL, NULL, 0, 0, 88),
  (205, '00000105', 202, 23.015, NULL, NULL, NULL, 0, 0, 88),
  (206, '00000106', 202, 21.990, NULL, NULL, NULL, 0, 0, 88),
  (207, '00000107', 202, 20.005, NULL, NULL, NULL, 0, 0, 88),
  (208, '00000108', 202, 22.480, NULL, NULL, NULL, 0, 0, 88),
  (209, '00000109', 202, 21.120, NULL, NULL, NULL, 0, 0, 88),
  (210, '00000110', 202, 19.450, NULL, NULL, NULL, 0, 0, 88),
  (211, '00000111', 202, 20.870, NULL, NULL, NULL, 0, 0, 88),
  (212, '00000112', 202, 22.760, NULL, NULL, NULL, 0, 0, 88),
  (221, '00000201', 201, 14.320, 1, NULL, NULL, 0, 0, 88),
  (222, '00000202', 201, 13.980, 1, NULL, NULL, 0, 0, 88),
  (223, '00000203', 201, 15.105, 1, NULL, NULL, 0, 0, 88),
  (224, '00000204', 201, 14.760, 1, NULL, NULL, 0, 0, 88),
  (225, '00000205', 201, 13.440, 1, NULL, NULL, 0, 0, 88),
  (231, '00000301', 301, 18.300, NULL, 1, NULL, 0, 0, 28),
  (232, '00000302', 301, 19.120, NULL, 1, NULL, 0, 0, 28),
  (233, '00000303', 301, 17.840, NULL, 1, NULL, 0, 0, 28),
  (234, '00000304', 301, 20.050, NULL, 1, NULL, 0, 0, 28),
  (235, '00000305', 301, 18.760, NULL, 1, NULL, 0, 0, 28),
  (236, '00000306', 301, 19.430, NULL, 1, NULL, 0, 0, 28),
  (241, '00000401', 210, 24.350, NULL, NULL, 1, 0, 0, 56),
  (242, '00000402', 210, 24.700, NULL, NULL, 2, 0, 0, 56),
  (243, '00000403', 210, 25.050, NULL, NULL, 3, 0, 0, 56),
  (244, '00000404', 210, 25.400, NULL, NULL, 4, 0, 0, 56),
  (251, '00000501', 202, 21.000, NULL, NULL, NULL, 1, 0, 88),
  (252, '00000502', 202, 20.500, NULL, NULL, NULL, 0, 0, -2),
  (253, '00000503', 202, 22.000, NULL, NULL, NULL, 0, 1, 88)
) AS c(id, numero, produto, peso, pallet, tabela, item_recepcao, bloqueado, cancelado, validade);

INSERT INTO terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tara_total, tara_caixa,
    tara_embalagem, tipo_embalagem, data_producao, data_validade, data_etiqueta, data_impressa, codigo_almoxarifado,
    id_endereco_almoxarifado, codigo_sif, tipo_movimento, especie_movimento, origem, liberado, cancelado, data_cancelamento,
    usuario_cancelamento, expedido, bloqueado, reimpressao, producao, reprocessamento, desossa, quarteio, segunda_via, id_pallet,
    id_tabela_pcp, id_item_recepcao_produto, id_rastreio_origem, id_parametro_lote, id_linha_producao, nome_terminal,
    usuario_criacao, data_montagem_pallet)
SELECT c.id, c.numero, c.produto, c.peso, 1, 0.670, 0.650, 0.020, 2,
       current_date - 2, current_date + c.validade, current_date - 2 + time '14:00', current_date - 2, 10, 103, '1234',
       CASE WHEN c.item_recepcao IS NULL THEN 100 ELSE 300 END, CASE WHEN c.item_recepcao IS NULL THEN 'ENP' ELSE 'REC' END,
       CASE WHEN c.item_recepcao IS NULL THEN 'P' ELSE 'R' END, 1, c.cancelado,
       CASE WHEN c.cancelado = 1 THEN current_date - 1 END, CASE WHEN c.cancelado = 1 THEN 'TERVA' END,
       0, c.bloqueado, 0, 1, 0, 1, 0, 0, c.pallet, c.tabela, c.item_recepcao,
       CASE WHEN c.item_recepcao IS NOT NULL THEN 1 END, 1, 1, 'DEMO-DESOSSA', 'TERVA',
       CASE WHEN c.pallet IS NOT NULL THEN current_date - 1 + time '16:00' END
  FROM demo_caixa c;
INSERT INTO terva_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, codigo_motivo_bloqueio,
    codigo_setor, data_bloqueio, usuario_bloqueio) VALUES
  (1, 251, 1, 1, current_date - 1 + time '11:20', 'SUPERVISOR');
INSERT INTO terva_pcp.etiqueta_interna (id_etiqueta_interna, numero_etiqueta, id_lote_entrada, data_criacao) VALUES
  (1, 'INT00000101', 201, current_date - 2), (2, 'INT00000102', 202, current_date - 2);

-- Stock account: every live box entered stock
INSERT INTO terva_ven.conta_corrente_produto (sequencial_conta_corrente, id_lote_entrada, sequencial_produto, codigo_almoxarifado,
    codigo_tipo_movimentacao, especie, operacao, quantidade, quantidade2, data_saldo, data_digitacao, documento, historico,
    usuario, origem, id_quarteio)
SELECT l.id_lote_entrada, l.id_lote_entrada, l.sequencial_produto, l.codigo_almoxarifado, l.tipo_movimento, l.especie_movimento,
       'E', l.peso, 1, l.data_producao, l.data_etiqueta, l.numero_caixa, 'CAIXA ' || l.numero_caixa, 'TERVA', 'PCP',
       (SELECT q.id_quarteio FROM terva_pcp.quarteio q WHERE q.id_lote_entrada = l.id_lote_entrada)
  FROM terva_pcp.lote_entrada l;

-- A sales order for the European market
INSERT INTO terva_ven.ordem_venda (id_ordem_venda, id_destino_abate, cliente, data_entrega) VALUES
  (1, 2, 'Importadora Europa B.V.', current_date + 20);
INSERT INTO terva_ven.item_pedido (sequencial_item_pedido, id_ordem_venda, sequencial_produto, quantidade, peso, quantidade_atendida, peso_atendido) VALUES
  (1, 1, 209, 200, 500.000, 0, 0);

-- Production tables of today (and one closed table of yesterday, with weighings)
INSERT INTO terva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao, data_programacao, situacao,
    operacao, origem, prioridade, id_familia, lote_abate_etiqueta, codigo_unidade_medida, data_encerramento,
    peso_a_produzir_produto, qtde_a_produzir_produto, peso_registrado_produto, qtde_registrada_produto) VALUES
  (1, 1, 1, 'Desossa de Traseiro - Lote 0001', current_date, 'A', 'D', 'D', 1, 1, 1, 'KG', NULL, 1800, 0, 0, 0),
  (2, 1, 1, 'Desossa de Dianteiro - Lote 0001', current_date, 'A', 'D', 'D', 2, 3, 1, 'KG', NULL, 1200, 0, 0, 0),
  (3, 2, 1, 'Refile de Contra-filé', current_date, 'A', 'D', 'D', 1, 1, 0, 'KG', NULL, 400, 0, 0, 0),
  (4, 2, 1, 'Embalagem a Vácuo', current_date, 'A', 'D', 'D', 2, 1, 0, 'KG', NULL, 600, 0, 0, 0),
  (5, 1, 1, 'Desossa de Traseiro - ontem', current_date - 1, 'E', 'D', 'D', 1, 1, 1, 'KG', current_date - 1 + time '17:30', 900, 0, 0, 0),
  (6, 1, 1, 'Quarteio em Tendal', current_date, 'A', 'R', 'T', 3, 1, 1, 'KG', NULL, 0, 0, 0, 0);
-- Production control: table 1 started and active, table 2 only programmed,
-- table 3 started and deactivated, table 4 active by the entry screens,
-- table 6 (rail) active.
INSERT INTO terva_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, situacao, data_inicio, data_fim,
    motivo_parada, origem, usuario) VALUES
  (1, 1, 'A', current_date + time '05:10', NULL, NULL, 'P', 'SUPERVISOR'),
  (2, 3, 'A', current_date + time '05:15', current_date + time '05:40', 'Produção Finalizada', 'E', 'SUPERVISOR'),
  (3, 4, 'E', current_date + time '05:20', NULL, NULL, 'E', 'SUPERVISOR'),
  (4, 5, 'A', current_date - 1 + time '05:05', current_date - 1 + time '17:30', 'Produção Finalizada', 'P', 'SUPERVISOR'),
  (5, 6, 'A', current_date + time '05:00', NULL, NULL, 'P', 'SUPERVISOR');

INSERT INTO terva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, sequencial_produto, data, data_abate,
    quantidade, codigo_unidade_medida, situacao, id_procedencia, id_processo, id_parametro_lote, id_lote_abate, placa, sif,
    numero_certificado, observacao, id_ordem_venda, ignora_leitura_etiqueta, ignora_pesagem_conferencia, sobra)
-- The first orders of table 1 carry no slaughter date, so they open on the
-- scale; the rest are tied to yesterday's slaughter and open on the reader.
SELECT o.id, o.tabela, 1, o.produto, CASE WHEN o.tabela = 5 THEN current_date - 1 ELSE current_date END,
       CASE WHEN o.id <= 2 THEN NULL ELSE current_date - 1 END,
       o.qtde, 'KG', CASE WHEN o.tabela = 5 THEN 'E' ELSE 'P' END, 1, o.processo, o.lote_param, 1, 'QRT4E21', '1234',
       'GTA-0001/2026', o.obs, o.ov, 0, 0, 0
  FROM (VALUES
    (1, 1, 201, 150, 1, 1, NULL::int, 'Picanha com capa de gordura de 3 a 5 mm.'),
    (2, 1, 202, 400, 1, 1, NULL, NULL),
    (3, 1, 203, 350, 1, 1, NULL, NULL),
    (4, 1, 204, 120, 1, 1, NULL, NULL),
    (5, 1, 209, 200, 1, 2, 1, 'Exportação UE - conferir maturação.'),
    (6, 1, 301, 300, 1, 3, NULL, NULL),
    (7, 2, 210, 500, 1, 1, NULL, NULL),
    (8, 2, 211, 450, 1, 1, NULL, NULL),
    (9, 2, 212, 250, 1, 1, NULL, NULL),
    (10, 3, 202, 300, 2, 1, NULL, 'Refile fino para exportação.'),
    (11, 4, 202, 300, 3, 1, NULL, NULL),
    (12, 4, 201, 150, 3, 1, NULL, NULL),
    (13, 5, 201, 150, 1, 1, NULL, NULL),
    (14, 5, 203, 300, 1, 1, NULL, NULL),
    (15, 6, 101, 0, 1, 1, NULL, NULL)) AS o(id, tabela, produto, qtde, processo, lote_param, ov, obs);
INSERT INTO terva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, quantidade_produzir,
    quantidade_produzida, situacao, id_idioma, id_layout_exp, id_ordem_venda, fator_rastreabilidade_desossa, tolerancia)
SELECT o.id_ordem_producao, o.id_tabela_pcp, o.sequencial_produto, o.quantidade, 0, 'A', 1, 1, o.id_ordem_venda, 1, 5
  FROM terva_pcp.ordem_producao o;
INSERT INTO terva_pcp.ordem_producao_terminal (id_ordem_producao_terminal, id_ordem_producao, id_parametro_balanca)
SELECT id_ordem_producao, id_ordem_producao, 1 FROM terva_pcp.ordem_producao;
INSERT INTO terva_pcp.ordem_producao_lote (id_ordem_producao, id_lote_abate)
SELECT id_ordem_producao, 1 FROM terva_pcp.ordem_producao WHERE id_tabela_pcp IN (1, 2, 5, 6);
INSERT INTO terva_pcp.ordem_producao_procedencia (id_ordem_producao, id_destino_abate)
SELECT id_ordem_producao, CASE WHEN id_ordem_producao = 5 THEN 2 ELSE 1 END FROM terva_pcp.ordem_producao;

-- Weighings: yesterday's closed table and the first pieces of today
INSERT INTO terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, sequencial_produto, peso, data_movimento,
    forma_entrada, usuario, nome_terminal, id_parametro_lote, id_especie_gado, id_tipificacao_gado, id_qualidade_carcaca,
    tara_carretilha, tara_gancheira, tara_balancim, tara_carretilha_produto, tara_gancheira_produto, id_endereco_almoxarifado)
SELECT row_number() OVER (ORDER BY w.ordem, w.n), w.ordem, w.n, w.produto, w.peso, w.quando, 'B', 'TERVA', 'DEMO-DESOSSA', 1,
       1, 1, 1, 0, 0, 0, 0, 0, 101
  FROM (SELECT o.id_ordem_producao AS ordem, n, o.sequencial_produto AS produto,
               round((p.peso_liquido_padrao * 4 + (n * 7 % 13) / 10.0)::numeric, 3) AS peso,
               CASE WHEN o.id_tabela_pcp = 5 THEN current_date - 1 + time '06:00' ELSE current_date + time '05:30' END
                 + n * interval '3 minutes' AS quando
          FROM terva_pcp.ordem_producao o
          JOIN terva_ven.produto p ON p.sequencial_produto = o.sequencial_produto
          CROSS JOIN generate_series(1, 12) n
         WHERE o.id_tabela_pcp = 5 OR (o.id_ordem_producao IN (1, 2) AND n <= 3)) w;
INSERT INTO terva_pec.pesagem_desossa_log (id_pesagem_desossa_log, id_ordem_producao, id_pesagem_desossa, data, username, descricao, liberacao) VALUES
  (1, 13, NULL, current_date - 1 + time '17:30', 'SUPERVISOR', 'Encerramento da Ordem de Produção', 'SUPERVISOR');

-- A stop of yesterday, closed
INSERT INTO terva_pcp.controle_parada_producao (id_controle_parada_producao, id_linha_producao, id_tabela_pcp, estacao_trabalho,
    descricao_estacao_trabalho, operador, origem_parada, id_categoria_parada_motivo, data_hora_inicio, data_hora_final) VALUES
  (1, 1, 5, 'DEMO-DESOSSA', 'Desossa 01', 'TERVA', 0, 8, current_date - 1 + time '11:00', current_date - 1 + time '12:00');
