-- The rules that protect the data (references, unique keys), the indexes of the
-- station's lookups, the views and every sequence.
--
-- Boxes are deleted and recreated by pallet splits, returns and reversals, and
-- their stock-account rows and weighings outlive them in some of those flows, so
-- LOTE_ENTRADA is referenced only by rows that cannot outlive it.

-- Companies and lines
ALTER TABLE terva_pcp.linha_producao ADD CONSTRAINT fk_linha_producao_empresa
  FOREIGN KEY (codigo_empresa) REFERENCES terva_fis.empresa;
ALTER TABLE terva_pcp.usuario_linha_producao ADD CONSTRAINT fk_usuario_linha_producao_linha
  FOREIGN KEY (id_linha_producao) REFERENCES terva_pcp.linha_producao ON DELETE CASCADE;
ALTER TABLE terva_pcp.linha_producao_processo ADD CONSTRAINT fk_linha_producao_processo_linha
  FOREIGN KEY (id_linha_producao) REFERENCES terva_pcp.linha_producao ON DELETE CASCADE;
ALTER TABLE terva_pcp.linha_producao_processo ADD CONSTRAINT fk_linha_producao_processo_processo
  FOREIGN KEY (id_processo) REFERENCES terva_pcp.processo;
ALTER TABLE terva_pcp.linha_producao_processo ADD CONSTRAINT uk_linha_producao_processo UNIQUE (id_linha_producao, id_processo);
ALTER TABLE terva_pcp.parametros ADD CONSTRAINT uk_parametros_empresa UNIQUE (codigo_empresa);
ALTER TABLE terva_pcp.parametros ADD CONSTRAINT fk_parametros_empresa
  FOREIGN KEY (codigo_empresa) REFERENCES terva_fis.empresa;
ALTER TABLE terva_pec.parametros ADD CONSTRAINT fk_pec_parametros_empresa
  FOREIGN KEY (codigo_empresa) REFERENCES terva_fis.empresa;
ALTER TABLE terva_ven.parametros ADD CONSTRAINT fk_ven_parametros_empresa
  FOREIGN KEY (codigo_empresa) REFERENCES terva_fis.empresa;

-- Products
ALTER TABLE terva_ven.produto ADD CONSTRAINT uk_produto_codigo UNIQUE (codigo_empresa, codigo_produto);
ALTER TABLE terva_ven.produto ADD CONSTRAINT fk_produto_empresa
  FOREIGN KEY (codigo_empresa) REFERENCES terva_fis.empresa;
ALTER TABLE terva_ven.produto ADD CONSTRAINT ck_produto_forma_movimentacao CHECK (forma_movimentacao IN ('E', 'S', 'A'));
CREATE INDEX ix_produto_codigo_produto ON terva_ven.produto (codigo_produto);
CREATE INDEX ix_produto_codigo_material ON terva_ven.produto (codigo_material);

-- Production tables, orders and their history
ALTER TABLE terva_pcp.tabela_pcp ADD CONSTRAINT fk_tabela_pcp_linha
  FOREIGN KEY (id_linha_producao) REFERENCES terva_pcp.linha_producao;
CREATE INDEX ix_tabela_pcp_linha_data ON terva_pcp.tabela_pcp (id_linha_producao, data_programacao);
ALTER TABLE terva_pcp.item_tabela_pcp ADD CONSTRAINT fk_item_tabela_pcp_tabela
  FOREIGN KEY (id_tabela_pcp) REFERENCES terva_pcp.tabela_pcp ON DELETE CASCADE;
CREATE INDEX ix_item_tabela_pcp_tabela ON terva_pcp.item_tabela_pcp (id_tabela_pcp);
ALTER TABLE terva_pcp.ordem_producao ADD CONSTRAINT fk_ordem_producao_tabela
  FOREIGN KEY (id_tabela_pcp) REFERENCES terva_pcp.tabela_pcp;
ALTER TABLE terva_pcp.ordem_producao ADD CONSTRAINT fk_ordem_producao_produto
  FOREIGN KEY (sequencial_produto) REFERENCES terva_ven.produto;
