-- Production planning and control (TERVA_PCP): lines, production tables and orders,
-- stock boxes (LOTE_ENTRADA) and their labels, quartering, pallets, hook racks,
-- scale parameters of the stations, barcode layouts, GRF packages and stops.
-- Column types follow their use: numeric keys and flags (0/1), one-letter codes,
-- timestamps for dates. Keys, unique rules and indexes: 070_chaves.sql.

CREATE TABLE terva_pcp.arquivos_grf (
  id_arquivos_grf numeric(15) NOT NULL,
  arquivo text,
  id_pacote_grf numeric(15),
  nome_arquivo varchar(200),
  CONSTRAINT pk_arquivos_grf PRIMARY KEY (id_arquivos_grf)
);

CREATE TABLE terva_pcp.arquivos_grf_impressao (
  id_arquivos_grf_impressao numeric(15) NOT NULL,
  data_impressao timestamp,
  descricao_pacote varchar(200),
  estacao_trabalho varchar(60),
  id_arquivos_grf numeric(15),
  nome_arquivo varchar(200),
  porta_impressao varchar(200),
  usuario_impressao varchar(30),
  CONSTRAINT pk_arquivos_grf_impressao PRIMARY KEY (id_arquivos_grf_impressao)
);

CREATE TABLE terva_pcp.balanca (
  id_balanca numeric(15) NOT NULL,
  forma_envio_peso numeric(6),
  nome_modelo_balanca varchar(40),
  posicao_inicio_seq_pesagem numeric(6),
  rotina varchar(1),
  tamanho_seq_pesagem numeric(6),
  CONSTRAINT pk_balanca PRIMARY KEY (id_balanca)
);

CREATE TABLE terva_pcp.categoria_parada (
  id_categoria_parada numeric(15) NOT NULL,
  descricao varchar(200),
  CONSTRAINT pk_categoria_parada PRIMARY KEY (id_categoria_parada)
);

CREATE TABLE terva_pcp.categoria_parada_motivo (
  id_categoria_parada_motivo numeric(15) NOT NULL,
  descricao varchar(200),
  id_categoria_parada numeric(15),
  CONSTRAINT pk_categoria_parada_motivo PRIMARY KEY (id_categoria_parada_motivo)
);

CREATE TABLE terva_pcp.conta_corrente_lote (
  id_conta_corrente_lote numeric(15) NOT NULL,
  codigo_almoxarifado numeric(6),
  data_criacao timestamp,
  data_producao timestamp,
  especie_movimento varchar(3),
  estorno numeric(1),
  id_lote_entrada numeric(15),
  id_lote_entrada_origem numeric(15),
  id_lote_saldo numeric(15),
  numero_caixa varchar(30),
  operacao varchar(1),
  peso numeric(15,3),
  sequencial_produto numeric(15),
  tipo_movimento numeric(6),
  usuario_criacao varchar(30),
  CONSTRAINT pk_conta_corrente_lote PRIMARY KEY (id_conta_corrente_lote)
);

CREATE TABLE terva_pcp.controle_parada_producao (
  id_controle_parada_producao numeric(15) NOT NULL,
  data_hora_final timestamp,
  data_hora_inicio timestamp,
  descricao_estacao_trabalho varchar(60),
  estacao_trabalho varchar(60),
  id_categoria_parada_motivo numeric(15),
  id_linha_producao numeric(15),
  id_tabela_pcp numeric(15),
  observacao text,
  operador varchar(30),
  origem_parada numeric(1),
  CONSTRAINT pk_controle_parada_producao PRIMARY KEY (id_controle_parada_producao)
);

CREATE TABLE terva_pcp.etiqueta_interna (
  id_etiqueta_interna numeric(15) NOT NULL,
  data_criacao timestamp,
  id_lote_entrada numeric(15),
  numero_etiqueta varchar(30),
  CONSTRAINT pk_etiqueta_interna PRIMARY KEY (id_etiqueta_interna)
);

CREATE TABLE terva_pcp.familia (
  id_familia numeric(15) NOT NULL,
  descricao varchar(200),
  id_grupo numeric(15),
  referencia_rastreabilidade numeric(1),
  sequencial_produto numeric(15),
  CONSTRAINT pk_familia PRIMARY KEY (id_familia)
);

