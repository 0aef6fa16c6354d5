-- Recording of a deboning weighing. The station writes each piece of a
-- confirmation with one call of pkg_pesagem_desossa__grava_peca, inside the
-- transaction it opened for the whole confirmation: the lookups a piece needs
-- (quartering of the carcass, automatic quartering, box number, validity,
-- packaging tares, movement date) are made here, so a piece costs one round
-- trip. Nothing here commits. A refusal is decided before the piece writes
-- anything and comes back as a result, so the pieces already written and the
-- transaction stay usable; a database error aborts the confirmation.

-- The pH measured for a carcass side in a chamber (typed in the pH entry of
-- the slaughter floor); the destination checks read it with the chamber's
-- opening and closing.
ALTER TABLE terva_pec.historico_abertura_camara_item ADD COLUMN IF NOT EXISTS valor_ph numeric(5,2);
ALTER TABLE terva_pec.historico_abertura_camara ADD COLUMN IF NOT EXISTS resultado_classificacao varchar(10);

---------------------------------------------------------------------------
-- The recording block of one piece, in its documented order:
--   1. a composite-product label: its box is cancelled and leaves stock;
--   2. a new quartering with its box ('QA'), entered in stock by the automatic
--      quartering; or, for a hook-rack piece, the box's hook-rack tare;
--   3. the weighing;
--   4. the consumed box cancelled in replication mode with the weighing flag
--      set, both reset on every exit.
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__principal_grava(
  -- the weighing
  p_id_pesagem_desossa numeric, p_numero numeric, p_peso numeric, p_id_ordem_producao numeric,
  p_id_qualidade_carcaca numeric, p_id_tipificacao_gado numeric, p_id_especie_gado numeric, p_usuario varchar,
  p_sequencial_produto numeric, p_id_parametro_lote numeric, p_data_movimento timestamp, p_id_local_producao numeric,
  p_forma_entrada varchar, p_id_lote_entrada numeric, p_id_endereco_almoxarifado numeric, p_id_registro_abate numeric,
  p_etiqueta_rastreabilidade varchar, p_banda numeric, p_tara_gancheira numeric, p_tara_carretilha numeric,
  p_tara_gancheira_produto numeric, p_tara_carretilha_produto numeric, p_nome_terminal varchar,
  p_id_recipiente_industrial numeric, p_peso_recipiente numeric, p_qtde_vara numeric, p_tara_total_vara numeric,
  p_tara_balancim numeric,
  -- step 1
  p_produto_composto numeric, p_id_lote_entrada_composto numeric, p_especie_movimento_composicao varchar,
  p_peso_composicao numeric, p_tipo_movimento_composicao numeric, p_numero_caixa_composicao varchar,
  p_id_parametro_lote_composicao numeric, p_quantidade_composicao numeric, p_id_linha_producao_composicao numeric,
  p_codigo_almoxarifado_composicao numeric,
  -- step 2
  p_insere_quarteio numeric, p_atualiza_tara_gancheira numeric, p_id_quarteio numeric, p_codigo_almoxarifado numeric,
  p_id_endereco_almoxarifado_abate numeric, p_id_carcaca_pesagem numeric, p_tara numeric, p_id_linha_producao numeric,
  p_forma_pesagem varchar, p_tipo_peca numeric, p_id_tabela_pcp_tendal numeric, p_id_lote_entrada_novo numeric,
  p_numero_caixa varchar, p_tipo_movimento numeric, p_especie_movimento varchar, p_data_validade timestamp,
  p_quantidade numeric, p_tipo_embalagem numeric, p_tara_total numeric, p_tara_embalagem numeric,
  p_tara_caixa numeric, p_codigo_sif varchar) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_usuario varchar(30) := trim(upper(session_user));
