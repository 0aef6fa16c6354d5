-- The start of a recording in one exchange with the server: the order's
-- session lock of a two-phase recording, then the reservation of the
-- order's numbers, each as it was on its own. Returns the first number
-- reserved (null when no reservation is asked for).
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__bloqueia_e_reserva(p_id_ordem_producao numeric, p_quantidade integer,
                                                                 p_espera_ms integer, p_bloqueia boolean,
                                                                 p_reserva boolean)
RETURNS numeric LANGUAGE plpgsql AS $$
BEGIN
  IF p_bloqueia THEN
    PERFORM terva_pec.pkg_pesagem_desossa__bloqueia_ordem(p_id_ordem_producao, p_espera_ms, true);
  END IF;
  IF p_reserva THEN
    RETURN terva_pec.pkg_pesagem_desossa__reserva_numeros(p_id_ordem_producao, p_quantidade, p_espera_ms);
  END IF;
  RETURN NULL;
END
$$;