CREATE TABLE terva_pcp.familia_composicao_produto (
  id_familia_composicao_produto numeric(15) NOT NULL,
  id_familia numeric(15),
  sequencial_produto numeric(15),
  CONSTRAINT pk_familia_composicao_produto PRIMARY KEY (id_familia_composicao_produto)
);

CREATE TABLE terva_pcp.familia_lote (
  id_familia numeric(15) NOT NULL,
  id_parametro_lote numeric(15) NOT NULL,
  CONSTRAINT pk_familia_lote PRIMARY KEY (id_familia, id_parametro_lote)
);

CREATE TABLE terva_pcp.familia_materia_prima (
  id_familia numeric(15) NOT NULL,
  codigo_material numeric(15) NOT NULL,
  CONSTRAINT pk_familia_materia_prima PRIMARY KEY (id_familia, codigo_material)
);

CREATE TABLE terva_pcp.ficha_tecnica_item (
  id_ficha_tecnica_item numeric(15) NOT NULL,
  alteracao_producao numeric(1),
  codigo_material numeric(15),
  id_ficha_tecnica numeric(15),
  CONSTRAINT pk_ficha_tecnica_item PRIMARY KEY (id_ficha_tecnica_item)
);

CREATE TABLE terva_pcp.ficha_tecnica_item_sub (
  id_ficha_tecnica_item_sub numeric(15) NOT NULL,
  codigo_material numeric(15),
  id_ficha_tecnica_item numeric(15),
  CONSTRAINT pk_ficha_tecnica_item_sub PRIMARY KEY (id_ficha_tecnica_item_sub)
);

CREATE TABLE terva_pcp.gancheira (
  id_gancheira numeric(15) NOT NULL,
  codigo_empresa numeric(6),
  data_criacao timestamp,
  data_desmontagem timestamp,
  peso_bruto numeric(15,3),
  peso_liquido numeric(15,3),
  sequencial_produto numeric(15),
  tara_total numeric(15,3),
  usuario_criacao varchar(30),
  usuario_desmontagem varchar(30),
  CONSTRAINT pk_gancheira PRIMARY KEY (id_gancheira)
);

CREATE TABLE terva_pcp.grupo (
  id_grupo numeric(15) NOT NULL,
  id_familia numeric(15),
  CONSTRAINT pk_grupo PRIMARY KEY (id_grupo)
);

CREATE TABLE terva_pcp.hist_bloqueio_lote_entrada (
  id_hist_bloqueio_lote_entrada numeric(15) NOT NULL,
  codigo_motivo_bloqueio numeric(15),
  codigo_setor numeric(15),
  data_bloqueio timestamp,
  data_desbloqueio timestamp,
  id_lote_entrada numeric(15),
  usuario_bloqueio varchar(30),
  CONSTRAINT pk_hist_bloqueio_lote_entrada PRIMARY KEY (id_hist_bloqueio_lote_entrada)
);

CREATE TABLE terva_pcp.historico_horas_tabela_pcp (
  id_historico_horas_tabela_pcp numeric(15) NOT NULL,
  data_fim timestamp,
  data_inicio timestamp,
  id_tabela_pcp numeric(15),
  motivo_parada text,
  origem varchar(3),
  situacao varchar(1),
  usuario varchar(30),
  CONSTRAINT pk_historico_horas_tabela_pcp PRIMARY KEY (id_historico_horas_tabela_pcp)
);

CREATE TABLE terva_pcp.item_parametro_codigo_barras (
  id_item_param_codigo_barras numeric(15) NOT NULL,
  coluna_relacionada varchar(60),
  id_parametro_codigo_barras numeric(15),
  posicao numeric(4),
  qtd_digitos numeric(4),
  sequencia numeric(6),
  CONSTRAINT pk_item_parametro_codigo_barras PRIMARY KEY (id_item_param_codigo_barras)
);

CREATE TABLE terva_pcp.item_prateleira (
  id_item_prateleira numeric(15) NOT NULL,
  id_lote_entrada numeric(15),
  id_prateleira numeric(15),
  ordem numeric(6),
  CONSTRAINT pk_item_prateleira PRIMARY KEY (id_item_prateleira)
);

