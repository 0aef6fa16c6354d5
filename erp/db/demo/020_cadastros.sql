-- The demo plant's registers: users, warehouses, products, lines, parameters,
-- barcode and label layouts, scales of the demo station and stop reasons.
-- Keys below 1000; the sequences start at 1000.

-- Users: the connecting database user and a supervisor (login names upper case).
INSERT INTO terva.usuario_empresa (usuario, codigo_empresa) VALUES ('TERVA', 1), ('SUPERVISOR', 0);
INSERT INTO terva_rh.funcionario (username, nome, cracha, ativo, permite_pesagem_desossa_manual, permitir_pesagem_desossa_aut,
                                  pesagem_desossa_leitor, pesagem_desossa_manual, permite_impressao_2_via) VALUES
  ('TERVA', 'Operador de Desossa', '000101', 1, 0, 1, 1, 1, 0),
  ('SUPERVISOR', 'Supervisor de Produção', '000900', 1, 1, 1, 1, 1, 1);

-- Warehouses, addresses, chambers, movement types
INSERT INTO terva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, nome, devolucao, ativo) VALUES
  (10, 1, 'Câmara de Matéria-Prima', 0, 1),
  (20, 1, 'Produção Desossa', 0, 1),
  (30, 1, 'Devolução de Matéria-Prima', 1, 1),
  (40, 1, 'Expedição', 0, 1);
INSERT INTO terva_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, descricao, busca) VALUES
  (101, 20, 'Desossa - Rua A', 'DA'),
  (102, 20, 'Desossa - Rua B', 'DB'),
  (103, 10, 'Câmara 01 - Trilho 1', 'C1'),
  (104, 30, 'Devolução - Palete 1', 'DV');
INSERT INTO terva_mat.camara (id_camara, numero_camara, descricao) VALUES
  (1, 1, 'Câmara 01 - Resfriamento de Carcaças'), (2, 2, 'Câmara 02 - Maturação');
INSERT INTO terva_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, especie_relacionada, contabiliza_online, conta_contabil) VALUES
  (100, 'Entrada de Produção', 'ENP', 0, NULL),
  (110, 'Entrada de Quarteio', 'ENQ', 0, NULL),
  (120, 'Retorno de Matéria-Prima da Desossa', 'RET', 0, NULL),
  (200, 'Consumo na Desossa', 'CON', 0, NULL),
  (300, 'Recepção de Matéria-Prima', 'REC', 0, NULL);
INSERT INTO terva_mat.parametro_materiais (codigo_empresa, almoxarifado_padrao) VALUES (1, 20);

-- Packaging, product lines, label layouts (before the products and lines that name them)
INSERT INTO terva_ven.embalagem (id_embalagem, descricao, peso) VALUES
  (1, 'Saco a vácuo', 0.020), (2, 'Caixa de papelão 20 kg', 0.650), (3, 'Saco de ráfia', 0.150);
INSERT INTO terva_ven.linha (sequencial_linha, descricao, origem) VALUES (1, 'Bovinos - Cortes', 'D'), (2, 'Bovinos - Matéria-Prima', 'A');

INSERT INTO terva_pcp.pacote_grf (id_pacote_grf, descricao) VALUES (1, 'Logotipo Frigodemo'), (2, 'Selo SIF');
INSERT INTO terva_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo) VALUES
  (1, 1, 'LOGO.GRF', E'~DGR:LOGO.GRF,00008,001,\nFFFF0000FFFF0000\n'),
  (2, 2, 'SIF.GRF', E'~DGR:SIF.GRF,00008,001,\n0F0F0F0F0F0F0F0F\n');

