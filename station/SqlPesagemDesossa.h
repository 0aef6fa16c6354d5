/*
 * Holds the SQL text behind a list of production orders: the lines and processes to choose from,
 * company and station settings, the order list itself, and the statements that close an order or
 * deactivate its table. Nothing here runs by itself; the caller binds the values and executes.
 * Results feed each other by column name: ID_LINHA_PRODUCAO from Q_Linha is the key of Q_Processo
 * and Q_PesagemDesossa, and the settings read here match further parameters of that list. The
 * strings are inline constants, so all sources that include the header share one object per
 * statement. The syntax is PostgreSQL's, such as the ~ match and NEXTVAL.
 */
#pragma once
// The statements of the production entry list. Every parameter is bound by
// name and cast, so the server never has to guess a type; a name used several
// times in a statement is one parameter with one value.
#include <QString>

namespace sql_pesagem_desossa {

// Lines the user may work on.
inline const QString Q_Linha = QStringLiteral(R"(SELECT /*PRG #4101*/ L.ID_LINHA_PRODUCAO, L.CODIGO_EMPRESA, L.DESCRICAO,
       L.CODIGO_ALMOXARIFADO_PRODUCAO, L.ID_ENDERECO_ALMOXARIFADO, L.FORMA_ENTRADA_PADRAO, L.CODIGO_FABRICA,
       L.UTILIZA_RETORNO_MATERIA_PRIMA, L.TP_MOV_ENTRADA_RETORNO_DES, TM.ESPECIE_RELACIONADA,
       L.POSSUI_ETAPAS_PRODUCAO, L.LOCALIZA_OP_SAID_PROD_CODBARRA, L.ID_LAYOUT_ETQ_ENTRADA_DESOSSA,
       LE.DESCRICAO DESCRICAO_ETIQUETA, LE.ATIVO ETIQUETA_ATIVA, L.GERA_MATERIA_PRIMA_PRODUTO,
       L.EXIBIR_QNTD_PROG_ENT_PROD, L.PERMITIR_SUBST_MP_ENT_PROD, L.TIPO_PROCESSO, L.BLOQUEIA_MATERIA_PRIMA_VENCIDA
  FROM TERVA_PCP.LINHA_PRODUCAO L
  JOIN TERVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = L.CODIGO_EMPRESA
  JOIN TERVA_PCP.USUARIO_LINHA_PRODUCAO U ON U.ID_LINHA_PRODUCAO = L.ID_LINHA_PRODUCAO
  LEFT JOIN TERVA_MAT.TIPO_MOVIMENTACAO TM ON TM.CODIGO_TIPO_MOVIMENTACAO = L.TP_MOV_ENTRADA_RETORNO_DES
  LEFT JOIN TERVA_VEN.LAYOUT_EXP LE ON LE.ID_LAYOUT_EXP = L.ID_LAYOUT_ETQ_ENTRADA_DESOSSA
 WHERE TERVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
   AND L.TIPO_PROCESSO IN ('D', 'T', 'I', 'M')
   AND L.ATIVA = 1
   AND U.USUARIO = TRIM(UPPER(SESSION_USER))
   AND (CAST(:VERSAO_CONTROLE_ESTOQUE AS numeric) = 1
        OR (CAST(:VERSAO_CONTROLE_ESTOQUE AS numeric) = 2 AND COALESCE(L.FORMA_ENTRADA_PADRAO, 'X') <> 'M'))
 ORDER BY L.DESCRICAO)");

inline const QString Q_LinhaPadrao = QStringLiteral(R"(select l.id_linha_producao
  from terva_pcp.linha_producao l
 where terva.permissao_empresa(l.codigo_empresa) = 1
   and l.codigo_empresa = CAST(:codigo_empresa AS numeric)
   and l.tipo_processo = 'D'
 order by l.id_linha_producao)");

// The flags come back as stored, with no COALESCE, so a NULL reaches the caller. That matters for
// controla_producao_terminal when it is bound to Q_PesagemDesossa: there NULL <> 1 is unknown,
// only the EXISTS branch can let an order through, and the list shrinks to the orders assigned to
// the terminal, just as with 1. Bind 0 when no terminal control is meant. A company without a
// parameter row returns no row at all.
inline const QString Q_Parametros = QStringLiteral(R"(select controla_producao_terminal, RECLAS_PRODUTOS_ENTR_DESOSSA,
       LOCALIZA_MATERIA_PRIMA_DESOSSA, utiliza_controle_paradas
  from terva_pcp.parametros
 where codigo_empresa = CAST(:codigo_empresa AS numeric))");

// Lists the processes of one line in working order; steps with the same SEQUENCIA come in no fixed
// order. Only the code 'A' reads as automatic: any other code falls to ELSE and shows 'Manual',
// and so does NULL, because NULL = 'A' is not true. The raw codes are returned beside the texts,
// so decisions can rest on the code and not on an accented word. An ID_PROCESSO from here narrows
// Q_PesagemDesossa to that process, while 0 there means no narrowing.
inline const QString Q_Processo = QStringLiteral(R"(SELECT LP.ID_LINHA_PRODUCAO_PROCESSO, LP.ID_LINHA_PRODUCAO, LP.ID_PROCESSO,
       P.DESCRICAO DESCRICAO_PROCESSO, LP.SEQUENCIA,
       LP.PESAGEM_ENTRADA, CASE WHEN LP.PESAGEM_ENTRADA = 'A' THEN 'Automática' ELSE 'Manual' END DESCRICAO_ENTRADA,
       LP.PESAGEM_SAIDA, CASE WHEN LP.PESAGEM_SAIDA = 'A' THEN 'Automática' ELSE 'Manual' END DESCRICAO_SAIDA,
       LP.AGRUPAR, LP.IMPRIMIR_ETIQUETA
  FROM TERVA_PCP.PROCESSO P
  JOIN TERVA_PCP.LINHA_PRODUCAO_PROCESSO LP ON LP.ID_PROCESSO = P.ID_PROCESSO
 WHERE LP.ID_LINHA_PRODUCAO = CAST(:ID_LINHA_PRODUCAO AS numeric)
 ORDER BY LP.SEQUENCIA)");

// The station's row with its default scale item (or none).
inline const QString Q_Parametro_Balanca = QStringLiteral(R"(SELECT P.*, B.NOME_MODELO_BALANCA, COALESCE(B.ROTINA, 'F') ROTINA,
       COALESCE(PBI.ID_PARAMETRO_BALANCA_ITEM, 0) ID_PARAMETRO_BALANCA_ITEM
  FROM TERVA_PCP.PARAMETRO_BALANCA P
  LEFT JOIN TERVA_PCP.PARAMETRO_BALANCA_ITEM PBI ON PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA
  LEFT JOIN TERVA_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA
 WHERE (COALESCE(PBI.PADRAO, 1) = 1 OR PBI.ID_PARAMETRO_BALANCA_ITEM IS NULL)
   AND P.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)
   AND P.ESTACAO = CAST(:ESTACAO AS varchar))");

