-- Operator texts of database errors (TERVA.PKG_ERRO.MENSAGEM_ERRO).
--
-- The error dialog hands over the whole text the client received, for example
--   ERROR:  duplicate key value violates unique constraint "uk_lote_entrada_numero_caixa"
--   DETAIL:  Key (numero_caixa)=(00001234) already exists.
--   (23505) QPSQL: Unable to create query
-- and shows what comes back. A constraint with a text of its own in
-- TERVA.MENSAGEM_ERRO gets that text (%VALOR% is replaced by the offending
-- value); otherwise the kind of error decides; a message raised by the ERP's own
-- routines is already operator text and comes back without the technical frame.

INSERT INTO terva.mensagem_erro (nome_constraint, mensagem) VALUES
  ('uk_lote_entrada_numero_caixa', 'O número de caixa %VALOR% já pertence a outra caixa em estoque! Verifique a etiqueta.'),
  ('uk_etiqueta_interna_numero', 'A etiqueta %VALOR% já foi utilizada!'),
  ('uk_quarteio_vivo', 'Este quarto da carcaça já possui caixa no estoque!'),
  ('uk_historico_horas_aberto', 'A Tabela PCP já possui um período de produção aberto!'),
  ('uk_parametro_balanca_estacao', 'Esta estação de trabalho já possui parâmetros de balança nesta empresa!'),
  ('uk_parametro_balanca_item_padrao', 'A estação de trabalho já possui uma balança padrão!'),
  ('uk_produto_codigo', 'O código de produto %VALOR% já está cadastrado!'),
  ('uk_tag_rfid', 'A tag RFID %VALOR% já está cadastrada!'),
  ('uk_parametros_empresa', 'A empresa já possui parâmetros de produção!'),
  ('ck_lote_entrada_peso', 'O peso da caixa não pode ser negativo!'),
  ('ck_pesagem_desossa_peso', 'O peso da pesagem não pode ser negativo!'),
  ('ck_pesagem_desossa_forma_entrada', 'Forma de entrada da pesagem inválida!'),
  ('ck_controle_parada_periodo', 'O fim da parada não pode ser anterior ao seu início!'),
  ('fk_pesagem_desossa_ordem', 'A Ordem de Produção da pesagem não existe!'),
  ('fk_lote_entrada_produto', 'O produto da caixa não está cadastrado!'),
  ('fk_lote_entrada_almoxarifado', 'O almoxarifado da caixa não está cadastrado!');

-- The value of "Key (col)=(value)" in the detail line, if any.
CREATE FUNCTION terva.pkg_erro__valor_chave(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT (regexp_match(p_texto, 'Key \([^)]*\)=\((.*?)\)( already exists| is (still|not) )'))[1]
$$;

-- The first line of the message proper, without "ERROR:" and the client's frame.
CREATE FUNCTION terva.pkg_erro__texto_principal(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT trim(regexp_replace(
           regexp_replace(split_part(regexp_replace(p_texto, '^\s*(ERROR|ERRO|FATAL):\s*', ''), E'\n', 1),
                          '\s*\([0-9A-Z]{5}\)\s*QPSQL:.*$', ''),
           '\s*QPSQL:.*$', ''))
$$;

CREATE FUNCTION terva.pkg_erro__mensagem_erro(p_texto text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_texto text := coalesce(p_texto, '');
  v_constraint text := (regexp_match(v_texto, 'constraint "([^"]+)"'))[1];
  v_valor text := terva.pkg_erro__valor_chave(v_texto);
  v_coluna text := (regexp_match(v_texto, 'column "([^"]+)"'))[1];
  v_mensagem text;
BEGIN
  IF trim(v_texto) = '' THEN
    RETURN 'Erro desconhecido.';
  END IF;
  IF v_constraint IS NOT NULL THEN
    SELECT mensagem INTO v_mensagem FROM terva.mensagem_erro WHERE nome_constraint = lower(v_constraint);
    IF v_mensagem IS NOT NULL THEN
      RETURN replace(v_mensagem, '%VALOR%', coalesce(v_valor, ''));
    END IF;
  END IF;
  RETURN CASE
    WHEN v_texto ~* 'duplicate key value|unique constraint|\(23505\)' THEN
      'Registro duplicado! Já existe um registro com o valor informado' ||
      coalesce(' (' || v_valor || ')', '') || '.'
    WHEN v_texto ~* 'violates foreign key constraint' AND v_texto ~* 'is still referenced' THEN
      'Operação não permitida! O registro está sendo utilizado em outro cadastro.'
    WHEN v_texto ~* 'violates foreign key constraint' THEN
      'Operação não permitida! O registro relacionado' || coalesce(' (' || v_valor || ')', '') || ' não existe.'
    WHEN v_texto ~* 'violates not-null constraint|null value in column' THEN
      'O campo ' || coalesce(upper(v_coluna), '') || ' é de preenchimento obrigatório!'
    WHEN v_texto ~* 'violates check constraint' THEN
      'Valor inválido! O valor informado não é permitido para este campo.'
    WHEN v_texto ~* 'value too long for type' THEN
      'O valor informado excede o tamanho permitido para o campo!'
    WHEN v_texto ~* 'numeric field overflow|out of range' THEN
      'O valor numérico informado excede o limite permitido para o campo!'
    WHEN v_texto ~* 'invalid input syntax|invalid input value' THEN
      'Valor inválido informado! ' || terva.pkg_erro__texto_principal(v_texto)
    WHEN v_texto ~* 'division by zero' THEN
      'Divisão por zero!'
    WHEN v_texto ~* 'deadlock detected|could not serialize' THEN
      'O registro está sendo alterado por outro usuário. Tente novamente!'
    WHEN v_texto ~* 'could not obtain lock|lock timeout|canceling statement due to lock timeout' THEN
      'O registro está bloqueado por outro usuário. Tente novamente!'
    WHEN v_texto ~* 'statement timeout' THEN
      'O tempo limite da operação foi excedido. Tente novamente!'
    WHEN v_texto ~* 'permission denied' THEN
      'Usuário sem permissão para esta operação!'
    WHEN v_texto ~* 'server closed the connection|no connection to the server|terminating connection|connection to server' THEN
      'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente!'
    WHEN v_texto ~* 'does not exist' THEN
      'Objeto do banco de dados não encontrado! ' || terva.pkg_erro__texto_principal(v_texto)
    ELSE terva.pkg_erro__texto_principal(v_texto)
  END;
END
$$;