-- Layout 1: template layout (ZPL per resolution) of a box label, used by the
-- label job; its query takes the job's parameters.
INSERT INTO terva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, tipo, prefixo, extensao, id_idioma, sql,
                                  layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) VALUES
  (1, 'Etiqueta de Caixa - ZPL', 1, 1, 'E', 'ETQ', 'ZPL', 1,
   'select l.numero_caixa as "NUMERO_CAIXA", p.codigo_produto as "CODIGO_PRODUTO", p.descricao as "DESCRICAO",
       to_char(l.peso, ''FM990.000'') as "PESO", to_char(l.peso + coalesce(l.tara_total, 0), ''FM990.000'') as "PESO_BRUTO",
       to_char(l.data_producao, ''DD/MM/YYYY'') as "DATA_PRODUCAO", to_char(l.data_validade, ''DD/MM/YYYY'') as "DATA_VALIDADE",
       e.sif as "SIF", e.razao_social as "EMPRESA"
  from terva_pcp.lote_entrada l
  join terva_ven.produto p on p.sequencial_produto = l.sequencial_produto
  join terva_fis.empresa e on e.codigo_empresa = p.codigo_empresa
 where l.id_lote_entrada = :ID_LOTE_ENTRADA',
   E'^XA^XGR:LOGO.GRF,1,1^FS\n^FO20,20^A0N,30,30^FD<<EMPRESA>> - SIF <<SIF>>^FS\n^FO20,70^A0N,50,50^FD<<CODIGO_PRODUTO>> - <<DESCRICAO>>^FS\n^FO20,140^A0N,30,30^FDPeso liquido: <<PESO>> kg  Bruto: <<PESO_BRUTO>> kg^FS\n^FO20,180^A0N,30,30^FDProducao: <<DATA_PRODUCAO>>  Validade: <<DATA_VALIDADE>>^FS\n^FO20,230^BY3^BCN,100,Y,N,N^FD<<NUMERO_CAIXA>>^FS\n^XZ\n',
   E'^XA^XGR:LOGO.GRF,1,1^FS\n^FO30,30^A0N,45,45^FD<<EMPRESA>> - SIF <<SIF>>^FS\n^FO30,100^A0N,75,75^FD<<CODIGO_PRODUTO>> - <<DESCRICAO>>^FS\n^FO30,200^A0N,45,45^FDPeso liquido: <<PESO>> kg^FS\n^FO30,330^BY4^BCN,150,Y,N,N^FD<<NUMERO_CAIXA>>^FS\n^XZ\n',
   NULL);

-- Layout 2: record layout of the deboning line's label (one parameter, the order).
INSERT INTO terva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, tipo, sql) VALUES
  (2, 'Etiqueta da Linha de Desossa', 1, 0, 'E',
   'select op.id_ordem_producao as "ID_ORDEM_PRODUCAO", p.codigo_produto as "CODIGO_PRODUTO", p.descricao as "DESCRICAO",
       pd.peso as "PESO", op.data as "DATA", pd.numero as "NUMERO"
  from terva_pcp.ordem_producao op
  join terva_ven.produto p on p.sequencial_produto = op.sequencial_produto
  left join lateral (select d.peso, d.numero from terva_pec.pesagem_desossa d
                      where d.id_ordem_producao = op.id_ordem_producao order by d.numero desc limit 1) pd on true
 where op.id_ordem_producao = :ID_ORDEM_PRODUCAO');
-- Layout 3: record layout of the slaughter destinations (lot, dates, day).
INSERT INTO terva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, tipo, sql) VALUES
  (3, 'Etiqueta Destino de Abate', 1, 0, 'E',
   'select cast(:LOTE as varchar(10)) as "LOTE", cast(:DATA_PRODUCAO as timestamp) as "DATA_PRODUCAO",
       cast(:DATA_ABATE as timestamp) as "DATA_ABATE", cast(:DIA as numeric) as "DIA", e.sif as "SIF"
  from terva_fis.empresa e where e.codigo_empresa = 1');
-- Layout 4: record layout of raw-material boxes (return labels through the label job).
INSERT INTO terva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, tipo, sql) VALUES
  (4, 'Etiqueta de Matéria-Prima (registros)', 1, 0, 'E',
   'select l.numero_caixa as "NUMERO_CAIXA", p.descricao as "DESCRICAO", l.peso as "PESO", l.data_producao as "DATA_PRODUCAO"
  from terva_pcp.lote_entrada l join terva_ven.produto p on p.sequencial_produto = l.sequencial_produto
 where l.id_lote_entrada = :ID_LOTE_ENTRADA');
-- Layout 5: inactive, for the refusal paths.
INSERT INTO terva_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, tipo, sql) VALUES
  (5, 'Etiqueta Antiga (inativa)', 0, 0, 'E', 'select 1 as "UM" from terva.dual');