// The orders of a line and day, in three layers: the rows with what has
// been weighed, the situation texts, and the situation filter.
inline const QString Q_PesagemDesossa = QStringLiteral(R"(SELECT /*PRG #4102*/ Y.*
  FROM (SELECT X.*,
               CASE WHEN X.D_SITUACAO_TABELA_PCP = 'Iniciada' AND X.SITUACAO_HISTORICO NOT IN ('A', 'E')
                    THEN 'Programada' ELSE X.D_SITUACAO_TABELA_PCP END SITUACAO_TABELA_PCP,
               CASE WHEN X.D_SITUACAO_TABELA_PCP = 'Programada' AND X.SITUACAO_HISTORICO NOT IN ('A', 'E', 'S')
                    THEN 'Programada'
                    WHEN X.SITUACAO_HISTORICO IN ('A', 'E') THEN 'Ativa'
                    WHEN X.SITUACAO_HISTORICO NOT IN ('A', 'E') THEN 'Desativada'
                    ELSE X.D_SITUACAO_TABELA_PCP END SITUACAO_OP
          FROM (SELECT SUM(CASE WHEN COALESCE(ORDP.CODIGO_UNIDADE_MEDIDA, 'UN') = 'KG' THEN COALESCE(PESD.PESO, 0)
                                WHEN PESD.ID_PESAGEM_DESOSSA IS NULL THEN 0
                                ELSE 1 END) PESADAS,
                       CAST(:ID_LOCAL_PRODUCAO AS numeric) ID_LOCAL_PRODUCAO,
                       CASE WHEN COALESCE(P.PRODUCAO_POR_LOCAL, 0) = 1
                            THEN LOC.ID_LOCAL_PRODUCAO || ' - ' || LOC.DESCRICAO
                            ELSE PROC.DESCRICAO END DESCRICAO_LOCAL,
                       ORDP.ID_ORDEM_PRODUCAO, ORDP.ID_PROCEDENCIA, ORDP.CODIGO_EMPRESA, ORDP.DATA, ORDP.DATA_ABATE,
                       ORDP.QUANTIDADE, ORDP.SITUACAO, ORDP.PLACA, ORDP.CODIGO_UNIDADE_MEDIDA,
                       ORDP.OBSERVACAO OBSERVACAO_ORDEM_PRODUCAO, ORDP.ID_TABELA_PCP,
                       PROC.DESCRICAO DESCRICAO_PROCEDENCIA,
                       SUBSTR(TERVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP__SITUACAO_TABELA_PCP(ORDP.ID_TABELA_PCP), 1, 30)
                         D_SITUACAO_TABELA_PCP,
                       SUBSTR(TERVA_PCP.PKG_HISTORICO_HORAS_TABELA_PCP__SITUACAO_HISTORICO(ORDP.ID_TABELA_PCP), 1, 1)
                         SITUACAO_HISTORICO,
                       T.ID_FAMILIA, F.DESCRICAO DESC_FAMILIA, TP.DESCRICAO DESCRICAO_TABELA_PCP, TP.OPERACAO,
                       (SELECT COUNT(ITP.ID_ORDEM_VENDA) FROM TERVA_PCP.ITEM_TABELA_PCP ITP
                         WHERE ITP.ID_TABELA_PCP = ORDP.ID_TABELA_PCP) OP_EXPORTACAO,
                       PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, PL.NUMERO_LOTE, PL.DESCRICAO DESCRICAO_LOTE,
                       ORDP.ID_PARAMETRO_LOTE, PL.ORIGEM, CAST(NULL AS numeric) LOTE_ABATE, PR.FORMA_MOVIMENTACAO,
                       LO.NUMERO_LOTE LOTE_ABATE_ETIQUETA,
                       TP.ID_TABELA_PCP || ' - ' || TP.DESCRICAO DESC_QUEBRA, T.PRIORIDADE
                  FROM TERVA_PCP.ORDEM_PRODUCAO ORDP
                  LEFT JOIN TERVA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = ORDP.ID_TABELA_PCP
                  JOIN TERVA_PCP.TABELA_PCP TP ON TP.ID_TABELA_PCP = ORDP.ID_TABELA_PCP
                  JOIN TERVA_PCP.PROCEDENCIA PROC ON PROC.ID_PROCEDENCIA = ORDP.ID_PROCEDENCIA
                  JOIN TERVA_PCP.LINHA_PRODUCAO L ON L.ID_LINHA_PRODUCAO = TP.ID_LINHA_PRODUCAO
                  LEFT JOIN TERVA_PEC.PESAGEM_DESOSSA PESD ON PESD.ID_ORDEM_PRODUCAO = ORDP.ID_ORDEM_PRODUCAO
                  LEFT JOIN TERVA_PCP.FAMILIA F ON F.ID_FAMILIA = T.ID_FAMILIA
                  LEFT JOIN TERVA_PCP.PARAMETROS P ON P.CODIGO_EMPRESA = ORDP.CODIGO_EMPRESA
                  LEFT JOIN TERVA_PCP.LOCAL_PRODUCAO LOC ON LOC.ID_LOCAL_PRODUCAO = CAST(:ID_LOCAL_PRODUCAO AS numeric)
                  LEFT JOIN TERVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = ORDP.SEQUENCIAL_PRODUTO
                  LEFT JOIN TERVA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = ORDP.ID_PARAMETRO_LOTE
                  LEFT JOIN TERVA_PEC.LOTE_ABATE LO ON LO.ID_LOTE_ABATE = ORDP.ID_LOTE_ABATE
                 WHERE ((L.TIPO_PROCESSO = 'T' AND TP.OPERACAO = 'R')
                        OR (L.TIPO_PROCESSO = 'M' AND TP.OPERACAO IN ('R', 'C'))
                        OR L.TIPO_PROCESSO NOT IN ('T', 'M'))
                   AND COALESCE(PESD.ID_LOCAL_PRODUCAO, CAST(:ID_LOCAL_PRODUCAO AS numeric))
                       = CAST(:ID_LOCAL_PRODUCAO AS numeric)
                   AND TP.ID_LINHA_PRODUCAO = CAST(:ID_LINHA_PRODUCAO AS numeric)
                   AND TP.DATA_PROGRAMACAO = CAST(:DATA_DESOSSA AS date)
                   AND (CAST(:ID_PROCESSO AS numeric) = 0 OR ORDP.ID_PROCESSO = CAST(:ID_PROCESSO AS numeric))
                   AND COALESCE(TERVA_PCP.PKG_LINHA_PRODUCAO__VISUALIZAOPTURNO(T.ID_TABELA_PCP, L.ID_LINHA_PRODUCAO, 'M'), 1) = 1
                   AND (CAST(:CONTROLA_PRODUCAO_TERMINAL AS numeric) <> 1
                        OR EXISTS (SELECT 1
                                     FROM TERVA_PCP.ORDEM_PRODUCAO_TERMINAL OPT
                                     JOIN TERVA_PCP.PARAMETRO_BALANCA PB ON PB.ID_PARAMETRO_BALANCA = OPT.ID_PARAMETRO_BALANCA
                                    WHERE OPT.ID_ORDEM_PRODUCAO = ORDP.ID_ORDEM_PRODUCAO
                                      AND PB.ESTACAO = CAST(:TERMINAL AS varchar)))
                 GROUP BY ORDP.ID_ORDEM_PRODUCAO, ORDP.ID_PROCEDENCIA, ORDP.CODIGO_EMPRESA, ORDP.DATA, ORDP.DATA_ABATE,
                          ORDP.QUANTIDADE, ORDP.SITUACAO, ORDP.PLACA, ORDP.CODIGO_UNIDADE_MEDIDA, ORDP.OBSERVACAO,
                          ORDP.ID_TABELA_PCP, ORDP.ID_PARAMETRO_LOTE, PROC.DESCRICAO, P.PRODUCAO_POR_LOCAL,
                          LOC.ID_LOCAL_PRODUCAO, LOC.DESCRICAO, T.ID_FAMILIA, F.DESCRICAO, TP.ID_TABELA_PCP,
                          TP.DESCRICAO, TP.OPERACAO, PR.CODIGO_PRODUTO, PR.DESCRICAO, PL.NUMERO_LOTE, PL.DESCRICAO,
                          PL.ORIGEM, PR.FORMA_MOVIMENTACAO, LO.NUMERO_LOTE, T.PRIORIDADE
                ) X
       ) Y
 WHERE CAST(:FILTRA_SITUACAO AS numeric) = 0
    OR Y.SITUACAO_OP IN (CAST(:PROGRAMADA AS varchar), CAST(:ATIVA AS varchar), CAST(:DESATIVADA AS varchar))
 ORDER BY Y.PRIORIDADE, Y.ID_TABELA_PCP, CASE WHEN Y.CODIGO_PRODUTO ~ '^\s*[0-9]+\s*$'
                                             THEN CAST(TRIM(Y.CODIGO_PRODUTO) AS numeric) END, Y.CODIGO_PRODUTO)");