CREATE TABLE terva_pcp.item_tabela_pcp (
  id_item_tabela_pcp numeric(15) NOT NULL,
  fator_rastreabilidade_desossa numeric(9,4),
  id_idioma numeric(15),
  id_layout_exp numeric(15),
  id_ordem_venda numeric(15),
  id_tabela_pcp numeric(15),
  quantidade_produzida numeric(15,3),
  quantidade_produzir numeric(15,3),
  sequencial_produto numeric(15),
  situacao varchar(1),
  tolerancia numeric(9,3),
  CONSTRAINT pk_item_tabela_pcp PRIMARY KEY (id_item_tabela_pcp)
);

CREATE TABLE terva_pcp.linha_producao (
  id_linha_producao numeric(15) NOT NULL,
  ativa numeric(1),
  bloqueia_materia_prima_vencida numeric(1),
  codigo_almoxarifado_producao numeric(6),
  codigo_empresa numeric(6),
  codigo_fabrica numeric(3),
  descricao varchar(200),
  exibir_qntd_prog_ent_prod numeric(1),
  forma_entrada_padrao varchar(1),
  gera_materia_prima_produto numeric(1),
  id_endereco_almoxarifado numeric(15),
  id_layout_etq_entrada_desossa numeric(15),
  id_local_producao numeric(15),
  localiza_op_said_prod_codbarra numeric(1),
  permitir_subst_mp_ent_prod numeric(1),
  possui_etapas_producao numeric(1),
  tipo_processo varchar(1),
  tp_mov_entrada_retorno_des numeric(6),
  utiliza_retorno_materia_prima numeric(1),
  visualiza_op_turno numeric(1),
  CONSTRAINT pk_linha_producao PRIMARY KEY (id_linha_producao)
);

CREATE TABLE terva_pcp.linha_producao_processo (
  id_linha_producao_processo numeric(15) NOT NULL,
  agrupar numeric(1),
  id_linha_producao numeric(15),
  id_processo numeric(15),
  imprimir_etiqueta numeric(1),
  pesagem_entrada varchar(1),
  pesagem_saida varchar(1),
  sequencia numeric(6),
  CONSTRAINT pk_linha_producao_processo PRIMARY KEY (id_linha_producao_processo)
);

CREATE TABLE terva_pcp.local_producao (
  id_local_producao numeric(15) NOT NULL,
  codigo_empresa numeric(6),
  descricao varchar(200),
  CONSTRAINT pk_local_producao PRIMARY KEY (id_local_producao)
);

CREATE TABLE terva_pcp.local_producao_usuario (
  id_local_producao numeric(15) NOT NULL,
  usuario varchar(30) NOT NULL,
  id_parametros numeric(15),
  CONSTRAINT pk_local_producao_usuario PRIMARY KEY (id_local_producao, usuario)
);