ALTER TABLE terva_pcp.ordem_producao ADD CONSTRAINT fk_ordem_producao_processo
  FOREIGN KEY (id_processo) REFERENCES terva_pcp.processo;
ALTER TABLE terva_pcp.ordem_producao ADD CONSTRAINT fk_ordem_producao_procedencia
  FOREIGN KEY (id_procedencia) REFERENCES terva_pcp.procedencia;
ALTER TABLE terva_pcp.ordem_producao ADD CONSTRAINT fk_ordem_producao_parametro_lote
  FOREIGN KEY (id_parametro_lote) REFERENCES terva_pcp.parametro_lote;
ALTER TABLE terva_pcp.ordem_producao ADD CONSTRAINT ck_ordem_producao_situacao CHECK (situacao IN ('P', 'A', 'E', 'C'));
CREATE INDEX ix_ordem_producao_tabela ON terva_pcp.ordem_producao (id_tabela_pcp);
CREATE INDEX ix_ordem_producao_data ON terva_pcp.ordem_producao (data, sequencial_produto);
ALTER TABLE terva_pcp.ordem_producao_terminal ADD CONSTRAINT fk_ordem_producao_terminal_ordem
  FOREIGN KEY (id_ordem_producao) REFERENCES terva_pcp.ordem_producao ON DELETE CASCADE;
ALTER TABLE terva_pcp.ordem_producao_terminal ADD CONSTRAINT uk_ordem_producao_terminal UNIQUE (id_ordem_producao, id_parametro_balanca);
ALTER TABLE terva_pcp.ordem_producao_lote ADD CONSTRAINT fk_ordem_producao_lote_ordem
  FOREIGN KEY (id_ordem_producao) REFERENCES terva_pcp.ordem_producao ON DELETE CASCADE;
ALTER TABLE terva_pcp.ordem_producao_procedencia ADD CONSTRAINT fk_ordem_producao_procedencia_ordem
  FOREIGN KEY (id_ordem_producao) REFERENCES terva_pcp.ordem_producao ON DELETE CASCADE;
ALTER TABLE terva_pcp.historico_horas_tabela_pcp ADD CONSTRAINT fk_historico_horas_tabela
  FOREIGN KEY (id_tabela_pcp) REFERENCES terva_pcp.tabela_pcp ON DELETE CASCADE;
ALTER TABLE terva_pcp.historico_horas_tabela_pcp ADD CONSTRAINT ck_historico_horas_situacao CHECK (situacao IN ('A', 'E', 'S'));
-- A production table has at most one open period: two stations finishing the
-- same table at once cannot both open or close it.
CREATE UNIQUE INDEX uk_historico_horas_aberto ON terva_pcp.historico_horas_tabela_pcp (id_tabela_pcp) WHERE data_fim IS NULL;
CREATE INDEX ix_historico_horas_tabela ON terva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio);

-- Stock boxes
ALTER TABLE terva_pcp.lote_entrada ADD CONSTRAINT fk_lote_entrada_produto
  FOREIGN KEY (sequencial_produto) REFERENCES terva_ven.produto;
ALTER TABLE terva_pcp.lote_entrada ADD CONSTRAINT fk_lote_entrada_almoxarifado
  FOREIGN KEY (codigo_almoxarifado) REFERENCES terva_mat.almoxarifado;
ALTER TABLE terva_pcp.lote_entrada ADD CONSTRAINT ck_lote_entrada_peso CHECK (peso IS NULL OR peso >= 0);
-- A box number names one live box: a cancelled or shipped box keeps its number
-- for the history, and a new box never takes the number of a live one.
CREATE UNIQUE INDEX uk_lote_entrada_numero_caixa ON terva_pcp.lote_entrada (numero_caixa)
  WHERE coalesce(cancelado, 0) = 0 AND coalesce(expedido, 0) = 0;