INSERT INTO terva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES
  (21, 2, 1, 0), (22, 2, 2, 0), (23, 2, 3, 0), (24, 2, 4, 0), (25, 2, 5, 0),
  (31, 3, 1, 0), (32, 3, 2, 1), (33, 3, 3, 0),
  (41, 4, 1, 0), (42, 4, 2, 0), (43, 4, 3, 0), (44, 4, 4, 0);
INSERT INTO terva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio, ativo) VALUES
  (211, 21, 1, 'C', NULL, NULL, '^XA', 'Início', 0, 1),
  (221, 22, 1, 'C', NULL, NULL, '^FO40,40^A0N,50,50^FD', 'Posição descrição', 0, 1),
  (222, 22, 2, 'V', NULL, NULL, 'DESCRICAO', 'Descrição do produto', 0, 1),
  (223, 22, 3, 'C', NULL, NULL, '^FS', 'Fim de campo', 0, 1),
  (231, 23, 1, 'C', NULL, NULL, '^FO40,110^A0N,40,40^FDPeso: ', 'Posição peso', 0, 1),
  (232, 23, 2, 'V', 'FM990D000', NULL, 'PESO', 'Peso', 0, 1),
  (233, 23, 3, 'C', NULL, NULL, ' kg^FS', 'Unidade', 0, 1),
  (241, 24, 1, 'C', NULL, NULL, '^FO40,170^BY3^BCN,90,Y,N,N^FD', 'Código de barras', 0, 1),
  (242, 24, 2, 'V', NULL, NULL, 'CODIGO_PRODUTO', 'Código do produto', 0, 1),
  (243, 24, 3, 'C', NULL, NULL, '^FS', 'Fim de campo', 0, 1),
  (251, 25, 1, 'C', NULL, NULL, '^XZ', 'Fim', 0, 1),
  (311, 31, 1, 'C', NULL, NULL, '^XA', 'Início', 0, 1),
  (321, 32, 1, 'C', NULL, 16, '^FO40,40^FDLote ', 'Lote', 0, 1),
  (322, 32, 2, 'V', NULL, 6, 'LOTE', 'Lote de abate', 0, 1),
  (323, 32, 3, 'V', 'DD/MM/YYYY', 12, 'DATA_ABATE', 'Data de abate', 0, 1),
  (324, 32, 4, 'V', 'DD/MM/YYYY', 12, 'DATA_PRODUCAO', 'Data de produção', 0, 1),
  (325, 32, 5, 'C', NULL, 3, '^FS', 'Fim de campo', 0, 1),
  (331, 33, 1, 'C', NULL, NULL, '^XZ', 'Fim', 0, 1),
  (411, 41, 1, 'C', NULL, NULL, '^XA', 'Início', 0, 1),
  (421, 42, 1, 'C', NULL, NULL, '^FO40,40^A0N,45,45^FD', 'Posição descrição', 0, 1),
  (422, 42, 2, 'V', NULL, NULL, 'DESCRICAO', 'Descrição', 0, 1),
  (423, 42, 3, 'C', NULL, NULL, '^FS', 'Fim de campo', 0, 1),
  (431, 43, 1, 'C', NULL, NULL, '^FO40,120^BY3^BCN,90,Y,N,N^FD', 'Código de barras', 0, 1),
  (432, 43, 2, 'V', NULL, NULL, 'NUMERO_CAIXA', 'Número da caixa', 0, 1),
  (433, 43, 3, 'C', NULL, NULL, '^FS', 'Fim de campo', 0, 1),
  (441, 44, 1, 'C', NULL, NULL, '^XZ', 'Fim', 0, 1);
INSERT INTO terva_ven.layout_exp_grf (id_layout_exp, id_pacote_grf) VALUES (1, 1), (1, 2);

