-- A grouped label ("OP": the boxes of one product of a production table) is
-- weighed by the quantity taken from it: the boxes that quantity uses up are
-- replaced by a box of exactly the quantity, which the weighing consumes, and
-- a box of what is left, which stays in stock. Both are copies of the newest
-- box used (its order table gives the line whose series numbers them), linked
-- to the deboning weighing the used boxes came from, each with a copy of that
-- box's stock entry for its own weight. It runs in the weighing's
-- transaction, after the weighing locked the boxes, and with the owner's
-- rights: the station deletes no box itself. Returns the box of the
-- quantity; no row when none of the boxes is there any more.
CREATE FUNCTION terva_pcp.pkg_lote_entrada__corta_agrupado(p_ids numeric[], p_novo_peso numeric)
RETURNS TABLE (id_lote_entrada numeric, numero_caixa varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
#variable_conflict use_column
DECLARE
  v_modelo terva_pcp.lote_entrada%ROWTYPE;
  v_conta terva_ven.conta_corrente_produto%ROWTYPE;
  v_linha numeric;
  v_total numeric;
  v_pesagem numeric;
  v_id numeric;
  v_peso numeric;
  v_numero varchar;
  v_numero_novo varchar;
  v_id_novo numeric;
BEGIN
  SELECT sum(l.peso) INTO v_total FROM terva_pcp.lote_entrada l WHERE l.id_lote_entrada = ANY (p_ids);
  SELECT l.* INTO v_modelo FROM terva_pcp.lote_entrada l
   WHERE l.id_lote_entrada = ANY (p_ids) ORDER BY l.id_lote_entrada DESC LIMIT 1;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  IF coalesce(p_novo_peso, 0) <= 0 OR p_novo_peso > v_total THEN
    RAISE EXCEPTION 'O Peso da Etiqueta informada é menor do que o peso informadado na pesagem!';
  END IF;
  SELECT coalesce(t.id_linha_producao, v_modelo.id_linha_producao) INTO v_linha
    FROM (SELECT 1) x LEFT JOIN terva_pcp.tabela_pcp t ON t.id_tabela_pcp = v_modelo.id_tabela_pcp;
  SELECT c.* INTO v_conta FROM terva_ven.conta_corrente_produto c
   WHERE c.id_lote_entrada = v_modelo.id_lote_entrada ORDER BY c.sequencial_conta_corrente DESC LIMIT 1;
  SELECT max(a.id_pesagem_desossa) INTO v_pesagem
    FROM terva_pec.pesagem_desossa_saida_auto a WHERE a.id_lote_entrada = ANY (p_ids);
  DELETE FROM terva_pec.pesagem_desossa_saida_auto a WHERE a.id_lote_entrada = ANY (p_ids);
  DELETE FROM terva_pcp.lote_entrada l WHERE l.id_lote_entrada = ANY (p_ids);

  FOR v_peso IN SELECT * FROM terva_pcp.pesos_corte_agrupado(v_total, p_novo_peso) LOOP
    v_numero := terva_pcp.pkg_lote_entrada__gera_numero_caixa(v_linha);
    v_id := nextval('terva_pcp.sq_lote_entrada');
    IF v_id_novo IS NULL THEN
      v_numero_novo := v_numero;
      v_id_novo := v_id;
    END IF;
    PERFORM terva_pcp.copia_caixa_cortada(v_modelo, v_conta, v_id, v_numero, v_peso);
    IF v_pesagem IS NOT NULL THEN
      INSERT INTO terva_pec.pesagem_desossa_saida_auto (id_pesagem_desossa_saida_auto, id_lote_entrada, id_pesagem_desossa)
      VALUES (nextval('terva_pec.sq_pesagem_desossa_saida_auto'), v_id, v_pesagem);
    END IF;
  END LOOP;
  id_lote_entrada := v_id_novo;
  numero_caixa := v_numero_novo;
  RETURN NEXT;
END
$$;
REVOKE ALL ON FUNCTION terva_pcp.pkg_lote_entrada__corta_agrupado(numeric[], numeric) FROM PUBLIC;