CREATE INDEX ix_lote_entrada_numero_caixa ON terva_pcp.lote_entrada (numero_caixa);
CREATE INDEX ix_lote_entrada_pallet ON terva_pcp.lote_entrada (id_pallet) WHERE id_pallet IS NOT NULL;
CREATE INDEX ix_lote_entrada_gancheira ON terva_pcp.lote_entrada (id_gancheira) WHERE id_gancheira IS NOT NULL;
CREATE INDEX ix_lote_entrada_tabela_pcp ON terva_pcp.lote_entrada (id_tabela_pcp, sequencial_produto);
CREATE INDEX ix_lote_entrada_item_recepcao ON terva_pcp.lote_entrada (id_item_recepcao_produto) WHERE id_item_recepcao_produto IS NOT NULL;
CREATE INDEX ix_lote_entrada_item_tabela ON terva_pcp.lote_entrada (id_item_tabela_pcp) WHERE id_item_tabela_pcp IS NOT NULL;
ALTER TABLE terva_pcp.lote_entrada_lote_abate ADD CONSTRAINT fk_lote_entrada_lote_abate_lote
  FOREIGN KEY (id_lote_entrada) REFERENCES terva_pcp.lote_entrada ON DELETE CASCADE;
ALTER TABLE terva_pcp.etiqueta_interna ADD CONSTRAINT uk_etiqueta_interna_numero UNIQUE (numero_etiqueta);
CREATE INDEX ix_etiqueta_interna_lote ON terva_pcp.etiqueta_interna (id_lote_entrada);
CREATE INDEX ix_conta_corrente_lote_lote ON terva_pcp.conta_corrente_lote (id_lote_entrada);
CREATE INDEX ix_item_prateleira_lote ON terva_pcp.item_prateleira (id_lote_entrada);
CREATE INDEX ix_hist_bloqueio_lote ON terva_pcp.hist_bloqueio_lote_entrada (id_lote_entrada);
ALTER TABLE terva_pcp.segunda_via ADD CONSTRAINT fk_segunda_via_motivo
  FOREIGN KEY (id_motivo_segunda_via) REFERENCES terva_pcp.motivo_segunda_via;
CREATE INDEX ix_segunda_via_lote ON terva_pcp.segunda_via (id_lote_entrada);
ALTER TABLE terva_pcp.tag_rfid ADD CONSTRAINT uk_tag_rfid UNIQUE (codigo_empresa, rfid);

-- Quartering, slaughter
ALTER TABLE terva_pcp.quarteio ADD CONSTRAINT ck_quarteio_banda CHECK (banda IN (0, 1, 2));
-- One live box per carcass quarter.
CREATE UNIQUE INDEX uk_quarteio_vivo ON terva_pcp.quarteio (id_registro_abate, banda, tipo_peca)
  WHERE data_estorno IS NULL AND id_registro_abate IS NOT NULL AND tipo_peca IS NOT NULL;
CREATE INDEX ix_quarteio_registro ON terva_pcp.quarteio (id_registro_abate, tipo_peca, banda);
CREATE INDEX ix_quarteio_lote ON terva_pcp.quarteio (id_lote_entrada);
ALTER TABLE terva_pec.lote_abate ADD CONSTRAINT fk_lote_abate_destino
  FOREIGN KEY (id_destino_abate) REFERENCES terva_pec.destino_abate;
ALTER TABLE terva_pec.registro_abate ADD CONSTRAINT fk_registro_abate_lote
  FOREIGN KEY (id_lote_abate) REFERENCES terva_pec.lote_abate;
CREATE INDEX ix_registro_abate_lote ON terva_pec.registro_abate (id_lote_abate);
ALTER TABLE terva_pec.destino_abate_motivo ADD CONSTRAINT fk_destino_abate_motivo_destino
  FOREIGN KEY (id_destino_abate) REFERENCES terva_pec.destino_abate ON DELETE CASCADE;
ALTER TABLE terva_pec.destino_abate_procedencia ADD CONSTRAINT fk_destino_abate_procedencia_destino
  FOREIGN KEY (id_destino_abate) REFERENCES terva_pec.destino_abate ON DELETE CASCADE;
