-- Box labels of the demo plant as a plant has them: a record layout and a ZPL
-- template layout for the slaughter destination's label and for the line's
-- label. Each prints the box number, product, weights, dates, a Code 128 of
-- the box number, an EAN-13 of the product and a QR code of the traceability
-- data. Record layouts reach the printer in the ANSI code page (^CI27),
-- template layouts in UTF-8 (^CI28).

-- Layout 6: destination label, records. The destination's query only gets
-- the lot, the dates and the day, so the box is the newest deboned box of
-- the production day (the one the station has just recorded); an order
-- without its own slaughter date shows the box's.
INSERT INTO terva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, tipo, sql) VALUES
  (6, 'Caixa Desossa - Destino (registros)', 1, 0, 'E',
   'select l.numero_caixa as "NUMERO_CAIXA", p.codigo_produto as "CODIGO_PRODUTO", p.descricao as "PRODUTO",
       l.peso as "PESO_LIQUIDO", l.peso + coalesce(l.tara_total, 0) as "PESO_BRUTO", coalesce(l.tara_total, 0) as "TARA",
       cast(:DATA_PRODUCAO as timestamp) as "DATA_PRODUCAO",
       coalesce(l.data_validade, cast(:DATA_PRODUCAO as timestamp) + make_interval(days => coalesce(p.dias_validade, 0)::int)) as "DATA_VALIDADE",
       coalesce(cast(:DATA_ABATE as timestamp), l.data_abate) as "DATA_ABATE", cast(:LOTE as varchar(10)) as "LOTE", cast(:DIA as numeric) as "DIA",
       e.sif as "SIF", e.razao_social as "EMPRESA", ''789'' || lpad(p.codigo_produto::text, 9, ''0'') as "EAN",
       concat(''CX:'', l.numero_caixa, '';PR:'', p.codigo_produto, '';LT:'', cast(:LOTE as varchar(10)),
              '';AB:'', to_char(coalesce(cast(:DATA_ABATE as timestamp), l.data_abate), ''DD/MM/YYYY''), '';DIA:'', cast(:DIA as numeric),
              '';SIF:'', e.sif, '';PL:'', to_char(l.peso, ''FM99990.000'')) as "RASTREIO"
  from terva_pcp.lote_entrada l
  join terva_ven.produto p on p.sequencial_produto = l.sequencial_produto
  join terva_fis.empresa e on e.codigo_empresa = p.codigo_empresa
 where l.desossa = 1 and l.data_producao >= date_trunc(''day'', cast(:DATA_PRODUCAO as timestamp))
 order by l.id_lote_entrada desc
 limit 1');

-- Layout 7: line label, records: the newest weighing of the production order;
-- its tare is what was on the scale with the cut (carriage, hook rack, beam,
-- container and rods). A weighing that made no box is named by its own id,
-- which no box number and no other weighing ever has; an order without its
-- own slaughter date shows its slaughter lot's.
INSERT INTO terva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, tipo, sql) VALUES
  (7, 'Caixa Desossa - Linha (registros)', 1, 0, 'E',
   'select coalesce(l.numero_caixa, ''DS'' || pd.id_pesagem_desossa::bigint) as "NUMERO_CAIXA", p.codigo_produto as "CODIGO_PRODUTO",
       p.descricao as "PRODUTO", pd.peso as "PESO_LIQUIDO", pd.peso + t.tara as "PESO_BRUTO",
       t.tara as "TARA", pd.data_movimento as "DATA_PRODUCAO",
       coalesce(l.data_validade, pd.data_movimento + make_interval(days => coalesce(p.dias_validade, 0)::int)) as "DATA_VALIDADE",
       coalesce(op.data_abate, la.data_abate) as "DATA_ABATE", op.id_ordem_producao as "ORDEM", e.sif as "SIF", e.razao_social as "EMPRESA",
       ''789'' || lpad(p.codigo_produto::text, 9, ''0'') as "EAN",
       concat(''CX:'', coalesce(l.numero_caixa, ''DS'' || pd.id_pesagem_desossa::bigint), '';PR:'', p.codigo_produto, '';OP:'',
              op.id_ordem_producao, '';AB:'', to_char(coalesce(op.data_abate, la.data_abate), ''DD/MM/YYYY''), '';SIF:'', e.sif,
              '';PL:'', to_char(pd.peso, ''FM99990.000'')) as "RASTREIO"
  from terva_pcp.ordem_producao op
  join lateral (select d.* from terva_pec.pesagem_desossa d
                 where d.id_ordem_producao = op.id_ordem_producao order by d.numero desc limit 1) pd on true
  cross join lateral (select coalesce(pd.tara_carretilha, 0) + coalesce(pd.tara_gancheira, 0) + coalesce(pd.tara_balancim, 0)
                             + coalesce(pd.peso_recipiente, 0) + coalesce(pd.tara_total_vara, 0) as tara) t
  join terva_ven.produto p on p.sequencial_produto = pd.sequencial_produto
  join terva_fis.empresa e on e.codigo_empresa = p.codigo_empresa
  left join terva_pcp.lote_entrada l on l.id_lote_entrada = pd.id_lote_entrada
  left join terva_pec.lote_abate la on la.id_lote_abate = op.id_lote_abate
 where op.id_ordem_producao = :ID_ORDEM_PRODUCAO');

-- The records of both: the same 812 x 609 dot label (4 x 3 in at 203 dpi).
INSERT INTO terva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo)
SELECT l.id * 10 + r.ordem, l.id, r.ordem, 0
  FROM (VALUES (6), (7)) l(id), generate_series(1, 10) r(ordem);

