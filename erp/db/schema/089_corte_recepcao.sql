-- A box copied under a new id, number and weight, as one piece created by
-- the database user, with a copy of its stock entry for that weight when it
-- has one (a null entry: none): the boxes a grouped label's quantity is cut
-- into, an order's or a reception's. Called only by the cuts, as the owner.
CREATE FUNCTION terva_pcp.copia_caixa_cortada(p_caixa terva_pcp.lote_entrada,
    p_conta terva_ven.conta_corrente_produto, p_id numeric, p_numero varchar, p_peso numeric) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  p_caixa.id_lote_entrada := p_id;
  p_caixa.numero_caixa := p_numero;
  p_caixa.peso := p_peso;
  p_caixa.quantidade := 1;
  p_caixa.usuario_criacao := upper(session_user);
  INSERT INTO terva_pcp.lote_entrada SELECT p_caixa.*;
  IF p_conta.sequencial_conta_corrente IS NOT NULL THEN
    p_conta.sequencial_conta_corrente := nextval('terva_ven.sq_conta_corrente_produto');
    p_conta.quantidade := p_peso;
    p_conta.quantidade2 := 1;
    p_conta.usuario := upper(session_user);
    p_conta.id_lote_entrada := p_id;
    p_conta.historico := p_numero;
    INSERT INTO terva_ven.conta_corrente_produto SELECT p_conta.*;
  END IF;
END
$$;
REVOKE ALL ON FUNCTION terva_pcp.copia_caixa_cortada(terva_pcp.lote_entrada, terva_ven.conta_corrente_produto,
    numeric, varchar, numeric) FROM PUBLIC;

-- The weights a grouped label's boxes are cut into, in their order: the
-- quantity taken, then what is left when anything is.
CREATE FUNCTION terva_pcp.pesos_corte_agrupado(p_total numeric, p_quantidade numeric) RETURNS SETOF numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT x.peso FROM (VALUES (1, p_quantidade), (2, p_total - p_quantidade)) x(ordem, peso)
   WHERE x.ordem = 1 OR x.peso > 0 ORDER BY x.ordem
$$;
REVOKE ALL ON FUNCTION terva_pcp.pesos_corte_agrupado(numeric, numeric) FROM PUBLIC;