CREATE TABLE terva_pcp.lote_entrada (
  id_lote_entrada numeric(15) NOT NULL,
  agruparprocesso numeric(1),
  bloqueado numeric(1),
  cancelado numeric(1),
  codigo_almoxarifado numeric(6),
  codigo_sif varchar(20),
  corte_menor numeric(1),
  data_abate timestamp,
  data_cancelamento timestamp,
  data_conferencia_pallet timestamp,
  data_congelamento timestamp,
  data_etiqueta timestamp,
  data_impressa timestamp,
  data_montagem_pallet timestamp,
  data_movimentacao_saida timestamp,
  data_producao timestamp,
  data_validade timestamp,
  desossa numeric(1),
  especie_movimento varchar(3),
  estorno numeric(1),
  exclui_estoque numeric(1),
  expedicao numeric(1),
  expedido numeric(1),
  id_camara numeric(15),
  id_endereco_almoxarifado numeric(15),
  id_gancheira numeric(15),
  id_idioma numeric(15),
  id_item_lote_devolucao numeric(15),
  id_item_pedido_lote numeric(15),
  id_item_recepcao_produto numeric(15),
  id_item_tabela_pcp numeric(15),
  id_linha_producao numeric(15),
  id_local_producao numeric(15),
  id_lote_anterior numeric(15),
  id_motivo_estorno numeric(15),
  id_ordem_venda numeric(15),
  id_pallet numeric(15),
  id_pallet_expedicao numeric(15),
  id_parametro_lote numeric(15),
  id_processo numeric(15),
  id_rastreio_origem numeric(15),
  id_recepcao_origem numeric(15),
  id_recipiente_industrial numeric(15),
  id_requisicao_produto_item numeric(15),
  id_tabela_pcp numeric(15),
  item_pedido_lote_armazenagem numeric(15),
  liberado numeric(1),
  liberado_saida numeric(1),
  nome_terminal varchar(60),
  numero_caixa varchar(30),
  numero_documento varchar(30),
  numero_lote varchar(30),
  origem varchar(3),
  origem_entrada_estoque varchar(3),
  origem_saida_estoque varchar(3),
  peso numeric(15,3),
  peso_expedido numeric(15,3),
  peso_padrao_real numeric(15,3),
  peso_recipiente numeric(15,3),
  procedencia numeric(12),
  producao numeric(1),
  qtde_vara numeric(15,3),
  quantidade numeric(15,3),
  quantidade_gancheira numeric(15,3),
  quarteio numeric(1),
  quarteio_sem_corte_menor numeric(1),
  reimpressao numeric(1),
  reprocessamento numeric(1),
  segunda_via numeric(1),
  sequencial_produto numeric(15),
  sexo varchar(1),
  tara_caixa numeric(15,3),
  tara_embalagem numeric(15,3),
  tara_total numeric(15,3),
  tara_total_vara numeric(15,3),
  tipo_documento varchar(3),
  tipo_embalagem numeric(3),
  tipo_movimento numeric(6),
  usuario_cancelamento varchar(30),
  usuario_conferencia_pallet varchar(30),
  usuario_criacao varchar(30),
  utiliza_processo_producao numeric(1),
  CONSTRAINT pk_lote_entrada PRIMARY KEY (id_lote_entrada)
);

CREATE TABLE terva_pcp.lote_entrada_historico (
  id_lote_entrada_historico numeric(15) NOT NULL,
  data timestamp,
  id_lote_entrada numeric(15),
  motivo text,
  operacao varchar(1),
  origem varchar(3),
  usuario varchar(30),
  CONSTRAINT pk_lote_entrada_historico PRIMARY KEY (id_lote_entrada_historico)
);

CREATE TABLE terva_pcp.lote_entrada_lote_abate (
  id_lote_entrada_lote_abate numeric(15) NOT NULL,
  id_lote_abate numeric(15),
  id_lote_entrada numeric(15),
  quantidade_peca numeric(15,3),
  CONSTRAINT pk_lote_entrada_lote_abate PRIMARY KEY (id_lote_entrada_lote_abate)
);

CREATE TABLE terva_pcp.motivo_bloqueio (
  codigo_motivo_bloqueio numeric(15) NOT NULL,
  descricao_motivo_bloqueio varchar(200),
  CONSTRAINT pk_motivo_bloqueio PRIMARY KEY (codigo_motivo_bloqueio)
);

CREATE TABLE terva_pcp.motivo_segunda_via (
  id_motivo_segunda_via numeric(15) NOT NULL,
  descricao varchar(200),
  CONSTRAINT pk_motivo_segunda_via PRIMARY KEY (id_motivo_segunda_via)
);

CREATE TABLE terva_pcp.ordem_producao (
  id_ordem_producao numeric(15) NOT NULL,
  codigo_empresa numeric(6),
  codigo_unidade_medida varchar(6),
  data timestamp,
  data_abate timestamp,
  id_lote_abate numeric(15),
  id_ordem_venda numeric(15),
  id_parametro_lote numeric(15),
  id_procedencia numeric(15),
  id_processo numeric(15),
  id_recepcao_item_rastreado numeric(15),
  id_recepcao_produto numeric(15),
  id_tabela_pcp numeric(15),
  ignora_leitura_etiqueta numeric(1),
  ignora_pesagem_conferencia numeric(1),
  numero_certificado varchar(30),
  observacao text,
  placa varchar(10),
  quantidade numeric(15,3),
  sequencial_produto numeric(15),
  sif varchar(20),
  situacao varchar(1),
  sobra numeric(1),
  CONSTRAINT pk_ordem_producao PRIMARY KEY (id_ordem_producao)
);

CREATE TABLE terva_pcp.ordem_producao_lote (
  id_ordem_producao numeric(15) NOT NULL,
  id_lote_abate numeric(15) NOT NULL,
  CONSTRAINT pk_ordem_producao_lote PRIMARY KEY (id_ordem_producao, id_lote_abate)
);

