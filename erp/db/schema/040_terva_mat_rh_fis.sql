-- Materials (TERVA_MAT): warehouses, their addresses and chambers, movement types;
-- employees (TERVA_RH) and accounting inconsistencies (TERVA_FIS).
-- Column types follow their use: numeric keys and flags (0/1), one-letter codes,
-- timestamps for dates. Keys, unique rules and indexes: 070_chaves.sql.

CREATE TABLE terva_mat.almoxarifado (
  codigo_almoxarifado numeric(6) NOT NULL,
  ativo numeric(1),
  codigo_empresa numeric(6),
  devolucao numeric(1),
  nome varchar(100),
  CONSTRAINT pk_almoxarifado PRIMARY KEY (codigo_almoxarifado)
);

CREATE TABLE terva_mat.camara (
  id_camara numeric(15) NOT NULL,
  descricao varchar(200),
  numero_camara numeric(6),
  CONSTRAINT pk_camara PRIMARY KEY (id_camara)
);

CREATE TABLE terva_mat.endereco_almoxarifado (
  id_endereco_almoxarifado numeric(15) NOT NULL,
  busca varchar(60),
  codigo_almoxarifado numeric(6),
  descricao varchar(200),
  CONSTRAINT pk_endereco_almoxarifado PRIMARY KEY (id_endereco_almoxarifado)
);

CREATE TABLE terva_mat.material (
  codigo_material numeric(15) NOT NULL,
  codigo_almoxarifado numeric(6),
  descricao varchar(200),
  id_layout_exp numeric(15),
  CONSTRAINT pk_material PRIMARY KEY (codigo_material)
);

CREATE TABLE terva_mat.parametro_materiais (
  codigo_empresa numeric(6) NOT NULL,
  almoxarifado_padrao numeric(6),
  CONSTRAINT pk_parametro_materiais PRIMARY KEY (codigo_empresa)
);

CREATE TABLE terva_mat.tipo_movimentacao (
  codigo_tipo_movimentacao numeric(6) NOT NULL,
  conta_contabil varchar(30),
  contabiliza_online numeric(1),
  descricao varchar(200),
  especie_relacionada varchar(3),
  CONSTRAINT pk_tipo_movimentacao PRIMARY KEY (codigo_tipo_movimentacao)
);

CREATE TABLE terva_rh.funcionario (
  username varchar(30) NOT NULL,
  ativo numeric(1),
  cracha varchar(20),
  nome varchar(100),
  permite_impressao_2_via numeric(1),
  permite_pesagem_desossa_manual numeric(1),
  permitir_pesagem_desossa_aut numeric(1),
  pesagem_desossa_leitor numeric(1),
  pesagem_desossa_manual numeric(1),
  CONSTRAINT pk_funcionario PRIMARY KEY (username)
);

CREATE TABLE terva_fis.inconsistencia_contabilizacao (
  id_inconsistencia_contabilizacao numeric(15) NOT NULL,
  data timestamp,
  descricao_erro text,
  especie varchar(3),
  sequencial_conta_corrente numeric(15),
  usuario varchar(30) DEFAULT upper(session_user),
  codigo_empresa numeric(6) DEFAULT terva.pkg_terva__get_empresa(),
  chave varchar(100),
  documento varchar(100),
  -- The connection whose list this is: stations sharing one login keep
  -- their lists apart.
  backend integer NOT NULL DEFAULT pg_backend_pid(),
  CONSTRAINT pk_inconsistencia_contabilizacao PRIMARY KEY (id_inconsistencia_contabilizacao)
);
CREATE INDEX inconsistencia_contabilizacao_backend ON terva_fis.inconsistencia_contabilizacao (backend);
ALTER TABLE terva_fis.inconsistencia_contabilizacao ENABLE ROW LEVEL SECURITY;
CREATE POLICY inconsistencia_contabilizacao_conexao ON terva_fis.inconsistencia_contabilizacao
  USING (backend = pg_backend_pid()) WITH CHECK (backend = pg_backend_pid());
