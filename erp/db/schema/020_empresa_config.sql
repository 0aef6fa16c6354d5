-- Companies and the system configuration.
CREATE TABLE terva_fis.empresa (
  codigo_empresa numeric(6) PRIMARY KEY,
  razao_social varchar(120) NOT NULL,
  nome_fantasia varchar(80),
  sif varchar(20),
  logotipo bytea
);

-- One row: the ERP's system-wide settings.
CREATE TABLE terva.config_terva (
  arquivo_balanca_desossa varchar(400),
  gerar_estoque_abate varchar(1) DEFAULT '0',
  imprimir_etq_quarteio numeric(1) DEFAULT 0,
  utiliza_rendimento numeric(1) DEFAULT 0,
  versao_controle_estoque numeric(3) DEFAULT 1
);
