-- Production routines (TERVA_PCP, TERVA_PEC). The module relies only on the
-- results stated in each comment; where that is all it fixes, the body is the
-- plain rule of a host ERP, stated there too. Nothing here commits: every
-- routine works inside its caller's transaction.

---------------------------------------------------------------------------
-- Package variables of PKG_LOTE_ENTRADA, as session settings. The module sets
-- the flags to 1 before a change of a box and back to 0 after it; the box
-- history trigger below records which of them was in force. As with the
-- company, the client sets them again after a rollback, so a flag reads as
-- the module last set it, as the package variable did.
CREATE FUNCTION terva_pcp.pkg_lote_entrada__set_v_cancelando_impressao(p_valor numeric) RETURNS void
LANGUAGE sql AS $$ SELECT set_config('terva_pcp.v_cancelando_impressao', coalesce(p_valor, 0)::text, false) $$;
CREATE FUNCTION terva_pcp.pkg_lote_entrada__get_v_cancelando_impressao() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('terva_pcp.v_cancelando_impressao', true), ''), '0')::numeric $$;

CREATE FUNCTION terva_pcp.pkg_lote_entrada__set_v_setando_expedido_cancelado(p_valor numeric) RETURNS void
LANGUAGE sql AS $$ SELECT set_config('terva_pcp.v_setando_expedido_cancelado', coalesce(p_valor, 0)::text, false) $$;
CREATE FUNCTION terva_pcp.pkg_lote_entrada__get_v_setando_expedido_cancelado() RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('terva_pcp.v_setando_expedido_cancelado', true), ''), '0')::numeric $$;

CREATE FUNCTION terva_pcp.pkg_lote_entrada__set_v_motivo_nao_impressao(p_motivo text) RETURNS void
LANGUAGE sql AS $$ SELECT set_config('terva_pcp.v_motivo_nao_impressao', coalesce(p_motivo, ''), false) $$;
CREATE FUNCTION terva_pcp.pkg_lote_entrada__get_v_motivo_nao_impressao() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT nullif(current_setting('terva_pcp.v_motivo_nao_impressao', true), '') $$;

-- History of cancellations and reactivations of boxes: who, when, and through
-- which path (weighing consumption 'PES', print cancellation 'IMP' with its
-- reason, anything else 'MAN').
CREATE FUNCTION terva_pcp.lote_entrada_registra_historico() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  v_origem varchar(3);
BEGIN
  IF coalesce(NEW.cancelado, 0) = coalesce(OLD.cancelado, 0) THEN
    RETURN NEW;
  END IF;
  v_origem := CASE
    WHEN terva_pcp.pkg_lote_entrada__get_v_setando_expedido_cancelado() = 1 THEN 'PES'
    WHEN terva_pcp.pkg_lote_entrada__get_v_cancelando_impressao() = 1 THEN 'IMP'
    ELSE 'MAN' END;
  INSERT INTO terva_pcp.lote_entrada_historico (id_lote_entrada_historico, id_lote_entrada, data, usuario, operacao, origem, motivo)
  VALUES (nextval('terva_pcp.sq_lote_entrada_historico'), NEW.id_lote_entrada, localtimestamp, upper(session_user),
          CASE WHEN coalesce(NEW.cancelado, 0) = 1 THEN 'C' ELSE 'R' END, v_origem,
          CASE WHEN v_origem = 'IMP' THEN terva_pcp.pkg_lote_entrada__get_v_motivo_nao_impressao() END);
  RETURN NEW;
END
$$;
CREATE TRIGGER tg_lote_entrada_historico AFTER UPDATE OF cancelado ON terva_pcp.lote_entrada
  FOR EACH ROW EXECUTE FUNCTION terva_pcp.lote_entrada_registra_historico();
CREATE INDEX ix_lote_entrada_historico_lote ON terva_pcp.lote_entrada_historico (id_lote_entrada);