// Values take the types of their columns.
inline const QString Q_GravaLogEncerramento = QStringLiteral(R"(INSERT INTO TERVA_PEC.PESAGEM_DESOSSA_LOG
       (ID_PESAGEM_DESOSSA_LOG, ID_PESAGEM_DESOSSA, DATA, USERNAME, DESCRICAO, LIBERACAO, ID_ORDEM_PRODUCAO)
VALUES (NEXTVAL('TERVA_PEC.SQ_PESAGEM_DESOSSA_LOG'), :ID_PESAGEM_DESOSSA, :DATA, :USERNAME, :DESCRICAO, :LIBERACAO,
        :ID_ORDEM_PRODUCAO))");

// Sets the situation of one order by its key, whatever the situation was before, so a repeated run
// just writes the same value. An unknown or NULL id changes no row and raises no error; only the
// affected row count tells the caller. The log entry is a separate statement,
// Q_GravaLogEncerramento, and neither text commits, so the two stand or fall together only when
// the caller runs them in one transaction.
inline const QString Q_Encerramento = QStringLiteral(
    "UPDATE TERVA_PCP.ORDEM_PRODUCAO\n"
    "   SET SITUACAO = :SITUACAO\n"
    " WHERE ID_ORDEM_PRODUCAO = CAST(:ID_ORDEM_PRODUCAO AS numeric)");

