#pragma once
// The statements of the weighing confirmation. Every parameter is bound by
// name and cast.
#include <QString>

namespace sql_confirmacao_pesagem {

// Everything the checks of one piece read, in one statement: the product
// typed (its key and the standard weight the limits are taken from), whether
// the row's production table is concluded, the receptions behind the order
// row and whether the product is among what they received (by its material
// or by the product itself), whether the order's own product is a leftover
// product of the row's table, whether the product is within the raw
// materials of the family, and the label the order's destinations ask for,
// with its layout. A key left null reads as "none".
inline const QString LeiturasDaPeca = QStringLiteral(R"(WITH RECEPCOES AS (
  SELECT DISTINCT OP.ID_RECEPCAO_PRODUTO
    FROM TERVA_PCP.ORDEM_PRODUCAO OP
    JOIN TERVA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = OP.ID_TABELA_PCP
   WHERE OP.ID_ORDEM_PRODUCAO = CAST(:ID_ORDEM_PRODUCAO AS numeric)
     AND OP.ID_TABELA_PCP = CAST(:ID_TABELA_PCP AS numeric)
     AND OP.ID_RECEPCAO_PRODUTO IS NOT NULL),
PRODUTO AS (
  SELECT SEQUENCIAL_PRODUTO, COALESCE(PESO_BRUTO, 0) PESO_BRUTO
    FROM TERVA_VEN.PRODUTO
   WHERE CODIGO_PRODUTO = CAST(:CODIGO AS varchar)
   ORDER BY SEQUENCIAL_PRODUTO
   LIMIT 1)
SELECT /*PRG #4501*/ (SELECT SEQUENCIAL_PRODUTO FROM PRODUTO) SEQUENCIAL_PRODUTO,
       COALESCE((SELECT PESO_BRUTO FROM PRODUTO), 0) PESO_BRUTO,
       EXISTS (SELECT 1
                 FROM TERVA_PCP.TABELA_PCP
                WHERE ID_TABELA_PCP = CAST(:ID_TABELA_PCP AS numeric)
                  AND SITUACAO = 'C') TABELA_CONCLUIDA,
       (SELECT STRING_AGG(CAST(ID_RECEPCAO_PRODUTO AS varchar), ', ' ORDER BY ID_RECEPCAO_PRODUTO)
          FROM RECEPCOES) RECEPCOES,
       EXISTS (SELECT 1
                 FROM TERVA_VEN.PRODUTO P
                WHERE P.CODIGO_PRODUTO = CAST(:CODIGO AS varchar)
                  AND (EXISTS (SELECT 1 FROM TERVA_VEN.ITEM_RECEPCAO_MATERIAL M
                                WHERE M.ID_RECEPCAO_PRODUTO IN (SELECT ID_RECEPCAO_PRODUTO FROM RECEPCOES)
                                  AND M.CODIGO_MATERIAL = P.CODIGO_MATERIAL)
                       OR EXISTS (SELECT 1 FROM TERVA_VEN.ITEM_RECEPCAO_PRODUTO I
                                   WHERE I.ID_RECEPCAO_PRODUTO IN (SELECT ID_RECEPCAO_PRODUTO FROM RECEPCOES)
                                     AND I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO))) RECEBIDO,
       EXISTS (SELECT 1
                 FROM TERVA_PCP.ORDEM_PRODUCAO OP
                 JOIN TERVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = OP.SEQUENCIAL_PRODUTO
                WHERE OP.ID_TABELA_PCP = CAST(:ID_TABELA_PCP AS numeric)
                  AND P.CODIGO_PRODUTO = CAST(:CODIGO AS varchar)
                  AND OP.SOBRA = 1) SOBRA,
       EXISTS (SELECT 1
                 FROM TERVA_VEN.PRODUTO P
                 JOIN TERVA_PCP.FAMILIA_MATERIA_PRIMA FM ON FM.CODIGO_MATERIAL = P.CODIGO_MATERIAL
                WHERE P.CODIGO_PRODUTO = CAST(:CODIGO AS varchar)
                  AND FM.ID_FAMILIA = CAST(:ID_FAMILIA AS numeric)) DA_FAMILIA,
       D.IMPRIME_ETIQUETA, D.LAYOUT, D.ATIVO
  FROM (SELECT COALESCE(MAX(D.IMPRIME_ETIQUETA), 0) IMPRIME_ETIQUETA, MAX(D.LAYOUT_ETIQUETA) LAYOUT,
               MIN(LE.ATIVO) ATIVO
          FROM TERVA_PCP.ORDEM_PRODUCAO OP
          JOIN TERVA_PCP.ITEM_TABELA_PCP I ON I.ID_TABELA_PCP = OP.ID_TABELA_PCP
                                          AND I.SEQUENCIAL_PRODUTO = OP.SEQUENCIAL_PRODUTO
          JOIN TERVA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA
          JOIN TERVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE
          LEFT JOIN TERVA_VEN.LAYOUT_EXP LE ON LE.ID_LAYOUT_EXP = D.LAYOUT_ETIQUETA
         WHERE OP.ID_ORDEM_PRODUCAO = CAST(:ID_ORDEM_PRODUCAO AS numeric)) D)");

// The product's description, and whether its material is in a family whose
// traceability reference is the piece type (Q_ParametroRendimento).
inline const QString ProdutoDoRendimento = QStringLiteral(R"(SELECT /*PRG #4509*/ P.DESCRICAO,
       EXISTS (SELECT 1
                 FROM TERVA_PCP.FAMILIA_MATERIA_PRIMA FM
                 JOIN TERVA_PCP.FAMILIA F ON F.ID_FAMILIA = FM.ID_FAMILIA
                WHERE FM.CODIGO_MATERIAL = P.CODIGO_MATERIAL
                  AND F.REFERENCIA_RASTREABILIDADE = CAST(:TIPO_PECA AS numeric)) PERTENCE
  FROM TERVA_VEN.PRODUTO P
 WHERE P.CODIGO_PRODUTO = CAST(:CODIGO AS varchar)
 LIMIT 1)");

// A box that is the quartering of a slaughter record.
inline const QString CaixaDeQuarteio = QStringLiteral(R"(SELECT /*PRG #4506*/ 1
  FROM TERVA_PCP.QUARTEIO Q
  JOIN TERVA_PCP.LOTE_ENTRADA L ON L.ID_LOTE_ENTRADA = Q.ID_LOTE_ENTRADA
 WHERE L.NUMERO_CAIXA = CAST(:NUMERO_CAIXA AS varchar)
   AND Q.ID_REGISTRO_ABATE IS NOT NULL
 LIMIT 1)");

// One logged refusal of the weighing message form.
inline const QString GravaLog = QStringLiteral(R"(INSERT /*PRG #4507*/ INTO TERVA_PEC.PESAGEM_DESOSSA_LOG
  (ID_PESAGEM_DESOSSA_LOG, ID_PESAGEM_DESOSSA, DATA, USERNAME, DESCRICAO, LIBERACAO, ID_ORDEM_PRODUCAO)
VALUES (NEXTVAL('terva_pec.sq_pesagem_desossa_log'), CAST(:ID_PESAGEM_DESOSSA AS numeric), CURRENT_DATE,
        CAST(:USERNAME AS varchar), CAST(:DESCRICAO AS varchar), '1', CAST(:ID_ORDEM_PRODUCAO AS numeric)))");

}  // namespace sql_confirmacao_pesagem