-- Materials and products. Codes are numbers of up to eight digits (grouped
-- labels carry them zero-padded).
INSERT INTO terva_mat.material (codigo_material, codigo_almoxarifado, descricao, id_layout_exp)
SELECT m.codigo, m.almox, m.descricao, m.layout
  FROM (VALUES (1001, 10, 'Traseiro Bovino', 4), (1002, 10, 'Dianteiro Bovino', 4), (1003, 10, 'Ponta de Agulha Bovina', 4),
               (2001, 20, 'Picanha', 1), (2002, 20, 'Contra-filé', 1), (2003, 20, 'Alcatra', 1), (2004, 20, 'Maminha', 1),
               (2005, 20, 'Fraldinha', 1), (2006, 20, 'Coxão Mole', 1), (2007, 20, 'Coxão Duro', 1), (2008, 20, 'Patinho', 1),
               (2009, 20, 'Filé Mignon', 1), (2010, 20, 'Acém', 1), (2011, 20, 'Paleta', 1), (2012, 20, 'Costela Janela', 1),
               (2013, 20, 'Músculo', 1), (3001, 20, 'Retalho Bovino', 4), (3002, 20, 'Osso Bovino', 4),
               (3003, 20, 'Sebo Bovino', 4)) AS m(codigo, almox, descricao, layout);

INSERT INTO terva_ven.produto (sequencial_produto, codigo_empresa, codigo_produto, codigo_material, descricao, descricao_ministerio,
    codigo_unidade_medida, codigo_almoxarifado, sequencial_linha, id_grupo, forma_movimentacao, movimentacao_producao,
    apuracao_quantidade_expedida, dias_validade, embalagem_individual, embalagem_coletiva, id_embalagem, quantidade_embalagem,
    peso_bruto, peso_liquido_padrao, tara_carretilha, tara_gancheira, tara_balancim, tara_vara, utiliza_gancheira,
    utiliza_recipiente_industrial, romaneio_composicao, registro_rotulo, sexo, tipo_classificacao, ativo)
SELECT p.seq, 1, p.codigo::text, p.codigo, p.descricao, upper(p.descricao) || ' BOVINO', 'KG', p.almox, p.linha, p.grupo,
       p.forma, 1, 0, p.validade, p.emb_ind, p.emb_col, coalesce(p.emb_col, p.emb_ind), 1,
       p.peso + 0.670, p.peso, p.tara_carr, p.tara_ganch, p.tara_bal, 0.350, p.ganch, p.recip, 0,
       '0001/1234', 'M', p.classif, 1
  FROM (VALUES
    (101, 1001, 'Traseiro Bovino', 10, 2, 1, 'E', 15, NULL, NULL, 65.0, 0.500, 1.200, 0.800, 1, 0, 'QT'),
    (102, 1002, 'Dianteiro Bovino', 10, 2, 2, 'E', 15, NULL, NULL, 55.0, 0.500, 1.200, 0.800, 1, 0, 'QD'),
    (103, 1003, 'Ponta de Agulha Bovina', 10, 2, 3, 'E', 15, NULL, NULL, 20.0, 0.500, 1.200, 0.800, 1, 0, 'PA'),
    (201, 2001, 'Picanha', 20, 1, 1, 'S', 90, 1, 2, 1.3, 0, 0, 0, 0, 1, 'CT'),
    (202, 2002, 'Contra-filé', 20, 1, 1, 'S', 90, 1, 2, 4.5, 0, 0, 0, 0, 1, 'CT'),
    (203, 2003, 'Alcatra', 20, 1, 1, 'S', 90, 1, 2, 3.8, 0, 0, 0, 0, 1, 'CT'),
    (204, 2004, 'Maminha', 20, 1, 1, 'S', 90, 1, 2, 1.1, 0, 0, 0, 0, 1, 'CT'),
    (205, 2005, 'Fraldinha', 20, 1, 1, 'S', 90, 1, 2, 1.4, 0, 0, 0, 0, 1, 'CT'),
    (206, 2006, 'Coxão Mole', 20, 1, 1, 'S', 90, 1, 2, 8.5, 0, 0, 0, 0, 1, 'CT'),
    (207, 2007, 'Coxão Duro', 20, 1, 1, 'S', 90, 1, 2, 6.0, 0, 0, 0, 0, 1, 'CT'),
    (208, 2008, 'Patinho', 20, 1, 1, 'S', 90, 1, 2, 5.0, 0, 0, 0, 0, 1, 'CT'),
    (209, 2009, 'Filé Mignon', 20, 1, 1, 'S', 90, 1, 2, 2.2, 0, 0, 0, 0, 1, 'CT'),
    (210, 2010, 'Acém', 20, 1, 2, 'S', 60, 1, 2, 9.0, 0, 0, 0, 0, 1, 'CD'),
    (211, 2011, 'Paleta', 20, 1, 2, 'S', 60, 1, 2, 10.0, 0, 0, 0, 0, 1, 'CD'),
    (212, 2012, 'Costela Janela', 20, 1, 2, 'S', 60, 3, 2, 12.0, 0, 0, 0, 0, 1, 'CD'),
    (213, 2013, 'Músculo', 20, 1, 2, 'S', 60, 1, 2, 3.5, 0, 0, 0, 0, 1, 'CD'),
    (301, 3001, 'Retalho Bovino', 20, 2, 3, 'S', 30, 3, 2, 20.0, 0, 0, 0, 0, 1, 'RT'),
    (302, 3002, 'Osso Bovino', 20, 2, 3, 'S', 10, 3, NULL, 25.0, 0, 0, 0, 0, 1, 'OS'),
    (303, 3003, 'Sebo Bovino', 20, 2, 3, 'S', 10, 3, NULL, 25.0, 0, 0, 0, 0, 1, 'SB'))
    AS p(seq, codigo, descricao, almox, linha, grupo, forma, validade, emb_ind, emb_col, peso, tara_carr, tara_ganch, tara_bal,
         ganch, recip, classif);