// COALESCE covers a NULL column but not a missing row: a company without parameters returns
// nothing, and the caller needs its own default for that. Q_PesagemDesossa reads the same column
// to build DESCRICAO_LOCAL. With 1 it joins id and description of the bound place, for example '5
// - ' and the name, and gives NULL when that place does not exist, since || with NULL is NULL.
// With 0 it shows the description from PROCEDENCIA.
inline const QString ProducaoPorLocal = QStringLiteral(R"(SELECT coalesce(p.producao_por_local,0) producao_por_local
  FROM terva_pcp.parametros p
 WHERE p.codigo_empresa = CAST(:codigo_empresa AS numeric))");

// The user is the database login, compared in upper case on both sides, so the result depends on
// who opened the connection. It may give no row or several, and without ORDER BY the first of
// several is not fixed. Q_PesagemDesossa must still get a number for :ID_LOCAL_PRODUCAO when
// nothing is found here: it compares COALESCE(PESD.ID_LOCAL_PRODUCAO, :ID_LOCAL_PRODUCAO) with
// that same value, and a NULL makes the comparison unknown for each row, which empties the list.
inline const QString LocalProducaoUsuario = QStringLiteral(R"(SELECT t.id_local_producao
  FROM terva_pcp.parametros p, terva_pcp.local_producao_usuario t
 WHERE p.Id_Parametros = t.id_parametros
   AND p.codigo_empresa = CAST(:codigo_empresa AS numeric)
   AND upper(t.usuario) = upper(session_user))");