BEGIN
  IF p_produto_composto = 1 THEN
    UPDATE terva_pcp.lote_entrada SET cancelado = 1 WHERE id_lote_entrada = p_id_lote_entrada_composto;
    PERFORM terva_pcp.pkg_lote_entrada__incluir_conta_corrente(localtimestamp, p_especie_movimento_composicao,
              p_id_lote_entrada_composto, p_peso_composicao, p_sequencial_produto, p_tipo_movimento_composicao,
              p_numero_caixa_composicao, 0, 0, 0, terva.pkg_terva__get_empresa(), p_id_parametro_lote_composicao,
              p_quantidade_composicao, p_id_linha_producao_composicao, p_codigo_almoxarifado_composicao, 0, 0, 'S', NULL);
  END IF;

  IF p_insere_quarteio = 1 THEN
    INSERT INTO terva_pcp.quarteio (id_quarteio, codigo_almoxarifado, id_endereco_almoxarifado, sequencial_produto,
        id_carcaca_pesagem, data_movimentacao, peso, tara, usuario_criacao, id_linha_producao, forma_pesagem, tipo_peca,
        id_registro_abate, banda, origem, nome_terminal, id_tabela_pcp)
    VALUES (p_id_quarteio, p_codigo_almoxarifado, coalesce(p_id_endereco_almoxarifado_abate, p_id_endereco_almoxarifado),
        p_sequencial_produto, p_id_carcaca_pesagem, localtimestamp, p_peso, p_tara, v_usuario, p_id_linha_producao,
        p_forma_pesagem, p_tipo_peca, p_id_registro_abate, p_banda, 'D', p_nome_terminal, p_id_tabela_pcp_tendal);
    INSERT INTO terva_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso,
        tipo_movimento, especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total, reimpressao, producao,
        reprocessamento, tara_embalagem, tara_caixa, data_impressa, codigo_sif, codigo_almoxarifado,
        id_endereco_almoxarifado, quarteio, desossa, origem, data_etiqueta, nome_terminal, id_tabela_pcp, liberado,
        usuario_criacao, id_linha_producao)
    VALUES (p_id_lote_entrada_novo, p_numero_caixa, current_date, p_sequencial_produto, p_peso, p_tipo_movimento,
        p_especie_movimento, date_trunc('day', p_data_validade), p_quantidade, p_tipo_embalagem, p_tara_total, 0, 1, 0,
        p_tara_embalagem, p_tara_caixa, current_date, p_codigo_sif, p_codigo_almoxarifado,
        coalesce(p_id_endereco_almoxarifado_abate, p_id_endereco_almoxarifado), 1, 1, 'QA', localtimestamp,
        p_nome_terminal, p_id_tabela_pcp_tendal, 0, v_usuario, p_id_linha_producao);
    UPDATE terva_pcp.quarteio SET id_lote_entrada = p_id_lote_entrada_novo WHERE id_quarteio = p_id_quarteio;
    PERFORM terva_pcp.pkg_quarteio__gerar_quarteio_automatico(p_id_registro_abate, p_banda, p_id_quarteio,
                                                              p_sequencial_produto);
  ELSIF p_atualiza_tara_gancheira = 1 THEN
    UPDATE terva_pcp.lote_entrada SET tara_total = coalesce(p_tara_gancheira, 0) WHERE id_lote_entrada = p_id_lote_entrada;
  END IF;

  INSERT INTO terva_pec.pesagem_desossa (numero, peso, id_pesagem_desossa, id_ordem_producao, id_qualidade_carcaca,
      id_tipificacao_gado, id_especie_gado, usuario, sequencial_produto, id_parametro_lote, data_movimento,
      id_local_producao, forma_entrada, id_lote_entrada, id_endereco_almoxarifado, id_registro_abate,
      etiqueta_rastreabilidade, banda, tara_gancheira, tara_carretilha, tara_gancheira_produto, tara_carretilha_produto,
      nome_terminal, id_recipiente_industrial, peso_recipiente, qtde_vara, tara_total_vara, tara_balancim)
  VALUES (p_numero, p_peso, p_id_pesagem_desossa, p_id_ordem_producao, p_id_qualidade_carcaca, p_id_tipificacao_gado,
      p_id_especie_gado, p_usuario, p_sequencial_produto, p_id_parametro_lote, p_data_movimento, p_id_local_producao,
      coalesce(p_forma_entrada, 'B'), p_id_lote_entrada, p_id_endereco_almoxarifado, p_id_registro_abate,
      p_etiqueta_rastreabilidade, p_banda, coalesce(p_tara_gancheira, 0), coalesce(p_tara_carretilha, 0),
      coalesce(p_tara_gancheira_produto, 0), coalesce(p_tara_carretilha_produto, 0), p_nome_terminal,
      p_id_recipiente_industrial, p_peso_recipiente, p_qtde_vara, p_tara_total_vara, p_tara_balancim);

  BEGIN
    PERFORM terva.pkg_rpl__enable_replication_mode();
    PERFORM terva_pcp.pkg_lote_entrada__set_v_setando_expedido_cancelado(1);
    UPDATE terva_pcp.lote_entrada
       SET data_cancelamento = current_date, usuario_cancelamento = v_usuario, cancelado = 1
     WHERE id_lote_entrada = p_id_lote_entrada;
    PERFORM terva.pkg_rpl__disable_replication_mode();
    PERFORM terva_pcp.pkg_lote_entrada__set_v_setando_expedido_cancelado(0);
  EXCEPTION WHEN OTHERS THEN
    PERFORM terva.pkg_rpl__disable_replication_mode();
    PERFORM terva_pcp.pkg_lote_entrada__set_v_setando_expedido_cancelado(0);
    RAISE;
  END;
