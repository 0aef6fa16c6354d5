-- A load (a pallet or a hook rack weighed at once) locks all its boxes, in
-- the order of their ids, before its first piece is written: two stations
-- reading the same pallet never hold one box each while waiting for the
-- other's, and the second one finds the boxes the first consumed. Returns how
-- many of the boxes are no longer there to be weighed (gone, cancelled,
-- expedited or already weighed in deboning); the load is refused as a whole
-- unless it is 0. Nothing here writes.
CREATE FUNCTION terva_pcp.pkg_pallet__reserva_caixas(p_ids numeric[]) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  v_caixa record;
  v_encontradas integer := 0;
  v_indisponiveis integer := 0;
BEGIN
  FOR v_caixa IN
    SELECT l.id_lote_entrada, coalesce(l.cancelado, 0) AS cancelado, coalesce(l.expedido, 0) AS expedido
      FROM terva_pcp.lote_entrada l
     WHERE l.id_lote_entrada = ANY (p_ids)
     ORDER BY l.id_lote_entrada
       FOR UPDATE OF l
  LOOP
    v_encontradas := v_encontradas + 1;
    IF v_caixa.cancelado = 1 OR v_caixa.expedido = 1
       OR EXISTS (SELECT 1 FROM terva_pec.pesagem_desossa d WHERE d.id_lote_entrada = v_caixa.id_lote_entrada) THEN
      v_indisponiveis := v_indisponiveis + 1;
    END IF;
  END LOOP;
  RETURN v_indisponiveis + (SELECT count(DISTINCT id) FROM unnest(p_ids) id) - v_encontradas;
END
$$;