CREATE TABLE terva_pcp.ordem_producao_procedencia (
  id_ordem_producao numeric(15) NOT NULL,
  id_destino_abate numeric(15) NOT NULL,
  CONSTRAINT pk_ordem_producao_procedencia PRIMARY KEY (id_ordem_producao, id_destino_abate)
);

CREATE TABLE terva_pcp.ordem_producao_terminal (
  id_ordem_producao_terminal numeric(15) NOT NULL,
  id_ordem_producao numeric(15),
  id_parametro_balanca numeric(15),
  CONSTRAINT pk_ordem_producao_terminal PRIMARY KEY (id_ordem_producao_terminal)
);

CREATE TABLE terva_pcp.pacote_grf (
  id_pacote_grf numeric(15) NOT NULL,
  descricao varchar(200),
  CONSTRAINT pk_pacote_grf PRIMARY KEY (id_pacote_grf)
);

CREATE TABLE terva_pcp.pallet (
  id_pallet numeric(15) NOT NULL,
  codigo_empresa numeric(6),
  data_desmontagem timestamp,
  data_montagem timestamp,
  desmontar_automatico numeric(1),
  usuario_desmontagem varchar(30),
  CONSTRAINT pk_pallet PRIMARY KEY (id_pallet)
);

CREATE TABLE terva_pcp.parametro_balanca (
  id_parametro_balanca numeric(15) NOT NULL,
  armazena_buffer numeric(1),
  ativa_leitor_2 numeric(1),
  balanca varchar(40),
  bits_dados numeric(8,1),
  bits_dados_leitor numeric(8,1),
  bits_dados_leitor_2 numeric(8,1),
  bits_dados_leitor_ph numeric(8,1),
  bits_parada numeric(8,1),
  bits_parada_leitor numeric(8,1),
  bits_parada_leitor_2 numeric(8,1),
  bits_parada_leitor_ph numeric(8,1),
  bits_segundos numeric(8,1),
  bits_segundos_leitor numeric(8,1),
  bits_segundos_leitor_2 numeric(8,1),
  bits_segundos_leitor_ph numeric(8,1),
  caracter_estab varchar(5),
  caracter_zerada varchar(5),
  casas_decimais_arredonda_peso numeric(6),
  codigo_empresa numeric(6),
  controle_fluxo varchar(20),
  controle_fluxo_leitor varchar(20),
  controle_fluxo_leitor_2 varchar(20),
  controle_fluxo_leitor_ph varchar(20),
  descricao_balanca varchar(200),
  env_feedback_leitor_serial_2 numeric(1),
  enviar_feedback_leitor_serial numeric(1),
  equip_clas_bits_dados numeric(8,1),
  equip_clas_bits_parada numeric(8,1),
  equip_clas_bits_segundos numeric(8,1),
  equip_clas_carc_fim_str varchar(20),
  equip_clas_carc_ini_str varchar(20),
  equip_clas_confirmacao_auto numeric(1),
  equip_clas_controle_fluxo varchar(20),
  equip_clas_inicio_lombo numeric(6),
  equip_clas_inicio_pcm numeric(6),
  equip_clas_inicio_toucinho numeric(6),
  equip_clas_paridade varchar(20),
  equip_clas_porta varchar(100),
  equip_clas_tamanho_lombo numeric(6),
  equip_clas_tamanho_pcm numeric(6),
  equip_clas_tamanho_toucinho numeric(6),
  equip_clas_utiliza numeric(1),
  estacao varchar(60),
  fim_string numeric(4),
  id_balanca numeric(15),
  id_parametro_balanca_item numeric(15),
  inicio_string numeric(4),
  intervalo_peso numeric(6),
  ip varchar(60),
  ip_porta numeric(6),
  mascara_string_peso varchar(100),
  nome_alias varchar(60),
  numero_decimais numeric(6),
  numero_decimais_medicao_ph numeric(6),
  padrao numeric(1),
  paridade varchar(20),
  paridade_leitor varchar(20),
  paridade_leitor_2 varchar(20),
  paridade_leitor_ph varchar(20),
  porta varchar(100),
  porta_impressora_1 varchar(100),
  porta_impressora_2 varchar(100),
  porta_leitor varchar(100),
  porta_leitor_2 varchar(100),
  porta_leitor_ph varchar(100),
  posicao_inicio_medicao_ph numeric(6),
  posicoes_estab numeric(6),
  posicoes_peso numeric(6),
  quantidade_verificacao_peso numeric(15,3),
  resolucao_impressora_zebra varchar(1),
  sleep numeric(6),
  string_fim_leitor varchar(20),
  string_fim_leitor_2 varchar(20),
  string_fim_leitor_ph varchar(20),
  string_inicio_leitor varchar(20),
  string_inicio_leitor_2 varchar(20),
  string_inicio_leitor_ph varchar(20),
  tamanho_medicao_ph numeric(6),
  tamanho_string numeric(6),
  tamanho_string_leitor_2 numeric(6),
  tamanho_string_leitor_ph numeric(6),
  terminal_dif numeric(1),
  terminal_sem_porta_serial numeric(1),
  tipo_leitor varchar(1),
  tipo_leitor_2 varchar(1),
  tipo_leitor_ph varchar(1),
  trocar_prod_balanca_zerada numeric(1),
  usa_spool_impressao_etiqueta numeric(1),
  utiliza_estabilizacao_balanca numeric(1),
  utiliza_estabilizacao_balancao numeric(1),
  utiliza_leitor_ph numeric(1),
  utiliza_rfid numeric(1),
  variacao_verificacao_peso numeric(6),
  CONSTRAINT pk_parametro_balanca PRIMARY KEY (id_parametro_balanca)
);