END
$$;

---------------------------------------------------------------------------
-- RFID tags. With a carcass, a box or a slaughter record the tag is tied to it
-- (while that column is still empty); with none the tag is freed for reuse,
-- which is how a weighing releases the tag of the piece it consumed. An
-- unknown tag is registered first.
CREATE FUNCTION terva_pcp.registra_tag_rfid(p_rfid varchar, p_id_registro_abate numeric, p_banda numeric,
                                            p_id_lote_entrada numeric, p_id_carcaca_pesagem numeric,
                                            p_codigo_empresa numeric) RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  v_id numeric;
  v_usuario varchar(30) := trim(upper(session_user));
BEGIN
  SELECT id_tag_rfid INTO v_id FROM terva_pcp.tag_rfid
   WHERE rfid = p_rfid AND codigo_empresa = p_codigo_empresa FOR UPDATE;
  IF NOT FOUND THEN
    v_id := nextval('terva_pcp.sq_tag_rfid');
    INSERT INTO terva_pcp.tag_rfid (id_tag_rfid, codigo_empresa, rfid, identificacao, usuario, data_operacao)
    VALUES (v_id, p_codigo_empresa, p_rfid, p_rfid, v_usuario, localtimestamp);
  END IF;
  IF nullif(p_id_carcaca_pesagem, 0) IS NOT NULL THEN
    UPDATE terva_pcp.tag_rfid SET id_carcaca_pesagem = p_id_carcaca_pesagem, banda = nullif(p_banda, 0),
           data_operacao = localtimestamp, usuario = v_usuario
     WHERE id_tag_rfid = v_id AND id_carcaca_pesagem IS NULL;
  ELSIF nullif(p_id_lote_entrada, 0) IS NOT NULL THEN
    UPDATE terva_pcp.tag_rfid SET id_lote_entrada = p_id_lote_entrada, banda = nullif(p_banda, 0),
           data_operacao = localtimestamp, usuario = v_usuario
     WHERE id_tag_rfid = v_id AND id_lote_entrada IS NULL;
  ELSIF nullif(p_id_registro_abate, 0) IS NOT NULL THEN
    UPDATE terva_pcp.tag_rfid SET id_registro_abate = p_id_registro_abate, banda = nullif(p_banda, 0),
           data_operacao = localtimestamp, usuario = v_usuario
     WHERE id_tag_rfid = v_id AND id_registro_abate IS NULL;
  ELSE
    UPDATE terva_pcp.tag_rfid SET id_registro_abate = NULL, banda = NULL, id_carcaca_pesagem = NULL,
           id_lote_entrada = NULL, data_operacao = localtimestamp, usuario = v_usuario
     WHERE id_tag_rfid = v_id;
  END IF;
  RETURN v_id;
END
$$;

---------------------------------------------------------------------------
-- Movement date of a weighing: with yield control on and a day start hour
-- configured, a weighing before that hour belongs to the previous day.
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__data_movimento(p_agora timestamp, p_codigo_empresa numeric) RETURNS timestamp
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN coalesce((SELECT c.utiliza_rendimento FROM terva.config_terva c LIMIT 1), 0) = 1
               AND nullif(trim(p.hora_inicio_dia), '') IS NOT NULL
               AND to_char(p_agora, 'HH24:MI') < trim(p.hora_inicio_dia)
              THEN p_agora - interval '1 day' ELSE p_agora END
    FROM (SELECT 1) um
    LEFT JOIN terva_pcp.parametros p ON p.codigo_empresa = p_codigo_empresa
   LIMIT 1
$$;

