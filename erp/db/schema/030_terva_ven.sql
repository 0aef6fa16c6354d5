-- Sales and products (TERVA_VEN): products and their packaging, physical receptions,
-- the stock account of every box, sales orders and the label layouts.
-- Column types follow their use: numeric keys and flags (0/1), one-letter codes,
-- timestamps for dates. Keys, unique rules and indexes: 070_chaves.sql.

CREATE TABLE terva_ven.composicao (
  sequencial_produto numeric(15) NOT NULL,
  sequencial_produto_filho numeric(15) NOT NULL,
  quantidade numeric(15,3),
  CONSTRAINT pk_composicao PRIMARY KEY (sequencial_produto, sequencial_produto_filho)
);

CREATE TABLE terva_ven.composicao_rastreabilidade (
  sequencial_produto numeric(15) NOT NULL,
  sequencial_produto_filho numeric(15) NOT NULL,
  CONSTRAINT pk_composicao_rastreabilidade PRIMARY KEY (sequencial_produto, sequencial_produto_filho)
);

CREATE TABLE terva_ven.conta_corrente_produto (
  sequencial_conta_corrente numeric(15) NOT NULL,
  banda_carcaca numeric(1),
  codigo_almoxarifado numeric(6),
  codigo_objeto_custo numeric(12),
  codigo_tipo_movimentacao numeric(6),
  data_digitacao timestamp,
  data_saldo timestamp,
  documento varchar(30),
  especie varchar(3),
  historico text,
  id_abate_sanitario numeric(15),
  id_carcaca_pesagem numeric(15),
  id_endereco_almoxarifado numeric(15),
  id_item_pedido_lote numeric(15),
  id_lote_entrada numeric(15),
  id_lote_validade numeric(15),
  id_pesagem_desossa numeric(15),
  id_pesagem_produto numeric(15),
  id_quarteio numeric(15),
  id_tabela_pcp numeric(15),
  nome_terminal varchar(60),
  operacao varchar(1),
  origem varchar(3),
  quantidade numeric(15,3),
  quantidade2 numeric(15,3),
  quebra numeric(15,3),
  sequencial_lote numeric(15),
  sequencial_produto numeric(15),
  usuario varchar(30),
  valor_total numeric(15,3),
  valor_unitario numeric(15,3),
  CONSTRAINT pk_conta_corrente_produto PRIMARY KEY (sequencial_conta_corrente)
);

CREATE TABLE terva_ven.embalagem (
  id_embalagem numeric(15) NOT NULL,
  descricao varchar(200),
  peso numeric(15,3),
  CONSTRAINT pk_embalagem PRIMARY KEY (id_embalagem)
);

CREATE TABLE terva_ven.item_pedido (
  sequencial_item_pedido numeric(15) NOT NULL,
  id_ordem_venda numeric(15),
  peso numeric(15,3),
  peso_atendido numeric(15,3),
  quantidade numeric(15,3),
  quantidade_atendida numeric(15,3),
  sequencial_produto numeric(15),
  CONSTRAINT pk_item_pedido PRIMARY KEY (sequencial_item_pedido)
);

CREATE TABLE terva_ven.item_pedido_lote (
  id_item_pedido_lote numeric(15) NOT NULL,
  id_lote_entrada numeric(15),
  peso numeric(15,3),
  quantidade numeric(15,3),
  sequencial_item_pedido numeric(15),
  CONSTRAINT pk_item_pedido_lote PRIMARY KEY (id_item_pedido_lote)
);

CREATE TABLE terva_ven.item_recepcao_material (
  id_item_recepcao_material numeric(15) NOT NULL,
  codigo_material numeric(15),
  id_recepcao_produto numeric(15),
  CONSTRAINT pk_item_recepcao_material PRIMARY KEY (id_item_recepcao_material)
);

CREATE TABLE terva_ven.item_recepcao_produto (
  id_item_recepcao_produto numeric(15) NOT NULL,
  banda numeric(1),
  codigo_almoxarifado numeric(6),
  data_abate timestamp,
  data_producao timestamp,
  data_validade timestamp,
  etiqueta_fornecedor varchar(100),
  forma_entrada varchar(1),
  id_destino_recepcao_produto numeric(15),
  id_gancheira numeric(15),
  id_historico_abertura_camara numeric(15),
  id_idade numeric(15),
  id_idioma numeric(15),
  id_ordem_transferencia_item numeric(15),
  id_pallet numeric(15),
  id_recepcao_item_rastreado numeric(15),
  id_recepcao_produto numeric(15),
  id_registro_abate numeric(15),
  meses_fim numeric(3),
  meses_inicio numeric(3),
  nome_terminal varchar(60),
  numero_caixa varchar(30),
  numero_lote varchar(30),
  numero_nota_entrada varchar(20),
  peso numeric(15,3),
  peso_bruto numeric(15,3),
  quantidade numeric(15,3),
  quantidade_gancheira numeric(15,3),
  resultado_classificacao varchar(10),
  sequencia_rastreabilidade numeric(10),
  sequencial_produto numeric(15),
  sequencial_produto_origem numeric(15),
  sif varchar(20),
  tara_caixa numeric(15,3),
  tara_embalagem numeric(15,3),
  tara_total numeric(15,3),
  usuario varchar(30),
  valor_ph numeric(5,2),
  CONSTRAINT pk_item_recepcao_produto PRIMARY KEY (id_item_recepcao_produto)
);