---------------------------------------------------------------------------
-- Box numbers. The number is the next value of SQ_NUMERO_CAIXA written with the
-- company's mask (FORMATO_NUMERO_CAIXA, default eight digits), followed by the
-- factory code when the company prints it inside the number. A sequence never
-- hands the same value to two sessions and never waits for a commit, so
-- concurrent stations get distinct numbers; a rolled-back weighing leaves a gap,
-- which is harmless. Numbers still held by a live box (imported or typed by
-- hand elsewhere) are skipped.
CREATE FUNCTION terva_pcp.formata_numero_caixa(p_numero bigint, p_formato text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN coalesce(trim(p_formato), '') = '' THEN lpad(p_numero::text, 8, '0')
              WHEN trim(p_formato) ~ '^0+$' THEN lpad(p_numero::text, greatest(length(trim(p_formato)), length(p_numero::text)), '0')
              ELSE trim(to_char(p_numero, 'FM' || trim(p_formato))) END
$$;

CREATE FUNCTION terva_pcp.proximo_numero_caixa(p_codigo_empresa numeric, p_sufixo text) RETURNS varchar
LANGUAGE plpgsql AS $$
DECLARE
  v_formato text;
  v_numero varchar(30);
BEGIN
  SELECT formato_numero_caixa INTO v_formato
    FROM terva_pcp.parametro_numero_etiqueta WHERE codigo_empresa = p_codigo_empresa;
  LOOP
    v_numero := terva_pcp.formata_numero_caixa(nextval('terva_pcp.sq_numero_caixa'), v_formato) || coalesce(p_sufixo, '');
    EXIT WHEN NOT EXISTS (SELECT 1 FROM terva_pcp.lote_entrada
                           WHERE numero_caixa = v_numero AND coalesce(cancelado, 0) = 0 AND coalesce(expedido, 0) = 0);
  END LOOP;
  RETURN v_numero;
END
$$;

-- Box number of a new box of a production line (its company's mask; the line
-- id as the factory code, "000", when the company prints it).
CREATE FUNCTION terva_pcp.pkg_lote_entrada__gera_numero_caixa(p_id_linha_producao numeric) RETURNS varchar
LANGUAGE plpgsql AS $$
DECLARE
  v_empresa numeric;
  v_imprime numeric;
BEGIN
  SELECT l.codigo_empresa, coalesce(p.imprime_empresa, 0) INTO v_empresa, v_imprime
    FROM terva_pcp.linha_producao l
    LEFT JOIN terva_pcp.parametro_numero_etiqueta p ON p.codigo_empresa = l.codigo_empresa
   WHERE l.id_linha_producao = p_id_linha_producao;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Linha de produção % não cadastrada!', p_id_linha_producao;
  END IF;
  RETURN terva_pcp.proximo_numero_caixa(v_empresa,
           CASE WHEN v_imprime = 1 THEN lpad(p_id_linha_producao::text, 3, '0') END);
END
$$;

-- Box number of a reception item: the same series, the company's mask.
CREATE FUNCTION terva_ven.pkg_item_recepcao_produto__gera_numero_caixa(p_codigo_empresa numeric) RETURNS varchar
LANGUAGE sql AS $$ SELECT terva_pcp.proximo_numero_caixa(p_codigo_empresa, NULL) $$;

---------------------------------------------------------------------------
-- Situation of a production table. The production control opens a period of
-- production entry (HISTORICO_HORAS_TABELA_PCP: 'A' active, 'E' active by the
-- entry screens, 'S' suspended) and closes it (DATA_FIM).
--   situacao_tabela_pcp: 'Encerrada' once closed (DATA_ENCERRAMENTO or
--     SITUACAO 'E'), 'Cancelada' for SITUACAO 'C', 'Iniciada' once the
--     production control opened a first period, else 'Programada'.
--   situacao_historico: the state of the open period ('A', 'E' or 'S'); 'D'
--     (deactivated) when periods exist but none is open; null without any.
CREATE FUNCTION terva_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(p_id_tabela_pcp numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN t.situacao = 'C' THEN 'Cancelada'
              WHEN t.data_encerramento IS NOT NULL OR t.situacao = 'E' THEN 'Encerrada'
              WHEN EXISTS (SELECT 1 FROM terva_pcp.historico_horas_tabela_pcp h WHERE h.id_tabela_pcp = t.id_tabela_pcp)
                THEN 'Iniciada'
              ELSE 'Programada' END::varchar
    FROM terva_pcp.tabela_pcp t
   WHERE t.id_tabela_pcp = p_id_tabela_pcp
$$;

CREATE FUNCTION terva_pcp.pkg_historico_horas_tabela_pcp__situacao_historico(p_id_tabela_pcp numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT h.situacao FROM terva_pcp.historico_horas_tabela_pcp h
                    WHERE h.id_tabela_pcp = p_id_tabela_pcp AND h.data_fim IS NULL
                    ORDER BY h.data_inicio DESC LIMIT 1),
                  (SELECT 'D' FROM terva_pcp.historico_horas_tabela_pcp h
                    WHERE h.id_tabela_pcp = p_id_tabela_pcp LIMIT 1))::varchar
$$;

-- Switches the production entry of a table: an open period is closed with the
-- reason given; without one a new period is opened, 'E' when the entry screens
-- ask for it, else 'A'. The table row is locked, so two stations switching the
-- same table take turns (and the unique open-period index backs this up).
CREATE FUNCTION terva_pcp.pkg_historico_horas_tabela_pcp__ativa_desativa(p_id_tabela_pcp numeric, p_motivo_parada text,
                                                                         p_origem varchar) RETURNS varchar
LANGUAGE plpgsql AS $$
DECLARE
  v_aberto numeric;
BEGIN
  PERFORM 1 FROM terva_pcp.tabela_pcp WHERE id_tabela_pcp = p_id_tabela_pcp FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Tabela PCP % não cadastrada!', p_id_tabela_pcp;
  END IF;
  SELECT id_historico_horas_tabela_pcp INTO v_aberto
    FROM terva_pcp.historico_horas_tabela_pcp WHERE id_tabela_pcp = p_id_tabela_pcp AND data_fim IS NULL;
  IF v_aberto IS NOT NULL THEN
    UPDATE terva_pcp.historico_horas_tabela_pcp
       SET data_fim = localtimestamp, motivo_parada = p_motivo_parada
     WHERE id_historico_horas_tabela_pcp = v_aberto;
  ELSE
    INSERT INTO terva_pcp.historico_horas_tabela_pcp
      (id_historico_horas_tabela_pcp, id_tabela_pcp, situacao, data_inicio, origem, usuario)
    VALUES (nextval('terva_pcp.sq_historico_horas_tabela_pcp'), p_id_tabela_pcp,
            CASE WHEN p_origem = 'E' THEN 'E' ELSE 'A' END, localtimestamp, p_origem, upper(session_user));
  END IF;
  RETURN terva_pcp.pkg_historico_horas_tabela_pcp__situacao_historico(p_id_tabela_pcp);
END
$$;

-- 1 when the table may be shown now: lines that show orders by shift
-- (VISUALIZA_OP_TURNO = 1) only show a table of a shift during that shift
-- (a shift may run past midnight); everything else is always shown.
CREATE FUNCTION terva_pcp.pkg_linha_producao__visualizaopturno(p_id_tabela_pcp numeric, p_id_linha_producao numeric,
                                                              p_tipo varchar) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE
           WHEN coalesce(l.visualiza_op_turno, 0) = 0 OR tu.id_turno IS NULL THEN 1
           WHEN tu.hora_inicio <= tu.hora_fim
             THEN CASE WHEN to_char(localtimestamp, 'HH24:MI') BETWEEN tu.hora_inicio AND tu.hora_fim THEN 1 ELSE 0 END
           ELSE CASE WHEN to_char(localtimestamp, 'HH24:MI') >= tu.hora_inicio
                       OR to_char(localtimestamp, 'HH24:MI') <= tu.hora_fim THEN 1 ELSE 0 END
         END::numeric
    FROM terva_pcp.linha_producao l
    LEFT JOIN terva_pcp.tabela_pcp t ON t.id_tabela_pcp = p_id_tabela_pcp
    LEFT JOIN terva_pcp.turno tu ON tu.id_turno = t.id_turno
   WHERE l.id_linha_producao = p_id_linha_producao
$$;

---------------------------------------------------------------------------
-- Stock account of boxes.

-- One movement of a box in the product stock account (TERVA_VEN.CONTA_CORRENTE_PRODUTO):
-- 'E' puts the box's weight into stock, 'S' takes it out. The argument lists are
-- those the weighing blocks use; the long form carries values, the weighing and
-- the carcass pieces, the short one leaves them empty.
CREATE FUNCTION terva_pcp.pkg_lote_entrada__incluir_conta_corrente(
  p_data timestamp, p_especie varchar, p_id_lote_entrada numeric, p_peso numeric, p_sequencial_produto numeric,
  p_tipo_movimento numeric, p_numero_caixa varchar, p_valor_unitario numeric, p_valor_total numeric,
  p_id_pesagem_desossa numeric, p_codigo_empresa numeric, p_id_parametro_lote numeric, p_quantidade numeric,
  p_id_linha_producao numeric, p_codigo_almoxarifado numeric, p_id_quarteio numeric, p_id_carcaca_pesagem numeric,
  p_operacao varchar, p_historico text) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  v_sequencial numeric := nextval('terva_ven.sq_conta_corrente_produto');
BEGIN
  IF p_operacao IS NULL OR p_operacao NOT IN ('E', 'S') THEN
    RAISE EXCEPTION 'Operação de conta corrente inválida: %', coalesce(p_operacao, '(vazia)');
  END IF;
  IF p_id_lote_entrada IS NULL OR p_sequencial_produto IS NULL THEN
    RAISE EXCEPTION 'Movimento de estoque sem caixa ou sem produto!';
  END IF;
  INSERT INTO terva_ven.conta_corrente_produto
    (sequencial_conta_corrente, data_saldo, data_digitacao, especie, id_lote_entrada, quantidade, quantidade2,
     sequencial_produto, codigo_tipo_movimentacao, documento, valor_unitario, valor_total, id_pesagem_desossa,
     sequencial_lote, codigo_almoxarifado, id_quarteio, id_carcaca_pesagem, operacao, historico, usuario,
     origem, id_tabela_pcp)
  SELECT v_sequencial, coalesce(p_data, localtimestamp), localtimestamp, p_especie, p_id_lote_entrada,
         coalesce(p_peso, 0), coalesce(p_quantidade, 1), p_sequencial_produto, p_tipo_movimento, p_numero_caixa,
         nullif(p_valor_unitario, 0), nullif(p_valor_total, 0), nullif(p_id_pesagem_desossa, 0),
         p_id_parametro_lote, p_codigo_almoxarifado, nullif(p_id_quarteio, 0), nullif(p_id_carcaca_pesagem, 0),
         p_operacao, coalesce(p_historico, 'CAIXA ' || p_numero_caixa), upper(session_user), 'PCP',
         (SELECT l.id_tabela_pcp FROM terva_pcp.lote_entrada l WHERE l.id_lote_entrada = p_id_lote_entrada);
  RETURN v_sequencial;
END
$$;

CREATE FUNCTION terva_pcp.pkg_lote_entrada__incluir_conta_corrente(
  p_data timestamp, p_especie varchar, p_id_lote_entrada numeric, p_peso numeric, p_sequencial_produto numeric,
  p_tipo_movimento numeric, p_numero_caixa varchar, p_valor_unitario numeric, p_codigo_empresa numeric,
  p_id_parametro_lote numeric, p_quantidade numeric, p_id_linha_producao numeric, p_codigo_almoxarifado numeric,
  p_operacao varchar, p_historico text) RETURNS numeric
LANGUAGE sql AS $$
  SELECT terva_pcp.pkg_lote_entrada__incluir_conta_corrente(p_data, p_especie, p_id_lote_entrada, p_peso,
           p_sequencial_produto, p_tipo_movimento, p_numero_caixa, p_valor_unitario, 0, 0, p_codigo_empresa,
           p_id_parametro_lote, p_quantidade, p_id_linha_producao, p_codigo_almoxarifado, 0, 0, p_operacao, p_historico)
$$;

-- The lot account of a box (TERVA_PCP.CONTA_CORRENTE_LOTE): which box a box's
-- stock came from, used by the label job when it creates a box from another.
CREATE FUNCTION terva_pcp.pkg_conta_corrente_lote__incluir(
  p_id_lote_entrada numeric, p_id_lote_entrada_origem numeric, p_sequencial_produto numeric,
  p_codigo_almoxarifado numeric, p_numero_caixa varchar, p_data_producao timestamp, p_peso numeric,
  p_id_lote_saldo numeric, p_tipo_movimento numeric, p_especie_movimento varchar, p_operacao varchar,
  p_estorno numeric) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  v_id numeric := nextval('terva_pcp.sq_conta_corrente_lote');
BEGIN
  IF p_operacao NOT IN ('E', 'S') THEN
    RAISE EXCEPTION 'Operação de conta corrente de lote inválida: %', p_operacao;
  END IF;
  INSERT INTO terva_pcp.conta_corrente_lote
    (id_conta_corrente_lote, data_criacao, id_lote_entrada, id_lote_entrada_origem, sequencial_produto,
     codigo_almoxarifado, numero_caixa, data_producao, peso, id_lote_saldo, tipo_movimento, especie_movimento,
     operacao, estorno, usuario_criacao)
  VALUES (v_id, localtimestamp, p_id_lote_entrada, p_id_lote_entrada_origem, p_sequencial_produto,
          p_codigo_almoxarifado, p_numero_caixa, p_data_producao, p_peso, p_id_lote_saldo, p_tipo_movimento,
          p_especie_movimento, p_operacao, coalesce(p_estorno, 0), upper(session_user));
  RETURN v_id;
END
$$;

---------------------------------------------------------------------------
-- Pallets. Dismantling frees the boxes of a pallet (they stay in stock as
-- loose boxes) and closes the pallet; with p_desvincular = 0 the boxes keep
-- their pallet id as history and only the pallet is closed.
CREATE FUNCTION terva_pcp.pkg_pallet__desmontar_pallet(p_id_pallet numeric, p_desvincular numeric) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  v_caixas numeric := 0;
BEGIN
  PERFORM 1 FROM terva_pcp.pallet WHERE id_pallet = p_id_pallet FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Pallet % não cadastrado!', p_id_pallet;
  END IF;
  IF coalesce(p_desvincular, 1) = 1 THEN
    UPDATE terva_pcp.lote_entrada SET id_pallet = NULL WHERE id_pallet = p_id_pallet;
    GET DIAGNOSTICS v_caixas = ROW_COUNT;
  END IF;
  UPDATE terva_pcp.pallet
     SET data_desmontagem = localtimestamp, usuario_desmontagem = upper(session_user)
   WHERE id_pallet = p_id_pallet;
  RETURN v_caixas;
END
$$;

-- Records the serial port on which the station found its scale. COMn names
-- are stored in upper case as the ERP always wrote them; device paths are
-- case-sensitive and are stored as found.
CREATE FUNCTION terva_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca(p_id_parametro_balanca_item numeric,
                                                                                 p_porta varchar) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE terva_pcp.parametro_balanca_item SET porta = CASE WHEN trim(p_porta) ~* '^com[0-9]+$' THEN upper(trim(p_porta)) ELSE trim(p_porta) END
   WHERE id_parametro_balanca_item = p_id_parametro_balanca_item;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Balança % não cadastrada!', p_id_parametro_balanca_item;
  END IF;
END
$$;

---------------------------------------------------------------------------
-- Automatic quartering.

-- 1 when the product is quartered automatically (an active rule of
-- TERVA_PCP.REGRA_QUARTEIO_AUTOMATICO), else 0.
CREATE FUNCTION terva_pcp.pkg_regra_quarteio_automatico__produto_quarteio_automatico(p_sequencial_produto numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM terva_pcp.regra_quarteio_automatico r
                            WHERE r.sequencial_produto = p_sequencial_produto AND coalesce(r.ativo, 1) = 1)
              THEN 1 ELSE 0 END::numeric
$$;

-- The flag column of REGISTRO_ABATE of one quarter: A1..A3 for side 1, B1..B3 for side 2.
CREATE FUNCTION terva_pcp.coluna_quarto(p_banda numeric, p_tipo_peca numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_banda IN (1, 2) AND p_tipo_peca IN (1, 2, 3)
              THEN CASE WHEN p_banda = 1 THEN 'a' ELSE 'b' END || p_tipo_peca::text END
$$;

-- A quartering created by a weighing: its box enters stock (stock account 'E')
-- and the slaughter record's flag of that quarter is set, so a second label of
-- the same quarter is refused.
CREATE FUNCTION terva_pcp.pkg_quarteio__gerar_quarteio_automatico(p_id_registro_abate numeric, p_banda numeric,
                                                                  p_id_quarteio numeric, p_sequencial_produto numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  q record;
  v_coluna text;
BEGIN
  SELECT qu.*, l.numero_caixa, l.peso AS peso_caixa, l.tipo_movimento, l.especie_movimento, l.codigo_almoxarifado AS almox
    INTO q
    FROM terva_pcp.quarteio qu JOIN terva_pcp.lote_entrada l ON l.id_lote_entrada = qu.id_lote_entrada
   WHERE qu.id_quarteio = p_id_quarteio;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Quarteio % sem caixa de estoque!', p_id_quarteio;
  END IF;
  PERFORM terva_pcp.pkg_lote_entrada__incluir_conta_corrente(localtimestamp, q.especie_movimento, q.id_lote_entrada,
            q.peso_caixa, coalesce(p_sequencial_produto, q.sequencial_produto), q.tipo_movimento, q.numero_caixa,
            0, 0, 0, terva.pkg_terva__get_empresa(), NULL, 1, q.id_linha_producao, q.almox,
            p_id_quarteio, q.id_carcaca_pesagem, 'E', 'QUARTEIO ' || p_id_quarteio);
  v_coluna := terva_pcp.coluna_quarto(p_banda, q.tipo_peca);
  IF p_id_registro_abate IS NOT NULL AND v_coluna IS NOT NULL THEN
    EXECUTE format('UPDATE terva_pec.registro_abate SET %I = 1 WHERE id_registro_abate = $1', v_coluna)
      USING p_id_registro_abate;
  END IF;
END
$$;

-- Undoes the automatic quartering of one side of a carcass whose quartering
-- was reversed (DATA_ESTORNO set): the quarter flags go back to 0 and the
-- stock entries of those quarters are removed.
CREATE FUNCTION terva_pcp.pkg_quarteio__estornar_quarteio_automatico(p_id_registro_abate numeric, p_banda numeric) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  q record;
  v_coluna text;
  v_estornados numeric := 0;
BEGIN
  FOR q IN SELECT id_quarteio, tipo_peca FROM terva_pcp.quarteio
            WHERE id_registro_abate = p_id_registro_abate AND banda = p_banda AND data_estorno IS NOT NULL LOOP
    DELETE FROM terva_ven.conta_corrente_produto WHERE id_quarteio = q.id_quarteio AND operacao = 'E';
    v_coluna := terva_pcp.coluna_quarto(p_banda, q.tipo_peca);
    IF v_coluna IS NOT NULL AND NOT EXISTS (
         SELECT 1 FROM terva_pcp.quarteio v WHERE v.id_registro_abate = p_id_registro_abate AND v.banda = p_banda
            AND v.tipo_peca = q.tipo_peca AND v.data_estorno IS NULL) THEN
      EXECUTE format('UPDATE terva_pec.registro_abate SET %I = 0 WHERE id_registro_abate = $1', v_coluna)
        USING p_id_registro_abate;
    END IF;
    v_estornados := v_estornados + 1;
  END LOOP;
  RETURN v_estornados;
END
$$;

---------------------------------------------------------------------------
-- Slaughter destinations and weighings (TERVA_PEC).

-- The destination market for which a slaughter lot is disqualified with regard
-- to an order: a destination of the order (its own, or its sales order's) that
-- disqualifies a reason recorded as an anomaly of a carcass of the lot.
-- Null when the lot may serve the order.
CREATE FUNCTION terva_pec.desclassifica_destino_abate(p_id_lote_abate numeric, p_id_ordem_producao numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT min(d.descricao)::varchar
    FROM terva_pec.destino_abate d
   WHERE d.id_destino_abate IN (SELECT opp.id_destino_abate FROM terva_pcp.ordem_producao_procedencia opp
                                 WHERE opp.id_ordem_producao = p_id_ordem_producao
                                UNION
                                SELECT ov.id_destino_abate FROM terva_pcp.ordem_producao op
                                  JOIN terva_ven.ordem_venda ov ON ov.id_ordem_venda = op.id_ordem_venda
                                 WHERE op.id_ordem_producao = p_id_ordem_producao)
     AND EXISTS (SELECT 1 FROM terva_pec.registro_abate r
                   JOIN terva_pec.historico_anomalia a ON a.id_registro_abate = r.id_registro_abate
                   JOIN terva_pec.destino_abate_motivo m ON m.motivo_desclassificacao = a.motivo_desclassificacao
                  WHERE r.id_lote_abate = p_id_lote_abate AND m.id_destino_abate = d.id_destino_abate
                    AND coalesce(m.desclassifica, 0) = 1)
$$;

-- A weighing of a carcass piece with its slaughter record is kept in the
-- carcass register (REGISTRO_CAPOTE), which the yield reports read; other
-- weighings have nothing to register.
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__inserir_registro_capote(p_id_pesagem_desossa numeric) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO terva_pec.registro_capote (id_registro_capote, id_pesagem_desossa, id_registro_abate, banda, peso, data_criacao)
  SELECT nextval('terva_pec.sq_registro_capote'), p.id_pesagem_desossa, p.id_registro_abate, p.banda, p.peso, localtimestamp
    FROM terva_pec.pesagem_desossa p
   WHERE p.id_pesagem_desossa = p_id_pesagem_desossa AND p.id_registro_abate IS NOT NULL
$$;
