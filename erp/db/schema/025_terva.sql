-- General (TERVA): which companies each user may work for, and the operator texts
-- of known database errors (terva.pkg_erro__mensagem_erro).
-- Column types follow their use: numeric keys and flags (0/1), one-letter codes,
-- timestamps for dates. Keys, unique rules and indexes: 070_chaves.sql.

CREATE TABLE terva.mensagem_erro (
  nome_constraint varchar(128) NOT NULL,
  mensagem text,
  CONSTRAINT pk_mensagem_erro PRIMARY KEY (nome_constraint)
);

CREATE TABLE terva.usuario_empresa (
  usuario varchar(30) NOT NULL,
  codigo_empresa numeric(6) NOT NULL,
  CONSTRAINT pk_usuario_empresa PRIMARY KEY (usuario, codigo_empresa)
);