CREATE TABLE terva_ven.layout_exp (
  id_layout_exp numeric(15) NOT NULL,
  ativo numeric(1),
  data_utilizacao timestamp,
  descricao varchar(200),
  extensao varchar(10),
  id_idioma numeric(15),
  layout_etiqueta text,
  layout_etiqueta_300dpi text,
  layout_etiqueta_600dpi text,
  novo_layout numeric(1),
  prefixo varchar(20),
  sql text,
  tipo varchar(1),
  CONSTRAINT pk_layout_exp PRIMARY KEY (id_layout_exp)
);

CREATE TABLE terva_ven.layout_exp_campo (
  id_layout_exp_campo numeric(15) NOT NULL,
  ativo numeric(1),
  conteudo text,
  descricao varchar(200),
  elimina_espaco_vazio numeric(1),
  extensao varchar(10),
  formato varchar(60),
  id_idioma numeric(15),
  id_layout_exp numeric(15),
  id_layout_exp_registro numeric(15),
  nome varchar(100),
  novo_layout numeric(1),
  ordem numeric(6),
  prefixo varchar(20),
  sql text,
  tamanho numeric(6),
  tipo varchar(1),
  CONSTRAINT pk_layout_exp_campo PRIMARY KEY (id_layout_exp_campo)
);

CREATE TABLE terva_ven.layout_exp_grf (
  id_layout_exp numeric(15) NOT NULL,
  id_pacote_grf numeric(15) NOT NULL,
  CONSTRAINT pk_layout_exp_grf PRIMARY KEY (id_layout_exp, id_pacote_grf)
);

CREATE TABLE terva_ven.layout_exp_registro (
  id_layout_exp_registro numeric(15) NOT NULL,
  fixo numeric(1),
  id_layout_exp numeric(15),
  ordem numeric(6),
  CONSTRAINT pk_layout_exp_registro PRIMARY KEY (id_layout_exp_registro)
);

CREATE TABLE terva_ven.linha (
  sequencial_linha numeric(15) NOT NULL,
  descricao varchar(200),
  origem varchar(3),
  CONSTRAINT pk_linha PRIMARY KEY (sequencial_linha)
);

CREATE TABLE terva_ven.ordem_venda (
  id_ordem_venda numeric(15) NOT NULL,
  cliente varchar(120),
  data_entrega timestamp,
  id_destino_abate numeric(15),
  CONSTRAINT pk_ordem_venda PRIMARY KEY (id_ordem_venda)
);

CREATE TABLE terva_ven.parametros (
  codigo_empresa numeric(6) NOT NULL,
  almoxarifado_devolucao numeric(6),
  CONSTRAINT pk_parametros PRIMARY KEY (codigo_empresa)
);

CREATE TABLE terva_ven.produto (
  sequencial_produto numeric(15) NOT NULL,
  apuracao_quantidade_expedida numeric(1),
  ativo numeric(1),
  codigo_almoxarifado numeric(6),
  codigo_empresa numeric(6),
  codigo_material numeric(15),
  codigo_produto varchar(20),
  codigo_unidade_medida varchar(6),
  descricao varchar(200),
  descricao_ministerio varchar(200),
  dias_validade numeric(4),
  embalagem_coletiva numeric(15),
  embalagem_individual numeric(15),
  forma_movimentacao varchar(1),
  id_embalagem numeric(15),
  id_ficha_tecnica numeric(15),
  id_grupo numeric(15),
  movimentacao_producao numeric(1),
  peso_bruto numeric(15,3),
  peso_liquido_padrao numeric(15,3),
  quantidade_embalagem numeric(15,3),
  registro_rotulo varchar(40),
  romaneio_composicao numeric(1),
  sequencial_linha numeric(15),
  sexo varchar(1),
  tara_balancim numeric(15,3),
  tara_carretilha numeric(15,3),
  tara_gancheira numeric(15,3),
  tara_vara numeric(15,3),
  tipo_classificacao varchar(3),
  utiliza_gancheira numeric(1),
  utiliza_recipiente_industrial numeric(1),
  CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto)
);

CREATE TABLE terva_ven.recepcao_produto (
  id_recepcao_produto numeric(15) NOT NULL,
  certificado_sanitario varchar(30),
  codigo_empresa numeric(6),
  data_recepcao timestamp,
  id_destino_abate numeric(15),
  numero_nota varchar(20),
  tipo_certificado varchar(3),
  tipo_recepcao varchar(1),
  CONSTRAINT pk_recepcao_produto PRIMARY KEY (id_recepcao_produto)
);
