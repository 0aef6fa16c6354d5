-- Companies, system configuration and label-layout usage.
CREATE TABLE terva_fis.empresa (
  codigo_empresa numeric(6) PRIMARY KEY,
  razao_social varchar(120) NOT NULL,
  nome_fantasia varchar(80),
  sif varchar(20),
  logotipo bytea
);

CREATE TABLE terva.config_terva (
  arquivo_balanca_desossa varchar(400),
  gerar_estoque_abate numeric(1) DEFAULT 0,
  imprimir_etq_quarteio numeric(1) DEFAULT 0,
  utiliza_rendimento numeric(1) DEFAULT 0,
  versao_controle_estoque numeric(3) DEFAULT 1
);

CREATE TABLE terva_ven.layout_exp (
  id_layout_exp numeric(12) PRIMARY KEY,
  descricao varchar(100) NOT NULL,
  ativo numeric(1) NOT NULL DEFAULT 1,
  data_utilizacao timestamp
);

-- Records when a layout was last printed, so unused layouts can be retired.
CREATE FUNCTION terva_ven.pkg_layout_exp__setar_data_utilizacao(p_id_layout_exp numeric) RETURNS void
LANGUAGE sql AS $$
  UPDATE terva_ven.layout_exp SET data_utilizacao = localtimestamp WHERE id_layout_exp = p_id_layout_exp
$$;