CREATE TABLE terva_pcp.parametro_balanca_item (
  id_parametro_balanca_item numeric(15) NOT NULL,
  armazena_buffer numeric(1),
  bits_dados numeric(8,1),
  bits_parada numeric(8,1),
  bits_segundos numeric(8,1),
  caracter_estab varchar(5),
  caracter_zerada varchar(5),
  casas_decimais_arredonda_peso numeric(6),
  comando_leitura_balanca numeric(6),
  comunicacao varchar(1),
  controle_fluxo varchar(20),
  descricao_balanca varchar(200),
  detectar_porta_serial numeric(1),
  fim_string numeric(4),
  forma_envio_peso numeric(6),
  id_balanca numeric(15),
  id_parametro_balanca numeric(15),
  inicio_string numeric(4),
  intervalo_peso numeric(6),
  ip varchar(60),
  ip_porta numeric(6),
  mascara_string_peso varchar(100),
  numero_decimais numeric(6),
  padrao numeric(1),
  paridade varchar(20),
  porta varchar(100),
  posicao_inicio_seq_pesagem numeric(6),
  posicoes_estab numeric(6),
  posicoes_peso numeric(6),
  protocolo_captura_peso numeric(6),
  quantidade_verificacao_peso numeric(15,3),
  sleep numeric(6),
  tamanho_buffer numeric(6),
  tamanho_seq_pesagem numeric(6),
  tamanho_string numeric(6),
  -- ms a weight stays good without a new readable frame; null: 1000
  tempo_maximo_sem_leitura numeric(6),
  utiliza_estabilizacao_balanca numeric(1),
  variacao_verificacao_peso numeric(6),
  CONSTRAINT pk_parametro_balanca_item PRIMARY KEY (id_parametro_balanca_item)
);

CREATE TABLE terva_pcp.parametro_codigo_barras (
  id_parametro_codigo_barras numeric(15) NOT NULL,
  campo_chave varchar(30),
  descricao varchar(200),
  CONSTRAINT pk_parametro_codigo_barras PRIMARY KEY (id_parametro_codigo_barras)
);

CREATE TABLE terva_pcp.parametro_lote (
  id_parametro_lote numeric(15) NOT NULL,
  codigo_empresa numeric(6),
  descricao varchar(200),
  numero_lote varchar(30),
  operacao varchar(1),
  origem varchar(3),
  sobra_producao numeric(1),
  CONSTRAINT pk_parametro_lote PRIMARY KEY (id_parametro_lote)
);

CREATE TABLE terva_pcp.parametro_lote_especie (
  id_parametro_lote numeric(15) NOT NULL,
  id_especie_gado numeric(15) NOT NULL,
  CONSTRAINT pk_parametro_lote_especie PRIMARY KEY (id_parametro_lote, id_especie_gado)
);