INSERT INTO terva_ven.composicao (sequencial_produto, sequencial_produto_filho, quantidade) VALUES
  (101, 201, 1), (101, 202, 1), (101, 203, 1), (101, 204, 1), (101, 209, 1), (102, 210, 1), (102, 211, 1), (102, 212, 1);
INSERT INTO terva_ven.composicao_rastreabilidade (sequencial_produto, sequencial_produto_filho) VALUES
  (101, 201), (101, 202), (101, 203), (102, 210), (102, 211);
-- Automatic quartering: a traseiro weighed on the line becomes a quarter box at once.
INSERT INTO terva_pcp.regra_quarteio_automatico (id_regra_quarteio_automatico, sequencial_produto, tipo_peca, ativo) VALUES
  (1, 101, 1, 1), (2, 102, 3, 0);

-- Families (yield groups per piece type) and groups
INSERT INTO terva_pcp.familia (id_familia, descricao, referencia_rastreabilidade, sequencial_produto) VALUES
  (1, 'Cortes do Traseiro', 1, 101), (2, 'Cortes da Ponta de Agulha', 2, 103), (3, 'Cortes do Dianteiro', 3, 102);
INSERT INTO terva_pcp.grupo (id_grupo, id_familia) VALUES (1, 1), (2, 3), (3, 2);
INSERT INTO terva_pcp.familia_materia_prima (id_familia, codigo_material) VALUES (1, 1001), (2, 1003), (3, 1002);

-- Processes and production lines: line 1 deboning ('D'), line 2 trimming and
-- packing in steps ('I').
INSERT INTO terva_pcp.processo (id_processo, descricao, sigla) VALUES
  (1, 'Desossa', 'DES'), (2, 'Refile', 'REF'), (3, 'Embalagem a Vácuo', 'EMB');
INSERT INTO terva_pcp.local_producao (id_local_producao, descricao, codigo_empresa) VALUES
  (1, 'Sala de Desossa', 1), (2, 'Sala de Refile', 1);
INSERT INTO terva_pcp.turno (id_turno, descricao, hora_inicio, hora_fim) VALUES
  (1, 'Primeiro Turno', '05:00', '14:00'), (2, 'Segundo Turno', '14:00', '23:00');
INSERT INTO terva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo, codigo_fabrica,
    codigo_almoxarifado_producao, id_endereco_almoxarifado, id_local_producao, forma_entrada_padrao, id_layout_etq_entrada_desossa,
    gera_materia_prima_produto, exibir_qntd_prog_ent_prod, permitir_subst_mp_ent_prod, possui_etapas_producao,
    localiza_op_said_prod_codbarra, utiliza_retorno_materia_prima, tp_mov_entrada_retorno_des, bloqueia_materia_prima_vencida,
    visualiza_op_turno) VALUES
  (1, 1, 'Desossa Bovinos - Linha 1', 1, 'D', 1, 20, 101, 1, 'B', 2, 0, 1, 0, 0, 0, 1, 120, 1, 0),
  (2, 1, 'Refile e Embalagem - Linha 2', 1, 'I', 2, 20, 102, 2, 'L', 2, 1, 1, 1, 1, 0, 0, NULL, 1, 0);