CREATE INDEX ix_historico_anomalia_registro ON terva_pec.historico_anomalia (id_registro_abate);
CREATE INDEX ix_historico_abertura_camara_item ON terva_pec.historico_abertura_camara_item (id_registro_abate);

-- Deboning weighings
ALTER TABLE terva_pec.pesagem_desossa ADD CONSTRAINT fk_pesagem_desossa_ordem
  FOREIGN KEY (id_ordem_producao) REFERENCES terva_pcp.ordem_producao;
ALTER TABLE terva_pec.pesagem_desossa ADD CONSTRAINT fk_pesagem_desossa_produto
  FOREIGN KEY (sequencial_produto) REFERENCES terva_ven.produto;
ALTER TABLE terva_pec.pesagem_desossa ADD CONSTRAINT ck_pesagem_desossa_forma_entrada CHECK (forma_entrada IN ('B', 'M', 'L', 'A'));
ALTER TABLE terva_pec.pesagem_desossa ADD CONSTRAINT ck_pesagem_desossa_peso CHECK (peso IS NULL OR peso >= 0);
CREATE INDEX ix_pesagem_desossa_ordem ON terva_pec.pesagem_desossa (id_ordem_producao, numero);
CREATE INDEX ix_pesagem_desossa_lote ON terva_pec.pesagem_desossa (id_lote_entrada) WHERE id_lote_entrada IS NOT NULL;
CREATE INDEX ix_pesagem_desossa_registro ON terva_pec.pesagem_desossa (id_registro_abate) WHERE id_registro_abate IS NOT NULL;
CREATE INDEX ix_pesagem_desossa_terminal ON terva_pec.pesagem_desossa (nome_terminal, data_movimento);
CREATE INDEX ix_pesagem_desossa_etiqueta ON terva_pec.pesagem_desossa (etiqueta_rastreabilidade) WHERE etiqueta_rastreabilidade IS NOT NULL;
ALTER TABLE terva_pec.pesagem_desossa_log ADD CONSTRAINT fk_pesagem_desossa_log_ordem
  FOREIGN KEY (id_ordem_producao) REFERENCES terva_pcp.ordem_producao;
CREATE INDEX ix_pesagem_desossa_saida_auto_lote ON terva_pec.pesagem_desossa_saida_auto (id_lote_entrada);
CREATE INDEX ix_pesagem_desossa_saida_auto_pesagem ON terva_pec.pesagem_desossa_saida_auto (id_pesagem_desossa);
ALTER TABLE terva_pec.entrada_desossa_retorno ADD CONSTRAINT fk_entrada_desossa_retorno_ordem
  FOREIGN KEY (id_ordem_producao) REFERENCES terva_pcp.ordem_producao;
CREATE INDEX ix_entrada_desossa_retorno_lido ON terva_pec.entrada_desossa_retorno (id_lote_entrada_lido);
CREATE INDEX ix_entrada_desossa_retorno_retorno ON terva_pec.entrada_desossa_retorno (id_lote_entrada_retorno);

-- Stock account and receptions
ALTER TABLE terva_ven.conta_corrente_produto ADD CONSTRAINT ck_conta_corrente_operacao CHECK (operacao IN ('E', 'S'));
CREATE INDEX ix_conta_corrente_produto_lote ON terva_ven.conta_corrente_produto (id_lote_entrada);
CREATE INDEX ix_conta_corrente_produto_pesagem ON terva_ven.conta_corrente_produto (id_pesagem_desossa) WHERE id_pesagem_desossa IS NOT NULL;
ALTER TABLE terva_ven.item_recepcao_produto ADD CONSTRAINT fk_item_recepcao_produto_recepcao
  FOREIGN KEY (id_recepcao_produto) REFERENCES terva_ven.recepcao_produto;
