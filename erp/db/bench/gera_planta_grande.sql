-- A large plant: a year of history on top of the demo plant, for timing the
-- station's queries on realistic volumes. Set-based (generate_series), run by
-- load-large.sh as the cluster's superuser on a database holding schema + demo.
--
-- Per day (psql variable dias, default 365):
--   600 carcasses of one slaughter lot, each with four quarter boxes
--     (traseiro and dianteiro of both sides)          -> 2 400 boxes + quarteios
--   one reception of 2 600 boxes of bought raw material -> 2 600 boxes
--   four production tables (two per line), 24 orders
--   9 000 deboning weighings, each making a new box and consuming a raw box
--                                                     -> 9 000 weighings + boxes
-- A year: about 5.1 million boxes, 3.3 million weighings, 219 000 carcasses.
-- Everything older than today is finished: raw boxes consumed (cancelled),
-- produced boxes shipped, tables closed.
\set ON_ERROR_STOP on
\if :{?dias}
\else
  \set dias 365
\endif
\timing on

-- The data is consistent by construction; reference checks per row would
-- triple the load time. Secondary indexes are dropped and rebuilt after.
SET session_replication_role = replica;
SET maintenance_work_mem = '512MB';
SET synchronous_commit = off;

CREATE TEMPORARY TABLE indices_recriar AS
SELECT i.indexrelid::regclass::text AS nome, pg_get_indexdef(i.indexrelid) AS definicao
  FROM pg_index i
 WHERE i.indrelid IN ('terva_pcp.lote_entrada'::regclass, 'terva_pec.pesagem_desossa'::regclass,
                      'terva_pcp.quarteio'::regclass, 'terva_pec.registro_abate'::regclass,
                      'terva_ven.item_recepcao_produto'::regclass)
   AND NOT i.indisprimary
   AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conindid = i.indexrelid);
DO $$
DECLARE r record;
BEGIN
  FOR r IN SELECT nome FROM indices_recriar LOOP
    EXECUTE 'DROP INDEX ' || r.nome;
  END LOOP;
END
$$;

-- Calendar: day d = 1 is yesterday.
CREATE TEMPORARY TABLE bench_dia AS
SELECT d, (current_date - d)::timestamp AS data FROM generate_series(1, :dias) d;

-- Slaughter: one lot a day, 600 carcasses.
INSERT INTO terva_pec.lote_abate (id_lote_abate, numero_lote, sequencia, id_destino_abate, data_abate, codigo_empresa, quantidade_animais)
SELECT 100000 + d, lpad((d % 10000)::text, 4, '0'), d, 1 + d % 2, data - interval '1 day', 1, 600 FROM bench_dia;

INSERT INTO terva_pec.registro_abate (id_registro_abate, id_lote_abate, sequencia, dia, data_abate, id_carcaca_pesagem,
    id_especie_gado, id_tipificacao_gado, id_qualidade_carcaca, id_idade, id_procedencia, resultado_classificacao,
    peso_banda_a, peso_banda_b, a1, a2, a3, b1, b2, b3, imprimiu, segunda_via)
SELECT 1000000000 + d * 1000 + i, 100000 + d, i, 1, data - interval '1 day' + i * interval '40 seconds',
       1000000000 + d * 1000 + i, 1, 1 + i % 4, 1 + i % 3, 1 + i % 4, 1, 'AA',
       110 + (d * 31 + i * 17) % 300 / 10.0, 110 + (d * 17 + i * 31) % 300 / 10.0, 1, 0, 1, 1, 0, 1, 1, 0
  FROM bench_dia, generate_series(1, 600) i;

-- Quarter boxes: id = 20 000 000 000 + d * 10 000 + (i - 1) * 4 + quarter
INSERT INTO terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tara_total,
    tipo_embalagem, data_producao, data_abate, data_validade, data_etiqueta, data_impressa, codigo_almoxarifado,
    id_endereco_almoxarifado, codigo_sif, tipo_movimento, especie_movimento, origem, liberado, cancelado, data_cancelamento,
    usuario_cancelamento, expedido, bloqueado, reimpressao, producao, reprocessamento, desossa, quarteio, segunda_via,
    id_parametro_lote, nome_terminal, usuario_criacao)
SELECT 20000000000 + d * 10000 + (i - 1) * 4 + q, 'R' || lpad((1000000000 + d * 1000 + i)::text, 13, '0') || b || t,
       CASE t WHEN 1 THEN 101 ELSE 102 END, CASE t WHEN 1 THEN 55 ELSE 48 END + (d * 13 + i * 7 + q) % 150 / 10.0,
       1, 1.2, 1, data - interval '1 day', data - interval '1 day', data + interval '14 days', data - interval '1 day',
       data - interval '1 day', 10, 103, '1234', 110, 'ENQ', 'Q', 1, 1, data + interval '10 hours', 'TERVA', 0, 0, 0, 0, 0,
       0, 1, 0, 1, 'CAMARA-01', 'TERVA'
  FROM bench_dia, generate_series(1, 600) i,
       (VALUES (0, 1, 1), (1, 2, 1), (2, 1, 3), (3, 2, 3)) AS quarto(q, b, t);

