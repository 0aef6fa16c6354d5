-- Whether a carcass quarter was already deboned from its own label: the
-- slaughter record's flag of that side and piece (set when the quarter was
-- quartered), or a deboning weighing of that record and side whose label
-- names the piece. The label of a weighing may carry the side as a letter or
-- as a digit; both name the same quarter. Returns 'QUARTEADO', or the order
-- of the weighing as 'PESAGEM:<id_ordem_producao>', or null when the quarter
-- is still to be deboned. Weighings listed in p_ignorar (the pieces already
-- written by the same confirmation) do not count.
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__quarto_lido(p_id_registro_abate numeric, p_banda numeric,
                                                           p_tipo_peca numeric, p_ignorar numeric[] DEFAULT '{}')
RETURNS text LANGUAGE sql STABLE AS $$
  SELECT coalesce(
    (SELECT 'QUARTEADO'
       FROM terva_pec.registro_abate r
      WHERE r.id_registro_abate = p_id_registro_abate
        AND CASE terva_pcp.coluna_quarto(p_banda, p_tipo_peca)
              WHEN 'a1' THEN r.a1 WHEN 'a2' THEN r.a2 WHEN 'a3' THEN r.a3
              WHEN 'b1' THEN r.b1 WHEN 'b2' THEN r.b2 WHEN 'b3' THEN r.b3 END = 1),
    (SELECT 'PESAGEM:' || d.id_ordem_producao
       FROM terva_pec.pesagem_desossa d
      WHERE d.id_registro_abate = p_id_registro_abate
        AND d.banda = p_banda
        AND upper(d.etiqueta_rastreabilidade) LIKE 'R%'
        AND length(d.etiqueta_rastreabilidade) = 16
        AND substr(d.etiqueta_rastreabilidade, 16, 1) = p_tipo_peca::text
        AND d.id_pesagem_desossa <> ALL (coalesce(p_ignorar, '{}'))
      ORDER BY d.id_pesagem_desossa
      LIMIT 1))
$$;

-- The recording's guard: the slaughter record stays locked until the
-- confirmation ends, so a second station weighing the same quarter waits
-- here and then finds it deboned. True when the quarter is taken.
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__reserva_quarto(p_id_registro_abate numeric, p_banda numeric,
                                                              p_tipo_peca numeric, p_ignorar numeric[])
RETURNS boolean LANGUAGE plpgsql AS $$
BEGIN
  PERFORM 1 FROM terva_pec.registro_abate WHERE id_registro_abate = p_id_registro_abate FOR UPDATE;
  RETURN terva_pec.pkg_pesagem_desossa__quarto_lido(p_id_registro_abate, p_banda, p_tipo_peca, p_ignorar) IS NOT NULL;
END
$$;