INSERT INTO terva_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo, sequencia,
    pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta) VALUES
  (1, 1, 1, 1, 'M', 'A', 0, 1),
  (2, 2, 2, 1, 'A', 'M', 0, 0),
  (3, 2, 3, 2, 'M', 'A', 1, 1);
INSERT INTO terva_pcp.usuario_linha_producao (id_linha_producao, usuario) VALUES
  (1, 'TERVA'), (2, 'TERVA'), (1, 'SUPERVISOR'), (2, 'SUPERVISOR');
INSERT INTO terva_pcp.local_producao_usuario (id_local_producao, usuario, id_parametros) VALUES (1, 'SUPERVISOR', 1);

-- Company parameters
INSERT INTO terva_pcp.parametros (id_parametros, codigo_empresa, controla_producao_terminal, data_abate_mercado_destino,
    exige_produto_materia_prima_op, hora_inicio_dia, limite_peso_minimo, limite_peso_maximo, localiza_materia_prima_desossa,
    pecas_maxima_gancheira, producao_por_local, tempo_ocioso_ctrl_paradas, tipo_mov_quarteio_entrada, especie_relacionada_quarteio,
    utiliza_controle_paradas, utiliza_controle_producao, utiliza_quebra_frio_desossa, reclas_produtos_entr_desossa,
    tara_fixa_desossa, tara_carretilha, tara_gancheira) VALUES
  (1, 1, 0, 0, 0, '05:00', 0.100, 80.000, 1, 8, 0, 10, 110, 'ENQ', 1, 1, 0, 0, 0, 0.500, 1.200);
INSERT INTO terva_pec.parametros (codigo_empresa, especie_padrao, utiliza_cronologia, utiliza_ph) VALUES (1, 1, 1, 1);
INSERT INTO terva_ven.parametros (codigo_empresa, almoxarifado_devolucao) VALUES (1, 30);
INSERT INTO terva_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa, formato_numero_caixa) VALUES (1, 0, '00000000');

-- Barcode layouts of box labels, keyed by the code's length: an 8-digit box
-- number alone, and 12 digits made of the product code (4) and the box number (8).
INSERT INTO terva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave, descricao) VALUES
  (1, '8', 'Número da caixa'), (2, '12', 'Produto e número da caixa');
INSERT INTO terva_pcp.item_parametro_codigo_barras (id_item_param_codigo_barras, id_parametro_codigo_barras, sequencia,
    coluna_relacionada, posicao, qtd_digitos) VALUES
  (1, 1, 1, 'NUMERO_CAIXA', 1, 8), (2, 1, 2, 'CODIGO_FABRICA', 9, 3),
  (3, 2, 1, 'CODIGO_PRODUTO', 1, 4), (4, 2, 2, 'NUMERO_CAIXA', 5, 8), (5, 2, 3, 'CODIGO_FABRICA', 13, 3);

-- Scale models and the demo station. The network scale is the TCP simulator on
-- 127.0.0.1:9101, the serial one the simulator's pseudo-terminal. Their frame:
-- STX, the stability character ('E' stable, 'I' unstable), six digits of weight
-- with three implied decimals, ETX. Positions count from the frame's first
-- character, the STX: stability at 2, weight from 3.
INSERT INTO terva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem) VALUES
  (1, 'GENERICA', 'G', 0, 0, 0),
  (2, 'TOLEDO', 'F', 0, 0, 0),
  (3, 'DIGITRON', 'F', 0, 0, 0);
INSERT INTO terva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, nome_alias, balanca, padrao,
    porta, bits_segundos, bits_dados, paridade, bits_parada, controle_fluxo, inicio_string, fim_string, tamanho_string,
    posicoes_peso, posicoes_estab, numero_decimais, caracter_estab, caracter_zerada, casas_decimais_arredonda_peso,
    utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, quantidade_verificacao_peso, variacao_verificacao_peso,
    intervalo_peso, sleep, armazena_buffer,
    porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor,
    bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, enviar_feedback_leitor_serial, ativa_leitor_2,
    utiliza_leitor_ph, utiliza_rfid, equip_clas_utiliza, equip_clas_confirmacao_auto, terminal_sem_porta_serial, terminal_dif,
    trocar_prod_balanca_zerada, porta_impressora_1, porta_impressora_2, resolucao_impressora_zebra, usa_spool_impressao_etiqueta)
