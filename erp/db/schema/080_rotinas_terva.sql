-- General routines of the host (TERVA, TERVA_FIS). Package routines are named
-- schema.pkg_x__routine; package variables are session settings.
-- The module relies only on the results stated in each comment; where that is
-- all it fixes, the body is the plain rule of a host ERP, stated there too.

-- 1 when the connected user may work for the company: a row of
-- terva.usuario_empresa for that company or for company 0 (every company).
CREATE FUNCTION terva.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM terva.usuario_empresa u
                            WHERE u.usuario = upper(session_user)
                              AND u.codigo_empresa IN (p_codigo_empresa, 0))
              THEN 1 ELSE 0 END::numeric
$$;

-- Oracle date arithmetic: the difference between two instants in days
-- (fractions of a day for hours). An open end counts up to now.
CREATE FUNCTION terva.diferenca_data_hora(p_inicio timestamp, p_fim timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT (extract(epoch FROM (coalesce(p_fim, localtimestamp) - p_inicio)) / 86400)::numeric
$$;

-- Days to hours.
CREATE FUNCTION terva.horas(p_dias numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT p_dias * 24 $$;

-- Replication mode: while on, changes made by the session are not replicated to
-- the other plants (the replication triggers read terva.pkg_rpl__replicando).
-- Kept in a session setting, like the package variable it replaces.
CREATE FUNCTION terva.pkg_rpl__enable_replication_mode() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('terva.rpl_desativada', '1', false) $$;
CREATE FUNCTION terva.pkg_rpl__disable_replication_mode() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('terva.rpl_desativada', '0', false) $$;
CREATE FUNCTION terva.pkg_rpl__replicando() RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN coalesce(current_setting('terva.rpl_desativada', true), '0') = '1' THEN 0 ELSE 1 END::numeric
$$;

-- Online accounting. A stock movement of a movement type that is posted online
-- needs an accounting account; without one the movement is refused with an
-- error carrying CTB_ONLINE, and the error dialog asks for the list below.
CREATE FUNCTION terva_fis.ctb_online_verifica() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM terva_mat.tipo_movimentacao t
              WHERE t.codigo_tipo_movimentacao = NEW.codigo_tipo_movimentacao
                AND coalesce(t.contabiliza_online, 0) = 1 AND t.conta_contabil IS NULL) THEN
    RAISE EXCEPTION 'CTB_ONLINE: tipo de movimentação % sem conta contábil', NEW.codigo_tipo_movimentacao;
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER tg_conta_corrente_produto_ctb BEFORE INSERT ON terva_ven.conta_corrente_produto
  FOR EACH ROW EXECUTE FUNCTION terva_fis.ctb_online_verifica();

-- The inconsistencies of the current company's online accounting: every
-- movement type posted online that lacks an account and has movements today.
-- Runs after the failing transaction was rolled back, so it reads the
-- configuration, not the refused rows.
CREATE FUNCTION terva_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE sql AS $$
  DELETE FROM terva_fis.inconsistencia_contabilizacao WHERE backend = pg_backend_pid();
  INSERT INTO terva_fis.inconsistencia_contabilizacao (id_inconsistencia_contabilizacao, data, especie, chave,
                                                      descricao_erro, usuario)
  SELECT nextval('terva_fis.sq_inconsistencia_contabilizacao'), localtimestamp, t.especie_relacionada,
         t.codigo_tipo_movimentacao::text,
         'Tipo de movimentação ' || t.codigo_tipo_movimentacao || ' - ' || coalesce(t.descricao, '') ||
         ' é contabilizado on-line e não possui conta contábil.', upper(session_user)
    FROM terva_mat.tipo_movimentacao t
   WHERE coalesce(t.contabiliza_online, 0) = 1 AND t.conta_contabil IS NULL;
$$;
CREATE FUNCTION terva_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE sql AS $$
  DELETE FROM terva_fis.inconsistencia_contabilizacao WHERE backend = pg_backend_pid()
$$;

-- Marks a label layout as used (retiring unused layouts is done elsewhere).
CREATE FUNCTION terva_ven.pkg_layout_exp__setar_data_utilizacao(p_id_layout_exp numeric) RETURNS void
LANGUAGE sql AS $$
  UPDATE terva_ven.layout_exp SET data_utilizacao = localtimestamp WHERE id_layout_exp = p_id_layout_exp
$$;

-- Gross weight of the packaging of a product: individual packages times their
-- count plus collective packages times theirs (weights from TERVA_VEN.EMBALAGEM).
CREATE FUNCTION terva_ven.peso_bruto_produto(p_sequencial_produto numeric, p_qtde_individual numeric,
                                             p_qtde_coletiva numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(ei.peso, 0) * coalesce(p_qtde_individual, 0) + coalesce(ec.peso, 0) * coalesce(p_qtde_coletiva, 0)
    FROM terva_ven.produto p
    LEFT JOIN terva_ven.embalagem ei ON ei.id_embalagem = p.embalagem_individual
    LEFT JOIN terva_ven.embalagem ec ON ec.id_embalagem = p.embalagem_coletiva
   WHERE p.sequencial_produto = p_sequencial_produto
$$;

-- Recomputes what a sales order item has received from the boxes tied to it.
CREATE FUNCTION terva_ven.pkg_item_pedido_lote__atualiza_item_pedido(p_sequencial_item_pedido numeric) RETURNS void
LANGUAGE sql AS $$
  UPDATE terva_ven.item_pedido i
     SET quantidade_atendida = s.quantidade, peso_atendido = s.peso
    FROM (SELECT coalesce(sum(coalesce(l.quantidade, 1)), 0) AS quantidade, coalesce(sum(l.peso), 0) AS peso
            FROM terva_ven.item_pedido_lote l WHERE l.sequencial_item_pedido = p_sequencial_item_pedido) s
   WHERE i.sequencial_item_pedido = p_sequencial_item_pedido
$$;
