-- Every right of the host's roles, in one place, loaded after every other
-- schema file (the roles themselves are cluster-wide: erp/db/roles.sql).
--
-- The rule, for a table or routine added later:
--   * the station role (terva_user) reads every table and view of the host's
--     schemas and takes numbers from every sequence (USAGE: nextval and
--     currval, never setval);
--   * it writes only the tables listed under "What the station writes", with
--     the statements listed there: add a table there when the station starts
--     writing it;
--   * it runs only the routines listed under "What the station calls" (and
--     those they call): add a routine there when the station starts calling it;
--   * the administration role (terva_admin) is the station plus the tables
--     listed under "What the administration writes".
-- Schema files added later take a number below this one's. The file is
-- repeatable: a reload over an existing database gives the same rights.

GRANT USAGE ON SCHEMA terva, terva_pcp, terva_pec, terva_ven, terva_mat, terva_fis, terva_rh TO terva_user;

-- Reads and numbers.
GRANT SELECT ON ALL TABLES IN SCHEMA terva, terva_pcp, terva_pec, terva_ven, terva_mat, terva_fis, terva_rh TO terva_user;
REVOKE UPDATE ON ALL SEQUENCES IN SCHEMA terva, terva_pcp, terva_pec, terva_ven, terva_mat, terva_fis, terva_rh FROM terva_user;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA terva, terva_pcp, terva_pec, terva_ven, terva_mat, terva_fis, terva_rh TO terva_user;
-- The same for what is created after this file, so that nothing the station
-- only reads needs a line here.
ALTER DEFAULT PRIVILEGES GRANT SELECT ON TABLES TO terva_user;
ALTER DEFAULT PRIVILEGES GRANT USAGE ON SEQUENCES TO terva_user;

-- What the station writes.
GRANT INSERT, DELETE ON terva.terva_session, terva.terva_session_dados,
                        terva.clausula_in, terva.clausula_in_dados,
                        terva_fis.inconsistencia_contabilizacao,
                        terva_pec.registro_capote,
                        terva_ven.conta_corrente_produto TO terva_user;
GRANT INSERT ON terva_pcp.arquivos_grf_impressao,
                terva_pcp.segunda_via,
                terva_pcp.conta_corrente_lote,
                terva_pcp.controle_parada_producao,
                terva_pcp.lote_entrada_historico,
                terva_pec.pesagem_desossa_log TO terva_user;
GRANT INSERT, UPDATE ON terva_pcp.lote_entrada,
                        terva_pcp.quarteio,
                        terva_pcp.tag_rfid TO terva_user;
GRANT INSERT, UPDATE, DELETE ON terva_pec.pesagem_desossa,
                                terva_pec.diario_impressao TO terva_user;
GRANT INSERT, UPDATE ON terva_pec.numeracao_pesagem TO terva_user;
-- Rows locked (FOR UPDATE) or changed in place.
GRANT UPDATE ON terva_pcp.ordem_producao,
                terva_pcp.pallet,
                terva_pec.registro_abate,
                terva_ven.item_pedido TO terva_user;
-- A stop is ended, or taken over by the next operator, on its own row.
GRANT UPDATE (operador, data_hora_final, id_categoria_parada_motivo)
   ON terva_pcp.controle_parada_producao TO terva_user;
-- Only what the station records about its own configuration.
GRANT UPDATE (porta) ON terva_pcp.parametro_balanca_item TO terva_user;
GRANT UPDATE (data_utilizacao) ON terva_ven.layout_exp TO terva_user;