VALUES
  (1, 1, 'DEMO-DESOSSA', 'Desossa 01', 'GENERICA', 1,
   '/tmp/deboning-scale-tty', 9600, 8, 'Nenhum', 1, 'Nenhum', 2, 3, 6, 3, 2, 3, 'E', 'Z', 3,
   1, 1, 3, 0, 0, 100, 0,
   '/tmp/deboning-reader-tty', 'L', '', '', 9600, 8, 1, 'Nenhum', 'Nenhum', 0, 0,
   0, 0, 0, 0, 0, 0,
   0, '/tmp/deboning-printer.txt', 'TSPRN', '1', 0);
INSERT INTO terva_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao_balanca, padrao,
    comunicacao, ip, ip_porta, porta, bits_segundos, bits_dados, paridade, bits_parada, controle_fluxo, inicio_string, fim_string,
    tamanho_string, posicoes_peso, posicoes_estab, numero_decimais, caracter_estab, caracter_zerada, mascara_string_peso,
    tamanho_buffer, armazena_buffer, utiliza_estabilizacao_balanca, quantidade_verificacao_peso, variacao_verificacao_peso,
    intervalo_peso, sleep, protocolo_captura_peso, comando_leitura_balanca, forma_envio_peso, posicao_inicio_seq_pesagem,
    tamanho_seq_pesagem, detectar_porta_serial, casas_decimais_arredonda_peso) VALUES
  (1, 1, 1, 'Balança de Rede (simulador TCP)', 1, 'I', '127.0.0.1', 9101, NULL, NULL, NULL, NULL, NULL, NULL, 2, 3,
   6, 3, 2, 3, 'E', 'Z', NULL, 0, 0, 1, 3, 0, 0, 100, 0, 0, 0, 0, 0, 0, 3),
  (2, 1, 1, 'Balança Serial (simulador)', 0, 'S', NULL, NULL, '/tmp/deboning-scale-tty', 9600, 8, 'Nenhum', 1, 'Nenhum', 2, 3,
   6, 3, 2, 3, 'E', 'Z', NULL, 0, 0, 1, 3, 0, 0, 100, 0, 0, 0, 0, 0, 0, 3);

-- Second-copy reasons, stop categories and reasons, containers, label blocks
INSERT INTO terva_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) VALUES
  (1, 'Etiqueta danificada'), (2, 'Etiqueta ilegível'), (3, 'Falha na impressora'), (4, 'Reembalagem');
INSERT INTO terva_pcp.categoria_parada (id_categoria_parada, descricao) VALUES
  (1, 'Manutenção'), (2, 'Falta de Matéria-Prima'), (3, 'Higienização'), (4, 'Pessoal');
INSERT INTO terva_pcp.categoria_parada_motivo (id_categoria_parada_motivo, id_categoria_parada, descricao) VALUES
  (1, 1, 'Quebra da serra de fita'), (2, 1, 'Falha na esteira'), (3, 1, 'Falha na balança'),
  (4, 2, 'Aguardando carcaças da câmara'), (5, 2, 'Aguardando caixas de matéria-prima'),
  (6, 3, 'Higienização programada'), (7, 3, 'Troca de facas'),
  (8, 4, 'Intervalo de refeição'), (9, 4, 'Ginástica laboral');
INSERT INTO terva_pcp.recipiente_industrial (id_recipiente_industrial, codigo, descricao, peso) VALUES
  (1, 'E2', 'Caixa plástica E2', 1.800), (2, 'CI', 'Carrinho inox', 12.500), (3, 'MB', 'Monobloco vazado', 2.300);
INSERT INTO terva_pcp.motivo_bloqueio (codigo_motivo_bloqueio, descricao_motivo_bloqueio) VALUES
  (1, 'Temperatura fora do padrão'), (2, 'Análise laboratorial pendente');
INSERT INTO terva_pcp.setor_industria (codigo_setor, descricao_setor_industria) VALUES
  (1, 'Garantia da Qualidade'), (2, 'SIF - Inspeção Federal');