INSERT INTO terva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo, nome, elimina_espaco_vazio, ativo)
SELECT l.id * 100 + c.seq, l.id * 10 + c.registro, c.ordem, c.tipo, c.formato, NULL,
       CASE WHEN c.conteudo = '#ORIGEM#' THEN CASE l.id WHEN 6 THEN '  Lote ' ELSE '  OP ' END
            WHEN c.conteudo = '#CHAVE#' THEN CASE l.id WHEN 6 THEN 'LOTE' ELSE 'ORDEM' END
            ELSE c.conteudo END,
       c.nome, 0, 1
  FROM (VALUES (6), (7)) l(id),
       (VALUES ( 1,  1, 1, 'C', NULL, '^XA^CI27^PW812^LL609^LH0,0', 'Início e código de página 1252'),
               ( 2,  1, 2, 'C', NULL, '^FO20,15^XGR:LOGO.GRF,1,1^FS', 'Logotipo'),
               ( 3,  2, 1, 'C', NULL, '^FO120,20^A0N,28,28^FD', 'Posição empresa'),
               ( 4,  2, 2, 'V', NULL, 'EMPRESA', 'Empresa'),
               ( 5,  2, 3, 'C', NULL, ' - SIF ', 'Rótulo SIF'),
               ( 6,  2, 4, 'V', NULL, 'SIF', 'SIF'),
               ( 7,  2, 5, 'C', NULL, '^FS', 'Fim de campo'),
               ( 8,  3, 1, 'C', NULL, '^FO20,60^A0N,44,44^FD', 'Posição produto'),
               ( 9,  3, 2, 'V', NULL, 'CODIGO_PRODUTO', 'Código do produto'),
               (10,  3, 3, 'C', NULL, ' ', 'Separador'),
               (11,  3, 4, 'V', NULL, 'PRODUTO', 'Descrição do produto'),
               (12,  3, 5, 'C', NULL, '^FS', 'Fim de campo'),
               (13,  4, 1, 'C', NULL, '^FO20,115^A0N,30,30^FDPeso Líq.: ', 'Posição pesos'),
               (14,  4, 2, 'V', 'FM9G990D000', 'PESO_LIQUIDO', 'Peso líquido'),
               (15,  4, 3, 'C', NULL, ' kg  Bruto: ', 'Rótulo bruto'),
               (16,  4, 4, 'V', 'FM9G990D000', 'PESO_BRUTO', 'Peso bruto'),
               (17,  4, 5, 'C', NULL, ' kg  Tara: ', 'Rótulo tara'),
               (18,  4, 6, 'V', 'FM990D000', 'TARA', 'Tara'),
               (19,  4, 7, 'C', NULL, ' kg^FS', 'Unidade'),
               (20,  5, 1, 'C', NULL, '^FO20,155^A0N,26,26^FDProdução: ', 'Posição datas'),
               (21,  5, 2, 'V', 'DD/MM/YYYY', 'DATA_PRODUCAO', 'Data de produção'),
               (22,  5, 3, 'C', NULL, '  Validade: ', 'Rótulo validade'),
               (23,  5, 4, 'V', 'DD/MM/YYYY', 'DATA_VALIDADE', 'Data de validade'),
               (24,  5, 5, 'C', NULL, '^FS', 'Fim de campo'),
               (25,  6, 1, 'C', NULL, '^FO20,190^A0N,26,26^FDAbate: ', 'Posição abate'),
               (26,  6, 2, 'V', 'DD/MM/YYYY', 'DATA_ABATE', 'Data de abate'),
               (27,  6, 3, 'C', NULL, '#ORIGEM#', 'Rótulo da origem'),
               (28,  6, 4, 'V', 'FM99999990', '#CHAVE#', 'Lote de abate ou ordem'),
               (29,  6, 5, 'C', NULL, '^FS', 'Fim de campo'),
               (30,  7, 1, 'C', NULL, '^FO20,235^BY3^BCN,100,Y,N,N^FD', 'Code 128 da caixa'),
               (31,  7, 2, 'V', NULL, 'NUMERO_CAIXA', 'Número da caixa'),
               (32,  7, 3, 'C', NULL, '^FS', 'Fim de campo'),
               (33,  8, 1, 'C', NULL, '^FO20,400^BY2^BEN,80,Y,N^FD', 'EAN-13 do produto'),
               (34,  8, 2, 'V', NULL, 'EAN', 'EAN do produto'),
               (35,  8, 3, 'C', NULL, '^FS', 'Fim de campo'),
               (36,  9, 1, 'C', NULL, '^FO560,230^BQN,2,5^FDQA,', 'QR da rastreabilidade'),
               (37,  9, 2, 'V', NULL, 'RASTREIO', 'Dados de rastreabilidade'),
               (38,  9, 3, 'C', NULL, '^FS', 'Fim de campo'),
               (39, 10, 1, 'C', NULL, '^XZ', 'Fim')) c(seq, registro, ordem, tipo, formato, conteudo, nome);