INSERT INTO terva_pcp.quarteio (id_quarteio, id_lote_entrada, id_registro_abate, banda, tipo_peca, sequencial_produto, peso, tara,
    codigo_almoxarifado, data_movimentacao, usuario_criacao, forma_pesagem, origem, nome_terminal)
SELECT l.id_lote_entrada, l.id_lote_entrada, substr(l.numero_caixa, 2, 13)::numeric, substr(l.numero_caixa, 15, 1)::numeric,
       substr(l.numero_caixa, 16, 1)::numeric, l.sequencial_produto, l.peso, -1.2, 10, l.data_etiqueta, 'TERVA', 'Q', 'A',
       'CAMARA-01'
  FROM terva_pcp.lote_entrada l
 WHERE l.id_lote_entrada >= 20000000000 AND l.id_lote_entrada < 30000000000;

-- Receptions of bought raw material: one a day with 2 600 boxes.
INSERT INTO terva_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, data_recepcao, tipo_recepcao, id_destino_abate, numero_nota)
SELECT 100000 + d, 1, data - interval '1 day' + interval '9 hours', 'N', 1, lpad(d::text, 6, '0') FROM bench_dia;
INSERT INTO terva_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, numero_caixa, peso,
    peso_bruto, tara_total, quantidade, data_producao, data_validade, codigo_almoxarifado, numero_lote, usuario)
SELECT 30000000000 + d * 10000 + j, 100000 + d, CASE WHEN j % 3 = 0 THEN 210 ELSE 202 END,
       to_char(3000000000 + d * 10000 + j, 'FM0000000000'), 20 + (d + j) % 80 / 10.0, 20.67 + (d + j) % 80 / 10.0, 0.67, 1,
       data - interval '3 days', data + interval '60 days', 10, lpad((d % 1000)::text, 4, '0'), 'TERVA'
  FROM bench_dia, generate_series(1, 2600) j;
INSERT INTO terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tara_total, tara_caixa,
    tara_embalagem, tipo_embalagem, data_producao, data_validade, data_etiqueta, data_impressa, codigo_almoxarifado, codigo_sif,
    tipo_movimento, especie_movimento, origem, liberado, cancelado, data_cancelamento, usuario_cancelamento, expedido, bloqueado,
    reimpressao, producao, reprocessamento, desossa, quarteio, segunda_via, id_item_recepcao_produto, id_rastreio_origem,
    id_parametro_lote, nome_terminal, usuario_criacao)
SELECT i.id_item_recepcao_produto, i.numero_caixa, i.sequencial_produto, i.peso, 1, 0.67, 0.65, 0.02, 2, i.data_producao,
       i.data_validade, i.data_producao, i.data_producao, 10, '4321', 300, 'REC', 'R', 1, 1,
       i.data_producao + interval '3 days', 'TERVA', 0, 0, 0, 0, 0, 0, 0, 0, i.id_item_recepcao_produto, i.id_recepcao_produto,
       1, 'RECEPCAO-01', 'TERVA'
  FROM terva_ven.item_recepcao_produto i
 WHERE i.id_item_recepcao_produto >= 30000000000;

-- Production tables (two per line a day), their closed production periods and
-- 24 orders a day: table id = 1 000 000 + d * 10 + t, order id = table id * 10 + o.
INSERT INTO terva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, descricao, data_programacao, situacao, operacao,
    origem, prioridade, id_familia, lote_abate_etiqueta, codigo_unidade_medida, data_encerramento)
SELECT 1000000 + d * 10 + t, 1 + t / 2, 1,
       (ARRAY['Desossa de Traseiro', 'Desossa de Dianteiro', 'Refile', 'Embalagem a Vácuo'])[t + 1] || ' ' || to_char(data, 'DD/MM/YYYY'),
       data, 'E', 'D', 'D', t % 2 + 1, CASE t WHEN 1 THEN 3 ELSE 1 END, 1, 'KG', data + interval '17 hours'
  FROM bench_dia, generate_series(0, 3) t;
INSERT INTO terva_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, situacao, data_inicio, data_fim,
    motivo_parada, origem, usuario)
SELECT t.id_tabela_pcp, t.id_tabela_pcp, 'A', t.data_programacao + interval '5 hours', t.data_encerramento, 'Produção Finalizada',
       'P', 'SUPERVISOR'
  FROM terva_pcp.tabela_pcp t WHERE t.id_tabela_pcp >= 1000000;
INSERT INTO terva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, sequencial_produto, data, data_abate,
    quantidade, codigo_unidade_medida, situacao, id_procedencia, id_processo, id_parametro_lote, id_lote_abate, sif)