CREATE TABLE terva_pcp.parametro_lote_usuario (
  id_parametro_lote numeric(15) NOT NULL,
  usuario varchar(30) NOT NULL,
  CONSTRAINT pk_parametro_lote_usuario PRIMARY KEY (id_parametro_lote, usuario)
);

CREATE TABLE terva_pcp.parametro_numero_etiqueta (
  codigo_empresa numeric(6) NOT NULL,
  formato_numero_caixa varchar(30),
  imprime_empresa numeric(1),
  CONSTRAINT pk_parametro_numero_etiqueta PRIMARY KEY (codigo_empresa)
);

CREATE TABLE terva_pcp.parametros (
  id_parametros numeric(15) NOT NULL,
  codigo_empresa numeric(6),
  hora_transacao varchar(5),  -- hour the transaction day starts
  controla_producao_terminal numeric(1),
  data_abate_mercado_destino numeric(1),
  especie_relacionada_quarteio varchar(3),
  exige_produto_materia_prima_op numeric(1),
  hora_inicio_dia varchar(5),
  limite_peso_maximo numeric(15,3),
  limite_peso_minimo numeric(15,3),
  localiza_materia_prima_desossa numeric(1),
  pecas_maxima_gancheira numeric(4),
  producao_por_local numeric(1),
  reclas_produtos_entr_desossa numeric(1),
  tara_carretilha numeric(15,3),
  tara_fixa_desossa numeric(1),
  tara_gancheira numeric(15,3),
  tempo_ocioso_ctrl_paradas numeric(6),
  tipo_mov_quarteio_entrada numeric(6),
  utiliza_controle_paradas numeric(1),
  utiliza_controle_producao numeric(1),
  utiliza_quebra_frio_desossa numeric(1),
  CONSTRAINT pk_parametros PRIMARY KEY (id_parametros)
);

CREATE TABLE terva_pcp.prateleira (
  id_prateleira numeric(15) NOT NULL,
  descricao varchar(200),
  numero_prateleira varchar(20),
  sequencial_produto numeric(15),
  CONSTRAINT pk_prateleira PRIMARY KEY (id_prateleira)
);

CREATE TABLE terva_pcp.procedencia (
  id_procedencia numeric(15) NOT NULL,
  codigo_empresa numeric(6),
  descricao varchar(200),
  CONSTRAINT pk_procedencia PRIMARY KEY (id_procedencia)
);

CREATE TABLE terva_pcp.processo (
  id_processo numeric(15) NOT NULL,
  descricao varchar(200),
  sigla varchar(10),
  CONSTRAINT pk_processo PRIMARY KEY (id_processo)
);

CREATE TABLE terva_pcp.producao_automatica (
  id_producao_automatica numeric(15) NOT NULL,
  data_criacao timestamp,
  data_producao timestamp,
  id_linha_producao numeric(15),
  id_lote_entrada numeric(15),
  id_pre_etiqueta numeric(15),
  id_tabela_pcp numeric(15),
  mensagem_erro text,
  origem_automatica varchar(3),
  string_plc text,
  usuario_criacao varchar(30),
  CONSTRAINT pk_producao_automatica PRIMARY KEY (id_producao_automatica)
);

CREATE TABLE terva_pcp.quarteio (
  id_quarteio numeric(15) NOT NULL,
  banda numeric(1),
  codigo_almoxarifado numeric(6),
  data_estorno timestamp,
  data_movimentacao timestamp,
  forma_pesagem varchar(1),
  id_carcaca_pesagem numeric(15),
  id_endereco_almoxarifado numeric(15),
  id_linha_producao numeric(15),
  id_lote_entrada numeric(15),
  id_registro_abate numeric(15),
  id_tabela_pcp numeric(15),
  nome_terminal varchar(60),
  origem varchar(3),
  peso numeric(15,3),
  sequencial_produto numeric(15),
  tara numeric(15,3),
  tipo_peca numeric(1),
  usuario_criacao varchar(30),
  usuario_estorno varchar(30),
  CONSTRAINT pk_quarteio PRIMARY KEY (id_quarteio)
);