CREATE INDEX ix_item_recepcao_produto_recepcao ON terva_ven.item_recepcao_produto (id_recepcao_produto);
CREATE INDEX ix_item_recepcao_produto_caixa ON terva_ven.item_recepcao_produto (numero_caixa);
CREATE INDEX ix_recepcao_item_rastreado_recepcao ON terva_pcp.recepcao_item_rastreado (id_recepcao_produto);

-- Scale parameters: one row per company and station, one default scale per station
ALTER TABLE terva_pcp.parametro_balanca ADD CONSTRAINT uk_parametro_balanca_estacao UNIQUE (codigo_empresa, estacao);
CREATE INDEX ix_parametro_balanca_estacao ON terva_pcp.parametro_balanca (upper(estacao));
ALTER TABLE terva_pcp.parametro_balanca_item ADD CONSTRAINT fk_parametro_balanca_item_parametro
  FOREIGN KEY (id_parametro_balanca) REFERENCES terva_pcp.parametro_balanca ON DELETE CASCADE;
ALTER TABLE terva_pcp.parametro_balanca_item ADD CONSTRAINT fk_parametro_balanca_item_balanca
  FOREIGN KEY (id_balanca) REFERENCES terva_pcp.balanca;
ALTER TABLE terva_pcp.parametro_balanca_item ADD CONSTRAINT ck_parametro_balanca_item_comunicacao CHECK (comunicacao IN ('S', 'I'));
CREATE UNIQUE INDEX uk_parametro_balanca_item_padrao ON terva_pcp.parametro_balanca_item (id_parametro_balanca)
  WHERE coalesce(padrao, 1) = 1;

-- Barcode layouts
ALTER TABLE terva_pcp.parametro_codigo_barras ADD CONSTRAINT uk_parametro_codigo_barras_chave UNIQUE (campo_chave);
ALTER TABLE terva_pcp.item_parametro_codigo_barras ADD CONSTRAINT fk_item_parametro_codigo_barras
  FOREIGN KEY (id_parametro_codigo_barras) REFERENCES terva_pcp.parametro_codigo_barras ON DELETE CASCADE;
ALTER TABLE terva_pcp.item_parametro_codigo_barras ADD CONSTRAINT uk_item_parametro_codigo_barras
  UNIQUE (id_parametro_codigo_barras, coluna_relacionada);
ALTER TABLE terva_pcp.parametro_numero_etiqueta ADD CONSTRAINT fk_parametro_numero_etiqueta_empresa
  FOREIGN KEY (codigo_empresa) REFERENCES terva_fis.empresa;

-- Label layouts and GRF packages
ALTER TABLE terva_ven.layout_exp_registro ADD CONSTRAINT fk_layout_exp_registro_layout
  FOREIGN KEY (id_layout_exp) REFERENCES terva_ven.layout_exp ON DELETE CASCADE;
ALTER TABLE terva_ven.layout_exp_registro ADD CONSTRAINT uk_layout_exp_registro_ordem UNIQUE (id_layout_exp, ordem);
ALTER TABLE terva_ven.layout_exp_campo ADD CONSTRAINT fk_layout_exp_campo_registro
  FOREIGN KEY (id_layout_exp_registro) REFERENCES terva_ven.layout_exp_registro ON DELETE CASCADE;
ALTER TABLE terva_ven.layout_exp_campo ADD CONSTRAINT uk_layout_exp_campo_ordem UNIQUE (id_layout_exp_registro, ordem);
ALTER TABLE terva_ven.layout_exp_grf ADD CONSTRAINT fk_layout_exp_grf_layout
  FOREIGN KEY (id_layout_exp) REFERENCES terva_ven.layout_exp ON DELETE CASCADE;
ALTER TABLE terva_ven.layout_exp_grf ADD CONSTRAINT fk_layout_exp_grf_pacote
  FOREIGN KEY (id_pacote_grf) REFERENCES terva_pcp.pacote_grf ON DELETE CASCADE;
ALTER TABLE terva_pcp.arquivos_grf ADD CONSTRAINT fk_arquivos_grf_pacote
  FOREIGN KEY (id_pacote_grf) REFERENCES terva_pcp.pacote_grf ON DELETE CASCADE;