---------------------------------------------------------------------------
-- The order's lock of a confirmation that decides what remains of the
-- order: stations weighing for such an order decide it one at a time. The
-- key is the whole order id (no other advisory lock is taken in this
-- database). A wait given in ms bounds every lock the rest of the
-- transaction waits for, so a station never freezes behind another one:
-- the wait ends with lock_not_available (55P03). A two-phase recording holds
-- it for the session instead, from before that decision to the PREPARE of
-- its transaction, and then releases it: a prepared lock would keep every
-- other station of the order waiting for this one's printer.
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__bloqueia_ordem(p_id_ordem_producao numeric, p_espera_ms integer,
                                                              p_da_sessao boolean DEFAULT false)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF coalesce(p_espera_ms, 0) > 0 THEN
    PERFORM set_config('lock_timeout', p_espera_ms || 'ms', true);
  END IF;
  IF p_da_sessao THEN
    PERFORM pg_advisory_lock(p_id_ordem_producao::bigint);
  ELSE
    PERFORM pg_advisory_xact_lock(p_id_ordem_producao::bigint);
  END IF;
END
$$;

-- Result of one piece: situacao 'OK' or the refusal's code with its operator
-- text and font size; on success what was written.
CREATE TYPE terva_pec.resultado_peca AS (
  situacao varchar(20),
  mensagem text,
  tamanho_fonte integer,
  id_pesagem_desossa numeric,
  numero numeric,
  peso numeric,
  id_lote_entrada numeric,
  id_lote_entrada_novo numeric,
  numero_caixa varchar(30),
  id_quarteio numeric,
  data_movimento timestamp
);

---------------------------------------------------------------------------
-- One piece of a confirmation: the server-side lookups of the piece, its
-- refusals, then the recording block, the carcass register and the release of
-- the RFID tag. Values the station does not know are passed as 0 or null.
CREATE FUNCTION terva_pec.pkg_pesagem_desossa__grava_peca(
  p_id_pesagem_desossa numeric, p_peso numeric, p_quantidade_pecas numeric, p_id_ordem_producao numeric,
  p_sequencial_produto numeric, p_forma_entrada varchar, p_usuario varchar, p_nome_terminal varchar,
  p_id_linha_producao numeric, p_id_qualidade_carcaca numeric, p_id_tipificacao_gado numeric,
  p_id_especie_gado numeric, p_id_parametro_lote numeric, p_id_local_producao numeric,
  p_id_lote_entrada numeric, p_id_lote_entrada_etiqueta numeric, p_id_endereco_almoxarifado numeric,
  p_id_endereco_almoxarifado_leitura numeric, p_id_registro_abate numeric, p_id_carcaca_pesagem numeric,
  p_banda numeric, p_tipo_peca numeric, p_etiqueta_rastreabilidade varchar,
  p_tara_gancheira numeric, p_tara_carretilha numeric, p_tara_balancim numeric, p_tara_gancheira_produto numeric,
  p_tara_carretilha_produto numeric, p_tara_exibida numeric, p_atualiza_tara_gancheira numeric,
  p_id_recipiente_industrial numeric, p_peso_recipiente numeric, p_qtde_vara numeric, p_tara_total_vara numeric,
  p_id_tabela_pcp_tendal numeric, p_id_lote_entrada_composto numeric, p_data_desossa timestamp,
  p_tag_rfid varchar, p_agora timestamp, p_pesagens_anteriores numeric[]) RETURNS terva_pec.resultado_peca
LANGUAGE plpgsql AS $$
DECLARE
  r terva_pec.resultado_peca;
  v_empresa numeric := terva.pkg_terva__get_empresa();
  v_leitor boolean := p_forma_entrada IN ('L', 'A');
  v_produto terva_ven.produto%ROWTYPE;
  v_linha terva_pcp.linha_producao%ROWTYPE;
  v_param terva_pcp.parametros%ROWTYPE;
  v_composto terva_pcp.lote_entrada%ROWTYPE;
  v_id_registro_abate numeric := CASE WHEN v_leitor THEN nullif(p_id_registro_abate, 0) END;
  v_id_lote_entrada numeric := coalesce(p_id_lote_entrada, 0);
  v_lote_quarteio numeric;
  v_insere_quarteio numeric := 0;
  v_endereco numeric;
  v_lote_gravar numeric;
  v_tara_total numeric;
  v_tara_embalagem numeric;
  v_tara_caixa numeric;
  v_sif varchar(20);
