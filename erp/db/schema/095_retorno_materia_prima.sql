-- Raw-material returns of the deboning: the unconsumed part of a box weighed
-- back into a new box of the line's production warehouse, linked to the box
-- read, and the reversal of such a return. Both run whole on the server, so a
-- station that fails half-way leaves nothing behind.

-- Whether a product's boxes get a production label (1, the default, or 0).
ALTER TABLE terva_ven.produto ADD COLUMN imprimir_etiqueta_producao numeric(1) DEFAULT 1;

-- Who released a second copy at the station (the station's own login is in USUARIO).
ALTER TABLE terva_pcp.segunda_via ADD COLUMN usuario_liberacao varchar(30);

-- The return's operator texts, raised as they are shown.
CREATE FUNCTION terva_pec.texto_peso_retorno(p_peso_desossa numeric, p_peso_retorno numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT 'Atenção! O Peso da Etiqueta Lida: ' || to_char(p_peso_desossa, 'FM9999999990.000')
         || ' é Menor que o Peso de Retorno: ' || to_char(p_peso_retorno, 'FM9999999990.000') || ' ! '
$$;

-- One return. The box read is locked first, so two stations returning from
-- the same box add up against each other's committed returns: the total never
-- passes the box's deboning weight, compared in exact decimals. A box number
-- that cannot be drawn is an error like any other: nothing is written.
CREATE FUNCTION terva_pec.pkg_entrada_desossa_retorno__grava(
  p_id_ordem_producao numeric, p_id_lote_entrada_lido numeric, p_peso numeric, p_pecas numeric, p_tara numeric,
  p_nome_terminal varchar, p_id_linha_producao numeric)
RETURNS TABLE (id_entrada_desossa_retorno numeric, id_lote_entrada numeric, numero_caixa varchar)
LANGUAGE plpgsql AS $$
DECLARE
  v_lido terva_pcp.lote_entrada%ROWTYPE;
  v_linha terva_pcp.linha_producao%ROWTYPE;
  v_peso_desossa numeric;
  v_id_tabela_pcp numeric;
  v_retornado numeric;
  v_especie varchar;
  v_id_lote numeric;
  v_numero varchar;
  v_id_retorno numeric;
BEGIN
  IF coalesce(p_peso, 0) <= 0 THEN
    RAISE EXCEPTION 'Peso Zerado(0)! Peso Inválido!!';
  END IF;
  SELECT l.* INTO v_lido FROM terva_pcp.lote_entrada l WHERE l.id_lote_entrada = p_id_lote_entrada_lido FOR UPDATE;
  SELECT d.peso, o.id_tabela_pcp INTO v_peso_desossa, v_id_tabela_pcp
    FROM terva_pec.pesagem_desossa d
    JOIN terva_pcp.ordem_producao o ON o.id_ordem_producao = d.id_ordem_producao
   WHERE d.id_lote_entrada = p_id_lote_entrada_lido AND d.id_ordem_producao = p_id_ordem_producao
   ORDER BY d.id_pesagem_desossa DESC LIMIT 1;
  IF v_lido.id_lote_entrada IS NULL OR v_peso_desossa IS NULL THEN
    RAISE EXCEPTION 'Etiqueta inválida, ou não Efetuada a Entrada na Desossa!';
  END IF;
  IF coalesce(v_lido.expedido, 0) = 1 THEN
    RAISE EXCEPTION 'Operação não permitida! Esta Etiqueta já foi baixada no estoque!';
  END IF;
  SELECT coalesce(sum(r.peso_retorno), 0) INTO v_retornado
    FROM terva_pec.entrada_desossa_retorno r WHERE r.id_lote_entrada_lido = p_id_lote_entrada_lido;
  IF v_retornado + p_peso > v_peso_desossa THEN
    RAISE EXCEPTION '%', terva_pec.texto_peso_retorno(v_peso_desossa, v_retornado + p_peso);
  END IF;

  SELECT l.* INTO v_linha FROM terva_pcp.linha_producao l WHERE l.id_linha_producao = p_id_linha_producao;
  IF v_linha.id_linha_producao IS NULL OR v_linha.codigo_almoxarifado_producao IS NULL
     OR v_linha.tp_mov_entrada_retorno_des IS NULL THEN
    RAISE EXCEPTION 'Linha de produção % sem almoxarifado de produção ou sem tipo de movimento de retorno!',
      p_id_linha_producao;
  END IF;
  SELECT t.especie_relacionada INTO v_especie
    FROM terva_mat.tipo_movimentacao t WHERE t.codigo_tipo_movimentacao = v_linha.tp_mov_entrada_retorno_des;

  v_id_lote := nextval('terva_pcp.sq_lote_entrada');
  v_numero := terva_pcp.pkg_lote_entrada__gera_numero_caixa(p_id_linha_producao);
  IF coalesce(trim(v_numero), '') = '' THEN
    RAISE EXCEPTION 'Não foi possível gerar o número da caixa do retorno!';
  END IF;

  INSERT INTO terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, data_validade, sequencial_produto,
      tipo_embalagem, codigo_sif, origem, id_item_recepcao_produto, data_impressa, peso, quantidade, tara_total,
      tara_embalagem, tara_caixa, tipo_movimento, especie_movimento, codigo_almoxarifado, id_endereco_almoxarifado,
      id_tabela_pcp, nome_terminal, reimpressao, producao, reprocessamento, quarteio, desossa, data_etiqueta,
      cancelado, expedido, liberado, segunda_via, id_linha_producao, usuario_criacao)
  VALUES (v_id_lote, v_numero, v_lido.data_producao, date_trunc('day', v_lido.data_validade), v_lido.sequencial_produto,
      v_lido.tipo_embalagem, v_lido.codigo_sif, v_lido.origem,
      coalesce(v_lido.id_item_recepcao_produto,
               (SELECT r.id_item_recepcao_produto FROM terva_pec.entrada_desossa_retorno r
                 WHERE r.id_lote_entrada_retorno = p_id_lote_entrada_lido LIMIT 1)),
      v_lido.data_impressa, p_peso, coalesce(p_pecas, 1), coalesce(p_tara, 0), 0, 0,
      v_linha.tp_mov_entrada_retorno_des, v_especie, v_linha.codigo_almoxarifado_producao,
      v_linha.id_endereco_almoxarifado, v_id_tabela_pcp, p_nome_terminal, 0, 1, 0, 1, 1, localtimestamp,
      0, 0, 1, 0, p_id_linha_producao, upper(session_user));
  -- The new box enters stock with its own movement.
  PERFORM terva_pcp.pkg_lote_entrada__incluir_conta_corrente(localtimestamp, v_especie, v_id_lote, p_peso,
      v_lido.sequencial_produto, v_linha.tp_mov_entrada_retorno_des, v_numero, 0, v_linha.codigo_empresa, NULL,
      coalesce(p_pecas, 1), p_id_linha_producao, v_linha.codigo_almoxarifado_producao, 'E',
      'RETORNO DA CAIXA ' || coalesce(v_lido.numero_caixa, ''));

  v_id_retorno := nextval('terva_pec.sq_entrada_desossa_retorno');
  INSERT INTO terva_pec.entrada_desossa_retorno (id_entrada_desossa_retorno, id_ordem_producao, id_lote_entrada_lido,
      peso_retorno, qtde_pecas_retorno, id_lote_entrada_retorno, id_item_recepcao_produto)
  SELECT v_id_retorno, p_id_ordem_producao, p_id_lote_entrada_lido, p_peso, coalesce(p_pecas, 1), v_id_lote,
         l.id_item_recepcao_produto
    FROM terva_pcp.lote_entrada l WHERE l.id_lote_entrada = v_id_lote;

  RETURN QUERY SELECT v_id_retorno, v_id_lote, v_numero;
END
$$;

-- The reversal of one return: the return row, the box it created and that
-- box's stock movement, unless the box left stock or was used. The return is
-- locked first: a second station reversing it finds it gone and undoes
-- nothing. Runs with the owner's rights, so the station needs no right to
-- delete boxes or stock movements at large.
-- Result: 'ESTORNADO', 'JA_ESTORNADO', 'EXPEDIDO' or 'CANCELADO'.
CREATE FUNCTION terva_pec.pkg_entrada_desossa_retorno__estorna(p_id_entrada_desossa_retorno numeric) RETURNS varchar
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_retorno terva_pec.entrada_desossa_retorno%ROWTYPE;
  v_caixa terva_pcp.lote_entrada%ROWTYPE;
BEGIN
  SELECT r.* INTO v_retorno FROM terva_pec.entrada_desossa_retorno r
   WHERE r.id_entrada_desossa_retorno = p_id_entrada_desossa_retorno FOR UPDATE;
  IF v_retorno.id_entrada_desossa_retorno IS NULL THEN
    RETURN 'JA_ESTORNADO';
  END IF;
  SELECT l.* INTO v_caixa FROM terva_pcp.lote_entrada l
   WHERE l.id_lote_entrada = v_retorno.id_lote_entrada_retorno FOR UPDATE;
  IF coalesce(v_caixa.expedido, 0) = 1 THEN
    RETURN 'EXPEDIDO';
  END IF;
  IF coalesce(v_caixa.cancelado, 0) = 1 OR v_caixa.id_pallet IS NOT NULL
     OR EXISTS (SELECT 1 FROM terva_pec.pesagem_desossa d WHERE d.id_lote_entrada = v_caixa.id_lote_entrada)
     OR EXISTS (SELECT 1 FROM terva_pec.entrada_desossa_retorno r WHERE r.id_lote_entrada_lido = v_caixa.id_lote_entrada)
     OR EXISTS (SELECT 1 FROM terva_ven.conta_corrente_produto c
                 WHERE c.id_lote_entrada = v_caixa.id_lote_entrada AND c.operacao = 'S') THEN
    RETURN 'CANCELADO';
  END IF;
  DELETE FROM terva_pec.entrada_desossa_retorno WHERE id_entrada_desossa_retorno = p_id_entrada_desossa_retorno;
  DELETE FROM terva_ven.conta_corrente_produto WHERE id_lote_entrada = v_caixa.id_lote_entrada;
  DELETE FROM terva_pcp.lote_entrada WHERE id_lote_entrada = v_caixa.id_lote_entrada;
  RETURN 'ESTORNADO';
END
$$;
REVOKE ALL ON FUNCTION terva_pec.pkg_entrada_desossa_retorno__estorna(numeric) FROM PUBLIC;
