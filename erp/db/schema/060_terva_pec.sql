-- Livestock and deboning (TERVA_PEC): slaughter lots and records, destinations with
-- their requirements, deboning weighings and returns.
-- Column types follow their use: numeric keys and flags (0/1), one-letter codes,
-- timestamps for dates. Keys, unique rules and indexes: 070_chaves.sql.

CREATE TABLE terva_pec.classificacao_pesagem (
  id_classificacao_pesagem numeric(15) NOT NULL,
  descricao varchar(200),
  CONSTRAINT pk_classificacao_pesagem PRIMARY KEY (id_classificacao_pesagem)
);

CREATE TABLE terva_pec.destino_abate (
  id_destino_abate numeric(15) NOT NULL,
  ativo numeric(1),
  classificado_abate numeric(1),
  data_abate numeric(1),
  descricao varchar(200),
  exigencia_cronologia numeric(1),
  imprime_etiqueta numeric(1),
  layout_etiqueta numeric(12),
  limite_ph numeric(5,2),
  limite_ph_maturado numeric(5,2),
  maximo_ph numeric(5,2),
  maximo_ph_maturado numeric(5,2),
  mercado_interno numeric(1),
  mes_maximo_cronologia numeric(3),
  mes_minino_cronologia numeric(3),
  minimo_ph numeric(5,2),
  minimo_ph_maturado numeric(5,2),
  modelo_rastreabilidade varchar(10),
  ph numeric(5,2),
  quantidade_tempo numeric(6),
  sigla varchar(10),
  tempo_maturacao numeric(6),
  tipo_destino varchar(1),
  CONSTRAINT pk_destino_abate PRIMARY KEY (id_destino_abate)
);

CREATE TABLE terva_pec.destino_abate_motivo (
  id_destino_abate numeric(15) NOT NULL,
  motivo_desclassificacao varchar(200) NOT NULL,
  desclassifica numeric(1),
  CONSTRAINT pk_destino_abate_motivo PRIMARY KEY (id_destino_abate, motivo_desclassificacao)
);

CREATE TABLE terva_pec.destino_abate_procedencia (
  id_destino_abate numeric(15) NOT NULL,
  id_destino_procedencia numeric(15) NOT NULL,
  classificacoes_permitidas varchar(200),
  exige_classificacao_chile numeric(1),
  permitir numeric(1),
  CONSTRAINT pk_destino_abate_procedencia PRIMARY KEY (id_destino_abate, id_destino_procedencia)
);

CREATE TABLE terva_pec.dia (
  id_dia numeric(15) NOT NULL,
  id_lote_abate numeric(15),
  numero_dia numeric(4),
  CONSTRAINT pk_dia PRIMARY KEY (id_dia)
);

CREATE TABLE terva_pec.entrada_desossa_retorno (
  id_entrada_desossa_retorno numeric(15) NOT NULL,
  id_item_recepcao_produto numeric(15),
  id_lote_entrada_lido numeric(15),
  id_lote_entrada_retorno numeric(15),
  id_ordem_producao numeric(15),
  peso_retorno numeric(15,3),
  qtde_pecas_retorno numeric(15,3),
  CONSTRAINT pk_entrada_desossa_retorno PRIMARY KEY (id_entrada_desossa_retorno)
);

CREATE TABLE terva_pec.especie_gado (
  id_especie_gado numeric(15) NOT NULL,
  descricao varchar(200),
  sigla varchar(10),
  CONSTRAINT pk_especie_gado PRIMARY KEY (id_especie_gado)
);

CREATE TABLE terva_pec.historico_abertura_camara (
  id_historico_abertura_camara numeric(15) NOT NULL,
  data_abertura_camara timestamp,
  data_fechamento_camara timestamp,
  id_camara numeric(15),
  maturacao numeric(1),
  CONSTRAINT pk_historico_abertura_camara PRIMARY KEY (id_historico_abertura_camara)
);

CREATE TABLE terva_pec.historico_abertura_camara_item (
  id_historico_abertura_camara_item numeric(15) NOT NULL,
  banda numeric(1),
  id_historico_abertura_camara numeric(15),
  id_registro_abate numeric(15),
  CONSTRAINT pk_historico_abertura_camara_item PRIMARY KEY (id_historico_abertura_camara_item)
);

CREATE TABLE terva_pec.historico_anomalia (
  id_historico_anomalia numeric(15) NOT NULL,
  banda numeric(1),
  id_registro_abate numeric(15),
  motivo_desclassificacao varchar(200),
  CONSTRAINT pk_historico_anomalia PRIMARY KEY (id_historico_anomalia)
);

CREATE TABLE terva_pec.idade (
  id_idade numeric(15) NOT NULL,
  descricao varchar(200),
  meses_fim numeric(3),
  meses_inicio numeric(3),
  CONSTRAINT pk_idade PRIMARY KEY (id_idade)
);