SELECT t.id_tabela_pcp * 10 + o, t.id_tabela_pcp, 1,
       (ARRAY[201, 202, 203, 204, 209, 301, 210, 211, 212, 213, 301, 302,
              202, 201, 203, 206, 207, 208, 202, 201, 209, 205, 204, 203])[(t.id_tabela_pcp % 10) * 6 + o + 1],
       t.data_programacao, t.data_programacao - interval '1 day', 1500, 'KG', 'E', 1,
       CASE WHEN t.id_linha_producao = 1 THEN 1 ELSE 2 + t.id_tabela_pcp % 2 END, 1,
       100000 + (current_date - t.data_programacao::date), '1234'
  FROM terva_pcp.tabela_pcp t, generate_series(0, 5) o
 WHERE t.id_tabela_pcp >= 1000000;

-- Weighings and the boxes they made: weighing k of day d goes to order k % 24,
-- consumes raw box k % 5 000 of that day (quarters first, then received boxes)
-- and makes box 40 000 000 000 + d * 10 000 + k.
INSERT INTO terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, sequencial_produto, peso, data_movimento,
    forma_entrada, usuario, nome_terminal, id_parametro_lote, id_especie_gado, id_tipificacao_gado, id_qualidade_carcaca,
    tara_carretilha, tara_gancheira, tara_balancim, tara_carretilha_produto, tara_gancheira_produto, id_lote_entrada,
    etiqueta_rastreabilidade, id_endereco_almoxarifado)
SELECT 40000000000 + d * 10000 + k, (1000000 + d * 10 + k % 24 / 6) * 10 + k % 6, k / 24 + 1,
       (ARRAY[201, 202, 203, 204, 209, 301, 210, 211, 212, 213, 301, 302,
              202, 201, 203, 206, 207, 208, 202, 201, 209, 205, 204, 203])[k % 24 + 1],
       round((1 + (d * 7 + k * 13) % 2400 / 100.0)::numeric, 3), data + interval '5 hours 30 minutes' + k * interval '4 seconds',
       (ARRAY['B', 'B', 'L', 'A'])[k % 4 + 1], CASE WHEN k % 5 = 0 THEN 'SUPERVISOR' ELSE 'TERVA' END,
       CASE WHEN k % 24 < 12 THEN 'DEMO-DESOSSA' ELSE 'DESOSSA-02' END, 1, 1, 1 + k % 4, 1 + k % 3,
       0, 0, 0, 0, 0,
       CASE WHEN k % 5000 < 2400 THEN 20000000000 + d * 10000 + k % 5000 ELSE 30000000000 + d * 10000 + k % 5000 - 2399 END,
       NULL, 101
  FROM bench_dia, generate_series(0, 8999) k;
INSERT INTO terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, tara_total, tara_caixa,
    tara_embalagem, tipo_embalagem, data_producao, data_validade, data_etiqueta, data_impressa, codigo_almoxarifado,
    id_endereco_almoxarifado, codigo_sif, tipo_movimento, especie_movimento, origem, liberado, cancelado, expedido, bloqueado,
    reimpressao, producao, reprocessamento, desossa, quarteio, segunda_via, id_tabela_pcp, id_linha_producao, id_parametro_lote,
    nome_terminal, usuario_criacao)
SELECT p.id_pesagem_desossa, to_char(p.id_pesagem_desossa - 36000000000, 'FM0000000000'), p.sequencial_produto, p.peso, 1, 0.67,
       0.65, 0.02, 2, p.data_movimento, p.data_movimento + interval '90 days', p.data_movimento, p.data_movimento, 20, 101,
       '1234', 100, 'ENP', 'P', 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, div(p.id_ordem_producao, 10), 1 + div(mod(div(p.id_ordem_producao, 10), 10), 2),
       1, p.nome_terminal, p.usuario
  FROM terva_pec.pesagem_desossa p
 WHERE p.id_pesagem_desossa >= 40000000000;

-- The sequences continue above the generated keys.
SELECT setval('terva_pcp.sq_lote_entrada', (SELECT max(id_lote_entrada) FROM terva_pcp.lote_entrada)::bigint + 1);
SELECT setval('terva_pec.sq_pesagem_desossa', (SELECT max(id_pesagem_desossa) FROM terva_pec.pesagem_desossa)::bigint + 1);
SELECT setval('terva_pcp.sq_quarteio', (SELECT max(id_quarteio) FROM terva_pcp.quarteio)::bigint + 1);
-- Box numbers of the history run up to 4 003 659 999.
SELECT setval('terva_pcp.sq_numero_caixa', 5000000000);

DO $$
DECLARE r record;
BEGIN
  FOR r IN SELECT definicao FROM indices_recriar LOOP
    EXECUTE r.definicao;
  END LOOP;
END
$$;
SET session_replication_role = origin;
ANALYZE;

SELECT 'lote_entrada' AS tabela, count(*) AS linhas FROM terva_pcp.lote_entrada
UNION ALL SELECT 'pesagem_desossa', count(*) FROM terva_pec.pesagem_desossa
UNION ALL SELECT 'quarteio', count(*) FROM terva_pcp.quarteio
UNION ALL SELECT 'registro_abate', count(*) FROM terva_pec.registro_abate
UNION ALL SELECT 'ordem_producao', count(*) FROM terva_pcp.ordem_producao;