-- A reception's grouped label ("RP": the boxes of one product of a physical
-- reception) is weighed by the quantity taken from it, as an order's is, but
-- its boxes stand on reception items: the items of the boxes the quantity
-- uses up are replaced by an item of exactly the quantity, whose box the
-- weighing consumes, and an item of what is left, whose box stays in stock.
-- The new items are copies of the newest item used, numbered in the
-- company's reception series; each new box is a copy of the newest box used,
-- numbered as its item, with a copy of that box's stock entry for its own
-- weight. Boxes of a type 'X' reception that a sales order had taken leave
-- that order, which is recomputed. It runs in the weighing's transaction,
-- after the weighing locked the boxes, and with the owner's rights: the
-- station deletes no box or item itself. Returns the box of the quantity; no
-- row when none of the boxes is there any more.
CREATE FUNCTION terva_ven.pkg_item_recepcao_produto__corta_agrupado(p_ids numeric[], p_novo_peso numeric)
RETURNS TABLE (id_lote_entrada numeric, numero_caixa varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
#variable_conflict use_column
DECLARE
  v_caixa terva_pcp.lote_entrada%ROWTYPE;
  v_item terva_ven.item_recepcao_produto%ROWTYPE;
  v_conta terva_ven.conta_corrente_produto%ROWTYPE;
  v_itens numeric[];
  v_empresa numeric;
  v_total numeric;
  v_peso numeric;
  v_numero varchar;
  v_id_caixa numeric;
  v_numero_novo varchar;
  v_id_novo numeric;
  v_pedido record;
BEGIN
  SELECT sum(l.peso), array_agg(DISTINCT l.id_item_recepcao_produto) FILTER (WHERE l.id_item_recepcao_produto IS NOT NULL)
    INTO v_total, v_itens
    FROM terva_pcp.lote_entrada l WHERE l.id_lote_entrada = ANY (p_ids);
  SELECT l.* INTO v_caixa FROM terva_pcp.lote_entrada l
   WHERE l.id_lote_entrada = ANY (p_ids) ORDER BY l.id_lote_entrada DESC LIMIT 1;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  SELECT i.* INTO v_item FROM terva_ven.item_recepcao_produto i
   WHERE i.id_item_recepcao_produto = v_caixa.id_item_recepcao_produto;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'A caixa % não pertence a uma recepção!', v_caixa.numero_caixa;
  END IF;
  IF coalesce(p_novo_peso, 0) <= 0 OR p_novo_peso > v_total THEN
    RAISE EXCEPTION 'O Peso da Etiqueta informada é menor do que o peso informadado na pesagem!';
  END IF;
  SELECT coalesce(r.codigo_empresa, a.codigo_empresa) INTO v_empresa
    FROM (SELECT 1) x
    LEFT JOIN terva_ven.recepcao_produto r ON r.id_recepcao_produto = v_item.id_recepcao_produto
    LEFT JOIN terva_mat.almoxarifado a ON a.codigo_almoxarifado = v_caixa.codigo_almoxarifado;
  SELECT c.* INTO v_conta FROM terva_ven.conta_corrente_produto c
   WHERE c.id_lote_entrada = v_caixa.id_lote_entrada ORDER BY c.sequencial_conta_corrente DESC LIMIT 1;

  FOR v_pedido IN
    SELECT pl.id_item_pedido_lote, pl.sequencial_item_pedido
      FROM terva_pcp.lote_entrada l
      JOIN terva_ven.item_pedido_lote pl ON pl.id_item_pedido_lote = l.id_item_pedido_lote
      JOIN terva_ven.item_recepcao_produto i ON i.id_item_recepcao_produto = l.id_item_recepcao_produto
      JOIN terva_ven.recepcao_produto r ON r.id_recepcao_produto = i.id_recepcao_produto
     WHERE l.id_lote_entrada = ANY (p_ids) AND r.tipo_recepcao = 'X'
     ORDER BY l.id_lote_entrada DESC
  LOOP
    DELETE FROM terva_ven.item_pedido_lote pl WHERE pl.id_item_pedido_lote = v_pedido.id_item_pedido_lote;
    PERFORM terva_ven.pkg_item_pedido_lote__atualiza_item_pedido(v_pedido.sequencial_item_pedido);
  END LOOP;
  DELETE FROM terva_pcp.lote_entrada l WHERE l.id_lote_entrada = ANY (p_ids);
  -- An item keeps any box of it the quantity did not use.
  DELETE FROM terva_ven.item_recepcao_produto i
   WHERE i.id_item_recepcao_produto = ANY (v_itens)
     AND NOT EXISTS (SELECT 1 FROM terva_pcp.lote_entrada l WHERE l.id_item_recepcao_produto = i.id_item_recepcao_produto);

  FOR v_peso IN SELECT * FROM terva_pcp.pesos_corte_agrupado(v_total, p_novo_peso) LOOP
    v_numero := terva_ven.pkg_item_recepcao_produto__gera_numero_caixa(v_empresa);
    v_id_caixa := nextval('terva_pcp.sq_lote_entrada');
    IF v_id_novo IS NULL THEN
      v_numero_novo := v_numero;
      v_id_novo := v_id_caixa;
    END IF;
    v_item.id_item_recepcao_produto := nextval('terva_ven.sq_item_recepcao_produto');
    v_item.numero_caixa := v_numero;
    v_item.peso := v_peso;
    v_item.peso_bruto := v_peso;
    v_item.quantidade := 1;
    v_item.usuario := upper(session_user);
    INSERT INTO terva_ven.item_recepcao_produto SELECT v_item.*;
    v_caixa.id_item_recepcao_produto := v_item.id_item_recepcao_produto;
    v_caixa.id_item_pedido_lote := NULL;
    PERFORM terva_pcp.copia_caixa_cortada(v_caixa, v_conta, v_id_caixa, v_numero, v_peso);
  END LOOP;
  id_lote_entrada := v_id_novo;
  numero_caixa := v_numero_novo;
  RETURN NEXT;
END
$$;
REVOKE ALL ON FUNCTION terva_ven.pkg_item_recepcao_produto__corta_agrupado(numeric[], numeric) FROM PUBLIC;