BEGIN
  PERFORM terva_pec.pkg_pesagem_desossa__limita_espera();
  SELECT * INTO v_produto FROM terva_ven.produto WHERE sequencial_produto = p_sequencial_produto;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Produto % não cadastrado!', p_sequencial_produto;
  END IF;
  SELECT * INTO v_linha FROM terva_pcp.linha_producao WHERE id_linha_producao = p_id_linha_producao;
  SELECT * INTO v_param FROM terva_pcp.parametros WHERE codigo_empresa = v_empresa ORDER BY id_parametros LIMIT 1;

  -- The live quartering box of the carcass piece, and whether the product
  -- creates its own quartering.
  SELECT l.id_lote_entrada INTO v_lote_quarteio
    FROM terva_pcp.quarteio q
    JOIN terva_pcp.lote_entrada l ON l.id_lote_entrada = q.id_lote_entrada
   WHERE q.id_registro_abate = nullif(p_id_registro_abate, 0) AND q.tipo_peca = p_tipo_peca AND q.banda = p_banda
     AND q.data_estorno IS NULL AND q.usuario_estorno IS NULL
     AND coalesce(l.expedido, 0) = 0 AND coalesce(l.cancelado, 0) = 0
   ORDER BY q.id_quarteio DESC LIMIT 1;
  IF v_id_lote_entrada = 0 THEN
    v_id_lote_entrada := coalesce(v_lote_quarteio, p_id_lote_entrada_etiqueta, 0);
  END IF;
  IF v_lote_quarteio IS NULL AND coalesce(v_produto.forma_movimentacao, '') <> 'S'
     AND (SELECT c.gerar_estoque_abate FROM terva.config_terva c LIMIT 1) = 'X'
     AND terva_pcp.pkg_regra_quarteio_automatico__produto_quarteio_automatico(p_sequencial_produto) = 1 THEN
    v_insere_quarteio := 1;
  END IF;

  IF v_insere_quarteio = 1 THEN
    v_tara_total := terva_ven.peso_bruto_produto(p_sequencial_produto, 1, 1);
    IF v_tara_total < 0 THEN
      r.situacao := 'TARA_PRODUTO';
      r.mensagem := 'Valor da tara do produto não pode ser menor que zero! Verifique no cadastro do produto as '
                    'embalagens cadastradas, embalagem individual e coletiva!';
      r.tamanho_fonte := 20;
      RETURN r;
    END IF;
    SELECT coalesce(ei.peso, 0) * coalesce(p_quantidade_pecas, 1) + coalesce(ec.peso, 0), coalesce(eb.peso, 0)
      INTO v_tara_embalagem, v_tara_caixa
      FROM (SELECT 1) um
      LEFT JOIN terva_ven.embalagem ei ON ei.id_embalagem = v_produto.embalagem_individual
      LEFT JOIN terva_ven.embalagem ec ON ec.id_embalagem = v_produto.embalagem_coletiva
      LEFT JOIN terva_ven.embalagem eb ON eb.id_embalagem = v_produto.id_embalagem;
    SELECT sif INTO v_sif FROM terva_fis.empresa WHERE codigo_empresa = v_empresa;
  END IF;

  -- Address, and the box the weighing consumes.
  IF v_leitor AND coalesce(p_id_endereco_almoxarifado_leitura, 0) <> 0 THEN
    v_endereco := p_id_endereco_almoxarifado_leitura;
  ELSE
    v_endereco := nullif(p_id_endereco_almoxarifado, 0);
  END IF;
  IF p_forma_entrada = 'B' THEN
    v_id_lote_entrada := 0;
  END IF;
  IF v_insere_quarteio = 1 THEN
    r.id_lote_entrada_novo := nextval('terva_pcp.sq_lote_entrada');
    r.id_quarteio := nextval('terva_pcp.sq_quarteio');
    r.numero_caixa := terva_pcp.pkg_lote_entrada__gera_numero_caixa(p_id_linha_producao);
  END IF;
  v_lote_gravar := CASE WHEN v_leitor AND v_id_lote_entrada <> 0 THEN v_id_lote_entrada
                        WHEN r.id_lote_entrada_novo IS NOT NULL THEN r.id_lote_entrada_novo
                        ELSE nullif(v_id_lote_entrada, 0) END;

  -- A box is consumed once: the row stays locked until the confirmation ends,
  -- so a second station reading the same label waits here and then finds it
  -- consumed. Earlier pieces of this confirmation may share the box. A label
  -- read for a product quartered automatically is consumed as well, though
  -- the weighing makes a new box of its own.
  IF v_lote_gravar IS NOT NULL AND v_lote_gravar IS DISTINCT FROM r.id_lote_entrada_novo
     AND (SELECT coalesce(l.cancelado, 0) FROM terva_pcp.lote_entrada l
           WHERE l.id_lote_entrada = v_lote_gravar FOR UPDATE) = 1
     AND NOT EXISTS (SELECT 1 FROM terva_pec.pesagem_desossa d
                      WHERE d.id_pesagem_desossa = ANY (coalesce(p_pesagens_anteriores, '{}'))
                        AND d.id_lote_entrada = v_lote_gravar) THEN
    r.situacao := 'CONSUMIDA';
    r.mensagem := 'Esta caixa já foi consumida por outra pesagem! Realize a leitura de outra etiqueta.';
    r.tamanho_fonte := 20;
    RETURN r;
  END IF;

  -- A carcass piece already shipped cannot be weighed again.
  IF coalesce(p_id_registro_abate, 0) <> 0 AND EXISTS (
       SELECT 1 FROM terva_pcp.quarteio q
         JOIN terva_pcp.lote_entrada l ON l.id_lote_entrada = q.id_lote_entrada
         JOIN terva_mat.almoxarifado a ON a.codigo_almoxarifado = l.codigo_almoxarifado AND a.codigo_empresa = v_empresa
        WHERE q.id_registro_abate = p_id_registro_abate AND q.banda = p_banda AND q.tipo_peca = p_tipo_peca
          AND q.data_estorno IS NULL AND q.usuario_estorno IS NULL
          AND coalesce(l.expedido, 0) = 1 AND coalesce(l.cancelado, 0) = 0
          AND (NOT v_leitor OR coalesce(p_id_lote_entrada_etiqueta, 0) = 0 OR l.id_lote_entrada = p_id_lote_entrada_etiqueta)) THEN
    r.situacao := 'EXPEDIDA';
    r.mensagem := 'Esta etiqueta ja foi expedida no sistema!!';
    r.tamanho_fonte := 20;
    RETURN r;
  END IF;

  -- A carcass quarter read from its own label, with no quartering box to
  -- consume, is deboned once: its slaughter record is the lock.
  IF v_leitor AND v_lote_quarteio IS NULL AND coalesce(p_id_registro_abate, 0) <> 0
     AND p_banda IN (1, 2) AND p_tipo_peca IN (1, 2, 3) AND upper(coalesce(p_etiqueta_rastreabilidade, '')) LIKE 'R%'
     AND terva_pec.pkg_pesagem_desossa__reserva_quarto(p_id_registro_abate, p_banda, p_tipo_peca,
                                                       p_pesagens_anteriores) THEN
    r.situacao := 'QUARTO_LIDO';
    r.mensagem := 'A Etiqueta já foi lida!';
    r.tamanho_fonte := 23;
    RETURN r;
  END IF;

  IF v_insere_quarteio = 1 THEN
    v_endereco := v_linha.id_endereco_almoxarifado;
  END IF;
  IF coalesce(p_id_lote_entrada_composto, 0) <> 0 THEN
    SELECT * INTO v_composto FROM terva_pcp.lote_entrada WHERE id_lote_entrada = p_id_lote_entrada_composto;
  END IF;

  r.situacao := 'OK';
  r.id_pesagem_desossa := coalesce(nullif(p_id_pesagem_desossa, 0), nextval('terva_pec.sq_pesagem_desossa'));
  -- The order's next number comes from its count, reserved by the station
  -- before the transaction: a number taken as the highest written plus one
  -- would wait for every other station's uncommitted (or prepared) piece.
  r.numero := terva_pec.pkg_pesagem_desossa__numero_peca(p_id_ordem_producao);
  r.peso := p_peso;
  r.id_lote_entrada := v_lote_gravar;
  r.data_movimento := terva_pec.pkg_pesagem_desossa__data_movimento(
                        date_trunc('second', coalesce(p_agora, clock_timestamp()::timestamp)), v_empresa);

  PERFORM terva_pec.pkg_pesagem_desossa__principal_grava(
    p_id_pesagem_desossa => r.id_pesagem_desossa, p_numero => r.numero, p_peso => p_peso,
    p_id_ordem_producao => p_id_ordem_producao, p_id_qualidade_carcaca => nullif(p_id_qualidade_carcaca, 0),
    p_id_tipificacao_gado => nullif(p_id_tipificacao_gado, 0), p_id_especie_gado => nullif(p_id_especie_gado, 0),
    p_usuario => p_usuario, p_sequencial_produto => p_sequencial_produto,
    p_id_parametro_lote => CASE WHEN (SELECT c.utiliza_rendimento FROM terva.config_terva c LIMIT 1) = 1
                                THEN nullif(p_id_parametro_lote, 0) END,
    p_data_movimento => r.data_movimento, p_id_local_producao => nullif(p_id_local_producao, 0),
    p_forma_entrada => p_forma_entrada, p_id_lote_entrada => v_lote_gravar, p_id_endereco_almoxarifado => v_endereco,
    p_id_registro_abate => v_id_registro_abate, p_etiqueta_rastreabilidade => nullif(p_etiqueta_rastreabilidade, ''),
    p_banda => CASE WHEN p_banda IN (1, 2) THEN p_banda END, p_tara_gancheira => p_tara_gancheira,
    p_tara_carretilha => p_tara_carretilha, p_tara_gancheira_produto => p_tara_gancheira_produto,
    p_tara_carretilha_produto => p_tara_carretilha_produto, p_nome_terminal => p_nome_terminal,
    p_id_recipiente_industrial => nullif(p_id_recipiente_industrial, 0), p_peso_recipiente => p_peso_recipiente,
    p_qtde_vara => p_qtde_vara, p_tara_total_vara => p_tara_total_vara, p_tara_balancim => p_tara_balancim,
    p_produto_composto => CASE WHEN v_composto.id_lote_entrada IS NOT NULL THEN 1 ELSE 0 END,
    p_id_lote_entrada_composto => v_composto.id_lote_entrada,
    p_especie_movimento_composicao => v_composto.especie_movimento, p_peso_composicao => v_composto.peso,
    p_tipo_movimento_composicao => v_composto.tipo_movimento, p_numero_caixa_composicao => v_composto.numero_caixa,
    p_id_parametro_lote_composicao => v_composto.id_parametro_lote,
    p_quantidade_composicao => v_composto.quantidade, p_id_linha_producao_composicao => v_composto.id_linha_producao,
    p_codigo_almoxarifado_composicao => v_composto.codigo_almoxarifado,
    p_insere_quarteio => v_insere_quarteio, p_atualiza_tara_gancheira => coalesce(p_atualiza_tara_gancheira, 0),
    p_id_quarteio => r.id_quarteio, p_codigo_almoxarifado => v_linha.codigo_almoxarifado_producao,
    p_id_endereco_almoxarifado_abate => nullif(p_id_endereco_almoxarifado_leitura, 0),
    p_id_carcaca_pesagem => nullif(p_id_carcaca_pesagem, 0), p_tara => p_tara_exibida,
    p_id_linha_producao => p_id_linha_producao, p_forma_pesagem => 'Q', p_tipo_peca => nullif(p_tipo_peca, 0),
    p_id_tabela_pcp_tendal => nullif(p_id_tabela_pcp_tendal, 0), p_id_lote_entrada_novo => r.id_lote_entrada_novo,
    p_numero_caixa => r.numero_caixa, p_tipo_movimento => v_param.tipo_mov_quarteio_entrada,
    p_especie_movimento => v_param.especie_relacionada_quarteio,
    p_data_validade => p_data_desossa + coalesce(v_produto.dias_validade, 0) * interval '1 day',
    p_quantidade => 1, p_tipo_embalagem => 1, p_tara_total => v_tara_total, p_tara_embalagem => v_tara_embalagem,
    p_tara_caixa => v_tara_caixa, p_codigo_sif => v_sif);

  PERFORM terva_pec.pkg_pesagem_desossa__inserir_registro_capote(p_id_pesagem_desossa => r.id_pesagem_desossa);
  IF coalesce(trim(p_tag_rfid), '') NOT IN ('', '0') THEN
    PERFORM terva_pcp.registra_tag_rfid(trim(p_tag_rfid), NULL, NULL, NULL, NULL, v_empresa);
  END IF;
  RETURN r;
END
$$;