// Asks the same two functions as Q_PesagemDesossa, cut to the same 30 and 1 characters, but for
// one table and at the moment of the call, so a change since the list was loaded shows up. The
// values are raw: the CASE layer of the list is not applied. For example, 'Iniciada' with history
// 'S' comes back as it is, while the list turns that pair into 'Programada' in SITUACAO_TABELA_PCP
// and 'Desativada' in SITUACAO_OP. Don't compare these columns with the derived ones directly.
inline const QString VerificaSituacaoOP = QStringLiteral(R"(SELECT /*PRG #4103*/
       SUBSTR(terva_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(CAST(:id_tabela_pcp AS numeric)), 1, 30)
         D_SITUACAO_TABELA_PCP,
       SUBSTR(terva_pcp.pkg_historico_horas_tabela_pcp__situacao_historico(CAST(:id_tabela_pcp AS numeric)), 1, 1)
         SITUACAO_HISTORICO
  FROM terva.dual)");

// Committed at once by the caller, as the package's own block did.
inline const QString DesativaEntradaProducao = QStringLiteral(
    "SELECT /*PRG# 7994*/ terva_pcp.pkg_historico_horas_tabela_pcp__ativa_desativa("
    "CAST(:p_id_tabela_pcp AS numeric), CAST(:p_motivo_parada AS varchar), 'E')");

}  // namespace sql_pesagem_desossa