ALTER TABLE terva_pcp.linha_producao ADD CONSTRAINT fk_linha_producao_layout
  FOREIGN KEY (id_layout_etq_entrada_desossa) REFERENCES terva_ven.layout_exp;
ALTER TABLE terva_pec.destino_abate ADD CONSTRAINT fk_destino_abate_layout
  FOREIGN KEY (layout_etiqueta) REFERENCES terva_ven.layout_exp;

-- Stops
ALTER TABLE terva_pcp.categoria_parada_motivo ADD CONSTRAINT fk_categoria_parada_motivo_categoria
  FOREIGN KEY (id_categoria_parada) REFERENCES terva_pcp.categoria_parada;
ALTER TABLE terva_pcp.controle_parada_producao ADD CONSTRAINT fk_controle_parada_motivo
  FOREIGN KEY (id_categoria_parada_motivo) REFERENCES terva_pcp.categoria_parada_motivo;
ALTER TABLE terva_pcp.controle_parada_producao ADD CONSTRAINT ck_controle_parada_periodo
  CHECK (data_hora_final IS NULL OR data_hora_final >= data_hora_inicio);
CREATE INDEX ix_controle_parada_estacao ON terva_pcp.controle_parada_producao (estacao_trabalho, data_hora_final);

-- Views
CREATE VIEW terva_pcp.v_hist_bloqueio_lote_entrada AS
  SELECT h.id_lote_entrada, h.codigo_motivo_bloqueio, m.descricao_motivo_bloqueio,
         h.codigo_setor, s.descricao_setor_industria, h.data_bloqueio, h.usuario_bloqueio
    FROM terva_pcp.hist_bloqueio_lote_entrada h
    LEFT JOIN terva_pcp.motivo_bloqueio m ON m.codigo_motivo_bloqueio = h.codigo_motivo_bloqueio
    LEFT JOIN terva_pcp.setor_industria s ON s.codigo_setor = h.codigo_setor
   WHERE h.data_desbloqueio IS NULL;

-- The production view of the products: the active ones.
CREATE VIEW terva_ven.produto_pcp AS
  SELECT p.sequencial_produto, p.codigo_empresa, p.codigo_produto, p.descricao, p.codigo_unidade_medida,
         p.forma_movimentacao, p.id_grupo, p.codigo_material, coalesce(p.ativo, 1) AS ativo
    FROM terva_ven.produto p
   WHERE coalesce(p.ativo, 1) = 1;

-- Sequences: one per table keyed by a surrogate id, and the box numbers.
-- Demo rows use ids below 1000; the sequences start above them.
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN
    SELECT c.table_schema, c.table_name
      FROM information_schema.table_constraints c
      JOIN information_schema.key_column_usage k
        ON k.constraint_schema = c.constraint_schema AND k.constraint_name = c.constraint_name
     WHERE c.constraint_type = 'PRIMARY KEY' AND c.table_schema LIKE 'terva%'
       AND k.column_name = 'id_' || c.table_name
  LOOP
    EXECUTE format('CREATE SEQUENCE %I.%I START 1000', r.table_schema, 'sq_' || r.table_name);
  END LOOP;
END
$$;
CREATE SEQUENCE terva_pcp.sq_numero_caixa START 1000;
CREATE SEQUENCE terva_ven.sq_conta_corrente_produto START 1000;
CREATE SEQUENCE terva_pcp.sq_item_param_codigo_barras START 1000;
-- SEGUNDA_VIA and CLAUSULA_IN rows are inserted without naming a key.
ALTER TABLE terva_pcp.segunda_via ALTER COLUMN id_segunda_via SET DEFAULT nextval('terva_pcp.sq_segunda_via');
ALTER TABLE terva_pcp.segunda_via ALTER COLUMN data_impressao SET DEFAULT localtimestamp;
ALTER TABLE terva_pcp.segunda_via ALTER COLUMN usuario SET DEFAULT upper(session_user);