CREATE TABLE terva_pec.lote_abate (
  id_lote_abate numeric(15) NOT NULL,
  codigo_empresa numeric(6),
  data_abate timestamp,
  id_destino_abate numeric(15),
  numero_lote varchar(30),
  quantidade_animais numeric(6),
  sequencia numeric(6),
  CONSTRAINT pk_lote_abate PRIMARY KEY (id_lote_abate)
);

CREATE TABLE terva_pec.parametros (
  codigo_empresa numeric(6) NOT NULL,
  especie_padrao numeric(12),
  utiliza_cronologia numeric(1),
  utiliza_ph numeric(1),
  habilitado_ue numeric(1) DEFAULT 0,  -- enabled for the European Union market
  CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa)
);

CREATE TABLE terva_pec.pesagem_desossa (
  id_pesagem_desossa numeric(15) NOT NULL,
  banda numeric(1),
  codigo_material numeric(15),
  data_movimento timestamp,
  etiqueta_rastreabilidade varchar(100),
  forma_entrada varchar(1),
  id_endereco_almoxarifado numeric(15),
  id_especie_gado numeric(15),
  id_local_producao numeric(15),
  id_lote_entrada numeric(15),
  id_ordem_producao numeric(15),
  id_parametro_lote numeric(15),
  id_qualidade_carcaca numeric(15),
  id_recipiente_industrial numeric(15),
  id_registro_abate numeric(15),
  id_tipificacao_gado numeric(15),
  nome_terminal varchar(60),
  numero numeric(10),
  pesagem_gerada_processo_autom numeric(1),
  peso numeric(15,3),
  peso_recipiente numeric(15,3),
  qtde_vara numeric(15,3),
  sequencial_produto numeric(15),
  sq_conta_corrente_entrada numeric(15),
  sq_conta_corrente_saida numeric(15),
  tara_balancim numeric(15,3),
  tara_carretilha numeric(15,3),
  tara_carretilha_produto numeric(15,3),
  tara_gancheira numeric(15,3),
  tara_gancheira_produto numeric(15,3),
  tara_total_vara numeric(15,3),
  usuario varchar(30),
  CONSTRAINT pk_pesagem_desossa PRIMARY KEY (id_pesagem_desossa)
);

CREATE TABLE terva_pec.pesagem_desossa_log (
  id_pesagem_desossa_log numeric(15) NOT NULL,
  data timestamp,
  descricao varchar(200),
  id_ordem_producao numeric(15),
  id_pesagem_desossa numeric(15),
  liberacao varchar(30),
  username varchar(30),
  CONSTRAINT pk_pesagem_desossa_log PRIMARY KEY (id_pesagem_desossa_log)
);

CREATE TABLE terva_pec.pesagem_desossa_saida_auto (
  id_pesagem_desossa_saida_auto numeric(15) NOT NULL,
  id_lote_entrada numeric(15),
  id_pesagem_desossa numeric(15),
  CONSTRAINT pk_pesagem_desossa_saida_auto PRIMARY KEY (id_pesagem_desossa_saida_auto)
);

CREATE TABLE terva_pec.qualidade_carcaca (
  id_qualidade_carcaca numeric(15) NOT NULL,
  descricao varchar(200),
  CONSTRAINT pk_qualidade_carcaca PRIMARY KEY (id_qualidade_carcaca)
);

CREATE TABLE terva_pec.registro_abate (
  id_registro_abate numeric(15) NOT NULL,
  a1 numeric(1),
  a2 numeric(1),
  a3 numeric(1),
  b1 numeric(1),
  b2 numeric(1),
  b3 numeric(1),
  classificacao_chile_a varchar(10),
  classificacao_chile_b varchar(10),
  data_abate timestamp,
  dia numeric(10),
  id_carcaca_pesagem numeric(15),
  id_especie_gado numeric(15),
  id_idade numeric(15),
  id_lote_abate numeric(15),
  id_procedencia numeric(15),
  id_qualidade_carcaca numeric(15),
  id_tipificacao_gado numeric(15),
  imprimiu numeric(1),
  numero_brinco varchar(20),
  peso_banda_a numeric(15,3),
  peso_banda_b numeric(15,3),
  procedencia_final numeric(12),
  procedencia_final_b numeric(12),
  resultado_classificacao varchar(10),
  segunda_via numeric(1),
  sequencia numeric(6),
  usuario_segunda_via varchar(30),
  CONSTRAINT pk_registro_abate PRIMARY KEY (id_registro_abate)
);

CREATE TABLE terva_pec.registro_capote (
  id_registro_capote numeric(15) NOT NULL,
  banda numeric(1),
  data_criacao timestamp,
  id_pesagem_desossa numeric(15),
  id_registro_abate numeric(15),
  peso numeric(15,3),
  CONSTRAINT pk_registro_capote PRIMARY KEY (id_registro_capote)
);

CREATE TABLE terva_pec.tipificacao_gado (
  id_tipificacao_gado numeric(15) NOT NULL,
  desconto numeric(7,3),
  descricao varchar(200),
  sigla varchar(10),
  CONSTRAINT pk_tipificacao_gado PRIMARY KEY (id_tipificacao_gado)
);