-- Livestock registers
INSERT INTO terva_pec.especie_gado (id_especie_gado, descricao, sigla) VALUES (1, 'Bovino', 'BOV'), (2, 'Bubalino', 'BUB');
INSERT INTO terva_pec.tipificacao_gado (id_tipificacao_gado, descricao, sigla, desconto) VALUES
  (1, 'Macho castrado', 'C', 0), (2, 'Macho inteiro', 'M', 0.5), (3, 'Novilha', 'F', 0), (4, 'Vaca', 'V', 1.0);
INSERT INTO terva_pec.qualidade_carcaca (id_qualidade_carcaca, descricao) VALUES
  (1, 'Primeira'), (2, 'Segunda'), (3, 'Industrial');
INSERT INTO terva_pec.idade (id_idade, descricao, meses_inicio, meses_fim) VALUES
  (1, 'Dente de leite', 0, 24), (2, 'Dois dentes', 25, 30), (3, 'Quatro dentes', 31, 36), (4, 'Seis ou mais dentes', 37, 99);
INSERT INTO terva_pec.classificacao_pesagem (id_classificacao_pesagem, descricao) VALUES (1, 'Carcaça inteira'), (2, 'Meia carcaça');
INSERT INTO terva_pcp.procedencia (id_procedencia, descricao, codigo_empresa) VALUES
  (1, 'Abate Próprio - Frigodemo', 1), (2, 'Fornecedor - Frigorífico Parceiro', 1);
INSERT INTO terva_pcp.parametro_lote (id_parametro_lote, codigo_empresa, numero_lote, descricao, operacao, origem, sobra_producao) VALUES
  (1, 1, '001', 'Lote Padrão Desossa', 'D', 'D', 0),
  (2, 1, '002', 'Lote Exportação UE', 'D', 'D', 0),
  (3, 1, '900', 'Sobras de Produção', 'D', 'D', 1);
INSERT INTO terva_pcp.parametro_lote_usuario (id_parametro_lote, usuario) VALUES
  (1, 'TERVA'), (2, 'TERVA'), (3, 'TERVA'), (1, 'SUPERVISOR'), (2, 'SUPERVISOR'), (3, 'SUPERVISOR');
INSERT INTO terva_pcp.parametro_lote_especie (id_parametro_lote, id_especie_gado) VALUES (1, 1), (2, 1), (3, 1), (3, 2);
INSERT INTO terva_pcp.familia_lote (id_familia, id_parametro_lote) VALUES (1, 1), (2, 1), (3, 1), (1, 2);

-- Slaughter destinations with their requirements
INSERT INTO terva_pec.destino_abate (id_destino_abate, descricao, sigla, tipo_destino, mercado_interno, classificado_abate,
    imprime_etiqueta, layout_etiqueta, exigencia_cronologia, mes_minino_cronologia, mes_maximo_cronologia,
    minimo_ph, limite_ph, maximo_ph, minimo_ph_maturado, limite_ph_maturado, maximo_ph_maturado, ph, tempo_maturacao,
    quantidade_tempo, modelo_rastreabilidade, data_abate, ativo) VALUES
  (1, 'Mercado Interno', 'MI', 'I', 1, 0, 1, 3, 0, 0, 99, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, 'MI', 0, 1),
  (2, 'União Europeia', 'UE', 'E', 0, 1, 1, 3, 1, 0, 30, 5.40, 5.80, 6.00, 5.40, 5.90, 6.10, 1, 24, 24, 'UE', 1, 1),
  (3, 'Chile', 'CL', 'E', 0, 1, 1, 3, 1, 0, 36, 5.40, 5.90, 6.20, NULL, NULL, NULL, 1, 0, 0, 'CL', 1, 1);
INSERT INTO terva_pec.destino_abate_motivo (id_destino_abate, motivo_desclassificacao, desclassifica) VALUES
  (2, 'HEMATOMA', 1), (2, 'CONTUSAO', 1), (3, 'HEMATOMA', 0);
INSERT INTO terva_pec.destino_abate_procedencia (id_destino_abate, id_destino_procedencia, permitir, classificacoes_permitidas,
    exige_classificacao_chile) VALUES
  (1, 1, 1, NULL, 0), (1, 2, 1, NULL, 0), (2, 1, 1, NULL, 0), (2, 2, 0, NULL, 0), (3, 1, 1, '"V","U"', 1);