-- What the station calls, by name (every argument list of the name). A
-- routine runs with the caller's rights, so what it writes is listed above.
SELECT format('GRANT EXECUTE ON FUNCTION %s TO terva_user', p.oid::regprocedure)
  FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
 WHERE n.nspname || '.' || p.proname IN (
   'public.to_char',
   'terva.diferenca_data_hora',
   'terva.horas',
   'terva.permissao_empresa',
   'terva.pkg_erro__mensagem_erro',
   'terva.pkg_erro__texto_principal',
   'terva.pkg_erro__valor_chave',
   'terva.pkg_rpl__disable_replication_mode',
   'terva.pkg_rpl__enable_replication_mode',
   'terva.pkg_rpl__replicando',
   'terva.pkg_terva__get_empresa',
   'terva.pkg_terva__get_no_delete',
   'terva.pkg_terva__get_no_insert',
   'terva.pkg_terva__get_no_update',
   'terva.pkg_terva__set_empresa',
   'terva.set_nls_parameters',
   'terva_fis.pkg_inconsistencia_contabil__grava_inconsistencia',
   'terva_fis.pkg_inconsistencia_contabil__zera_inconsistencia',
   'terva_pcp.coluna_quarto',
   'terva_pcp.formata_numero_caixa',
   'terva_pcp.pkg_conta_corrente_lote__incluir',
   'terva_pcp.pkg_historico_horas_tabela_pcp__ativa_desativa',
   'terva_pcp.pkg_historico_horas_tabela_pcp__situacao_historico',
   'terva_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp',
   'terva_pcp.pkg_linha_producao__visualizaopturno',
   'terva_pcp.pkg_lote_entrada__gera_numero_caixa',
   'terva_pcp.pkg_lote_entrada__get_v_cancelando_impressao',
   'terva_pcp.pkg_lote_entrada__get_v_motivo_nao_impressao',
   'terva_pcp.pkg_lote_entrada__get_v_setando_expedido_cancelado',
   'terva_pcp.pkg_lote_entrada__incluir_conta_corrente',
   'terva_pcp.pkg_lote_entrada__set_v_cancelando_impressao',
   'terva_pcp.pkg_lote_entrada__set_v_motivo_nao_impressao',
   'terva_pcp.pkg_lote_entrada__set_v_setando_expedido_cancelado',
   'terva_pcp.pkg_pallet__desmontar_pallet',
   'terva_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca',
   'terva_pcp.pkg_quarteio__estornar_quarteio_automatico',
   'terva_pcp.pkg_quarteio__gerar_quarteio_automatico',
   'terva_pcp.pkg_regra_quarteio_automatico__produto_quarteio_automatico',
   'terva_pcp.proximo_numero_caixa',
   'terva_pcp.registra_tag_rfid',
   'terva_pec.desclassifica_destino_abate',
   'terva_pec.pkg_pesagem_desossa__bloqueia_e_reserva',
   'terva_pec.pkg_pesagem_desossa__bloqueia_ordem',
   'terva_pec.pkg_pesagem_desossa__limita_espera',
   'terva_pec.pkg_pesagem_desossa__marca_segunda_via',
   'terva_pec.pkg_pesagem_desossa__numero_peca',
   'terva_pec.pkg_pesagem_desossa__reserva_numeros',
   'terva_pec.pkg_pesagem_desossa__toma_numeros',
   'terva_pec.pkg_pesagem_desossa__data_movimento',
   'terva_pec.pkg_pesagem_desossa__grava_peca',
   'terva_pec.pkg_pesagem_desossa__inserir_registro_capote',
   'terva_pec.pkg_pesagem_desossa__principal_grava',
   'terva_pec.pkg_pesagem_desossa__quarto_lido',
   'terva_pec.pkg_pesagem_desossa__reserva_quarto',
   'terva_ven.peso_bruto_produto',
   'terva_ven.pkg_item_pedido_lote__atualiza_item_pedido',
   'terva_ven.pkg_item_recepcao_produto__gera_numero_caixa',
   'terva_ven.pkg_layout_exp__setar_data_utilizacao')
\gexec

-- A production table is locked while its period is switched; the station
-- switches periods but changes nothing else of the table, so the switch runs
-- with the owner's rights instead of giving the station the table.
ALTER FUNCTION terva_pcp.pkg_historico_horas_tabela_pcp__ativa_desativa(numeric, text, varchar)
  SECURITY DEFINER SET search_path = pg_catalog, pg_temp;
REVOKE ALL ON FUNCTION terva_pcp.pkg_historico_horas_tabela_pcp__ativa_desativa(numeric, text, varchar) FROM PUBLIC;

-- What the administration writes: label layouts (their SQL runs at every
-- station), who may work for which company and weigh how, and the texts the
-- operators read for database errors.
GRANT INSERT, UPDATE, DELETE ON terva_ven.layout_exp,
                                terva_ven.layout_exp_registro,
                                terva_ven.layout_exp_campo,
                                terva_ven.layout_exp_grf,
                                terva.usuario_empresa,
                                terva_rh.funcionario,
                                terva.mensagem_erro TO terva_admin;

-- Pallets and hook racks weighed as one load: the lock of a load's boxes
-- before its pieces are written.
GRANT EXECUTE ON FUNCTION terva_pcp.pkg_pallet__reserva_caixas(numeric[]) TO terva_user;

-- ---- Raw-material returns, their reversal and second copies --------------
-- A return inserts its row (and its box and stock movement, granted above);
-- the reversal runs with the owner's rights and is only called.
GRANT INSERT ON terva_pec.entrada_desossa_retorno TO terva_user;
GRANT EXECUTE ON FUNCTION terva_pec.texto_peso_retorno(numeric, numeric),
                          terva_pec.pkg_entrada_desossa_retorno__grava(numeric, numeric, numeric, numeric, numeric,
                                                                       varchar, numeric),
                          terva_pec.pkg_entrada_desossa_retorno__estorna(numeric) TO terva_user;

-- ---- Grouped labels ----------------------------------------------------------
-- A weighed quantity cut out of a grouped label's boxes (an order's or a
-- reception's) runs with the owner's rights (it replaces boxes and reception
-- items) and is only called.
GRANT EXECUTE ON FUNCTION terva_pcp.pkg_lote_entrada__corta_agrupado(numeric[], numeric) TO terva_user;
GRANT EXECUTE ON FUNCTION terva_ven.pkg_item_recepcao_produto__corta_agrupado(numeric[], numeric) TO terva_user;