CREATE TABLE terva_pcp.recepcao_item_rastreado (
  id_recepcao_item_rastreado numeric(15) NOT NULL,
  data_abate timestamp,
  data_producao timestamp,
  data_validade timestamp,
  documento varchar(30),
  id_carcaca_pesagem numeric(15),
  id_endereco_almoxarifado numeric(15),
  id_especie numeric(12),
  id_idade numeric(15),
  id_qualidade numeric(12),
  id_recepcao_produto numeric(15),
  id_registro_abate numeric(15),
  id_tipificacao numeric(12),
  ignorar_recepcao numeric(1),
  lote varchar(30),
  maturacao_sanitaria numeric(1),
  resultado_classificacao varchar(10),
  sequencial_produto numeric(15),
  sif varchar(20),
  tipo varchar(1),
  valor_ph numeric(5,2),
  CONSTRAINT pk_recepcao_item_rastreado PRIMARY KEY (id_recepcao_item_rastreado)
);

CREATE TABLE terva_pcp.recipiente_industrial (
  id_recipiente_industrial numeric(15) NOT NULL,
  codigo varchar(20),
  descricao varchar(200),
  peso numeric(15,3),
  CONSTRAINT pk_recipiente_industrial PRIMARY KEY (id_recipiente_industrial)
);

CREATE TABLE terva_pcp.regra_quarteio_automatico (
  id_regra_quarteio_automatico numeric(15) NOT NULL,
  ativo numeric(1),
  sequencial_produto numeric(15),
  tipo_peca numeric(1),
  CONSTRAINT pk_regra_quarteio_automatico PRIMARY KEY (id_regra_quarteio_automatico)
);

CREATE TABLE terva_pcp.segunda_via (
  id_segunda_via numeric(15) NOT NULL,
  data_impressao timestamp,
  estacao varchar(60),
  id_lote_entrada numeric(15),
  id_motivo_segunda_via numeric(15),
  usuario varchar(30),
  CONSTRAINT pk_segunda_via PRIMARY KEY (id_segunda_via)
);

CREATE TABLE terva_pcp.setor_industria (
  codigo_setor numeric(15) NOT NULL,
  descricao_setor_industria varchar(200),
  CONSTRAINT pk_setor_industria PRIMARY KEY (codigo_setor)
);

CREATE TABLE terva_pcp.tabela_pcp (
  id_tabela_pcp numeric(15) NOT NULL,
  codigo_empresa numeric(6),
  codigo_unidade_medida varchar(6),
  data_encerramento timestamp,
  data_programacao timestamp,
  descricao varchar(200),
  id_familia numeric(15),
  id_linha_producao numeric(15),
  id_ordem_producao numeric(15),
  id_turno numeric(15),
  lote_abate_etiqueta numeric(1),
  operacao varchar(1),
  origem varchar(3),
  peso_a_produzir_produto numeric(15,3),
  peso_registrado_produto numeric(15,3),
  prioridade numeric(4),
  qtde_a_produzir_produto numeric(15,3),
  qtde_registrada_produto numeric(15,3),
  situacao varchar(1),
  situacao_tabela_pcp varchar(30),
  CONSTRAINT pk_tabela_pcp PRIMARY KEY (id_tabela_pcp)
);

CREATE TABLE terva_pcp.tag_rfid (
  id_tag_rfid numeric(15) NOT NULL,
  banda numeric(1),
  codigo_empresa numeric(6),
  data_operacao timestamp,
  id_carcaca_pesagem numeric(15),
  id_lote_entrada numeric(15),
  id_registro_abate numeric(15),
  identificacao varchar(60),
  rfid varchar(60),
  usuario varchar(30),
  CONSTRAINT pk_tag_rfid PRIMARY KEY (id_tag_rfid)
);

CREATE TABLE terva_pcp.turno (
  id_turno numeric(15) NOT NULL,
  descricao varchar(200),
  hora_fim varchar(5),
  hora_inicio varchar(5),
  CONSTRAINT pk_turno PRIMARY KEY (id_turno)
);

CREATE TABLE terva_pcp.usuario_linha_producao (
  id_linha_producao numeric(15) NOT NULL,
  usuario varchar(30) NOT NULL,
  CONSTRAINT pk_usuario_linha_producao PRIMARY KEY (id_linha_producao, usuario)
);