-- Layouts 8 and 9: the same labels as ZPL templates (203 dpi), printed by
-- the label job with its parameters.
INSERT INTO terva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, tipo, prefixo, extensao, id_idioma, sql,
                                  layout_etiqueta)
SELECT m.id, m.descricao, 1, 1, 'E', 'ETQ', 'ZPL', 1,
       'select l.numero_caixa as "NUMERO_CAIXA", p.codigo_produto as "CODIGO_PRODUTO", p.descricao as "PRODUTO",
       to_char(l.peso, ''FM9G990D000'', ''NLS_NUMERIC_CHARACTERS='''',.'''''') as "PESO_LIQUIDO",
       to_char(l.peso + coalesce(l.tara_total, 0), ''FM9G990D000'', ''NLS_NUMERIC_CHARACTERS='''',.'''''') as "PESO_BRUTO",
       to_char(coalesce(l.tara_total, 0), ''FM990D000'', ''NLS_NUMERIC_CHARACTERS='''',.'''''') as "TARA",
       to_char(l.data_producao, ''DD/MM/YYYY'') as "DATA_PRODUCAO", to_char(l.data_validade, ''DD/MM/YYYY'') as "DATA_VALIDADE",
       to_char(l.data_abate, ''DD/MM/YYYY'') as "DATA_ABATE", e.sif as "SIF", e.razao_social as "EMPRESA",
       ''789'' || lpad(p.codigo_produto::text, 9, ''0'') as "EAN",
       coalesce(nullif(cast(:RASTREABILIDADE as varchar), ''''),
                concat(''CX:'', l.numero_caixa, '';PR:'', p.codigo_produto, '';AB:'', to_char(l.data_abate, ''DD/MM/YYYY''),
                       '';SIF:'', e.sif, '';PL:'', to_char(l.peso, ''FM99990.000''))) as "RASTREIO"
  from terva_pcp.lote_entrada l
  join terva_ven.produto p on p.sequencial_produto = l.sequencial_produto
  join terva_fis.empresa e on e.codigo_empresa = p.codigo_empresa
 where l.id_lote_entrada = :ID_LOTE_ENTRADA',
       m.modelo
  FROM (VALUES
    (8, 'Caixa Desossa - Destino (ZPL)',
     E'^XA^CI28^PW812^LL609^LH0,0\n^FO20,15^XGR:LOGO.GRF,1,1^FS\n^FO120,20^A0N,28,28^FD<<EMPRESA>> - SIF <<SIF>>^FS\n'
     '^FO20,60^A0N,44,44^FD<<CODIGO_PRODUTO>> <<PRODUTO>>^FS\n'
     '^FO20,115^A0N,30,30^FDPeso Líq.: <<PESO_LIQUIDO>> kg  Bruto: <<PESO_BRUTO>> kg  Tara: <<TARA>> kg^FS\n'
     '^FO20,155^A0N,26,26^FDProdução: <<DATA_PRODUCAO>>  Validade: <<DATA_VALIDADE>>^FS\n'
     '^FO20,190^A0N,26,26^FDAbate: <<DATA_ABATE>>^FS\n^FO20,235^BY3^BCN,100,Y,N,N^FD<<NUMERO_CAIXA>>^FS\n'
     '^FO20,400^BY2^BEN,80,Y,N^FD<<EAN>>^FS\n^FO560,230^BQN,2,5^FDQA,<<RASTREIO>>^FS\n^XZ\n'),
    (9, 'Caixa Desossa - Linha (ZPL)',
     E'^XA^CI28^PW812^LL609^LH0,0\n^FO20,15^XGR:LOGO.GRF,1,1^FS\n^FO120,20^A0N,28,28^FD<<EMPRESA>> - SIF <<SIF>>^FS\n'
     '^FO20,60^A0N,44,44^FD<<PRODUTO>>^FS\n^FO20,110^GB772,3,3^FS\n'
     '^FO20,125^A0N,34,34^FDLíquido <<PESO_LIQUIDO>> kg^FS\n^FO430,125^A0N,26,26^FDBruto <<PESO_BRUTO>> kg^FS\n'
     '^FO20,170^A0N,26,26^FDProd. <<DATA_PRODUCAO>>  Val. <<DATA_VALIDADE>>  Abate <<DATA_ABATE>>^FS\n'
     '^FO20,235^BY3^BCN,100,Y,N,N^FD<<NUMERO_CAIXA>>^FS\n^FO20,400^BY2^BEN,80,Y,N^FD<<EAN>>^FS\n'
     '^FO560,230^BQN,2,5^FDQA,<<RASTREIO>>^FS\n^XZ\n')) m(id, descricao, modelo);

-- The labels need the plant's logo and seal packages.
INSERT INTO terva_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES (6, 1), (7, 1), (8, 1), (8, 2), (9, 1), (9, 2);

-- The destinations and the deboning lines print these.
UPDATE terva_pec.destino_abate SET layout_etiqueta = 6;
UPDATE terva_pcp.linha_producao SET id_layout_etq_entrada_desossa = 7;
