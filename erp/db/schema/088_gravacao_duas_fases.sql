-- A confirmation is recorded in two phases: its transaction is prepared
-- before its labels go out and committed once the printer took the last
-- byte. Two things live outside that transaction so they never wait on a
-- printer: the numbering of each order's weighings, and the print journal
-- that tells a starting station what became of a prepared recording.

---------------------------------------------------------------------------
-- The last weighing number taken of each order. A station reserves the
-- numbers of a confirmation in a statement of its own, committed at once:
-- the row is locked for that statement only, so no station waits for
-- another one's label. A number whose confirmation is rolled back stays
-- unused; the numbers of an order rise and never repeat.
CREATE TABLE terva_pec.numeracao_pesagem (
  id_ordem_producao numeric(15) NOT NULL,
  ultimo_numero numeric(15) NOT NULL,
  CONSTRAINT pk_numeracao_pesagem PRIMARY KEY (id_ordem_producao)
);

-- Takes p_quantidade numbers of the order and returns the first. Weighings
-- written by any other path count too: the count never falls behind the
-- order's highest number.
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__toma_numeros(p_id_ordem_producao numeric, p_quantidade integer)
RETURNS numeric LANGUAGE sql AS $$
  INSERT INTO terva_pec.numeracao_pesagem AS n (id_ordem_producao, ultimo_numero)
  VALUES (p_id_ordem_producao,
          coalesce((SELECT max(d.numero) FROM terva_pec.pesagem_desossa d
                     WHERE d.id_ordem_producao = p_id_ordem_producao), 0) + p_quantidade)
  ON CONFLICT (id_ordem_producao) DO UPDATE
    SET ultimo_numero = greatest(n.ultimo_numero,
                                 coalesce((SELECT max(d.numero) FROM terva_pec.pesagem_desossa d
                                            WHERE d.id_ordem_producao = p_id_ordem_producao), 0)) + p_quantidade
  RETURNING n.ultimo_numero - p_quantidade + 1
$$;

-- The station's reservation before it opens the confirmation's transaction:
-- the numbers wait in the session for the pieces of the order, and so does
-- the longest wait for a lock another station holds (a box being consumed).
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__reserva_numeros(p_id_ordem_producao numeric, p_quantidade integer,
                                                              p_espera_ms integer)
RETURNS numeric LANGUAGE plpgsql AS $$
DECLARE
  v_primeiro numeric;
BEGIN
  IF coalesce(p_espera_ms, 0) > 0 THEN
    PERFORM set_config('lock_timeout', p_espera_ms || 'ms', true);
  END IF;
  v_primeiro := terva_pec.pkg_pesagem_desossa__toma_numeros(p_id_ordem_producao, p_quantidade);
  PERFORM set_config('terva.numeros_reservados', p_id_ordem_producao || ',' || v_primeiro || ',' || p_quantidade, false);
  PERFORM set_config('terva.espera_bloqueio_ms', coalesce(p_espera_ms, 0)::text, false);
  RETURN v_primeiro;
END
$$;

-- The wait bound the reservation left, for the locks of this transaction.
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__limita_espera() RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_espera integer := coalesce(nullif(current_setting('terva.espera_bloqueio_ms', true), ''), '0')::integer;
BEGIN
  IF v_espera > 0 THEN
    PERFORM set_config('lock_timeout', v_espera || 'ms', true);
  END IF;
END
$$;

-- The number of the next piece of the order: one the session reserved, or
-- one taken now (a path that made no reservation then holds the order's
-- count until its transaction ends). Taking a reserved number inside the
-- transaction gives it back when the transaction rolls back.
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__numero_peca(p_id_ordem_producao numeric)
RETURNS numeric LANGUAGE plpgsql AS $$
DECLARE
  v_reserva text[] := string_to_array(nullif(current_setting('terva.numeros_reservados', true), ''), ',');
BEGIN
  IF v_reserva IS NOT NULL AND v_reserva[1]::numeric = p_id_ordem_producao AND v_reserva[3]::integer > 0 THEN
    PERFORM set_config('terva.numeros_reservados',
                       v_reserva[1] || ',' || (v_reserva[2]::numeric + 1) || ',' || (v_reserva[3]::integer - 1), false);
    RETURN v_reserva[2]::numeric;
  END IF;
  RETURN terva_pec.pkg_pesagem_desossa__toma_numeros(p_id_ordem_producao, 1);
END
$$;

---------------------------------------------------------------------------
-- The print journal: one row per prepared confirmation (its transaction id),
-- written outside that transaction before the first byte goes to the
-- printer. passo: 'I' being printed, 'P' printed (the printer took the last
-- byte), 'R' committed with its label's fate unknown and a second copy due,
-- 'S' that second copy printed. A prepared transaction without a row never
-- reached the printer.
CREATE TABLE terva_pec.diario_impressao (
  gid varchar(200) NOT NULL,
  estacao varchar(60) NOT NULL,
  passo char(1) NOT NULL,
  etiqueta bytea,
  pesagens numeric[],
  caixas numeric[],
  data_inicio timestamp NOT NULL DEFAULT localtimestamp,
  data_passo timestamp NOT NULL DEFAULT localtimestamp,
  CONSTRAINT pk_diario_impressao PRIMARY KEY (gid),
  CONSTRAINT ck_diario_impressao_passo CHECK (passo IN ('I', 'P', 'R', 'S'))
);
CREATE INDEX ix_diario_impressao_estacao ON terva_pec.diario_impressao (estacao, passo);

-- The boxes of a label printed again after a recovery: each box is marked
-- as having a second copy, and the copy is registered for the station.
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__marca_segunda_via(p_caixas numeric[], p_estacao varchar)
RETURNS void LANGUAGE sql AS $$
  UPDATE terva_pcp.lote_entrada SET segunda_via = 1 WHERE id_lote_entrada = ANY (p_caixas);
  INSERT INTO terva_pcp.segunda_via (id_lote_entrada, estacao)
  SELECT c, p_estacao FROM unnest(p_caixas) c;
$$;

