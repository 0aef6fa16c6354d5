#pragma once
// The statements of the weighing screen. Every parameter is bound by name
// and cast.
#include <QString>

namespace sql_pesagem_desossa_detalhe {

// Scales of the station, the default first. INDICE is the place of the
// item's connection (its port, or address:port) among the station's
// distinct connections, which is its place in FListaDeBalanca.
inline const QString qryBalanca = QStringLiteral(R"(WITH ITENS AS (
  SELECT PB.*, COALESCE(PB.PORTA, PB.IP || ':' || PB.IP_PORTA) CHAVE
    FROM TERVA_PCP.PARAMETRO_BALANCA_ITEM PB
    JOIN TERVA_PCP.PARAMETRO_BALANCA P ON P.ID_PARAMETRO_BALANCA = PB.ID_PARAMETRO_BALANCA
   WHERE P.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)
     AND P.ESTACAO = CAST(:ESTACAO AS varchar))
SELECT I.DESCRICAO_BALANCA, I.ID_BALANCA, I.ID_PARAMETRO_BALANCA_ITEM, I.PORTA, I.ID_PARAMETRO_BALANCA,
       (SELECT COUNT(DISTINCT O.CHAVE) FROM ITENS O WHERE O.CHAVE < I.CHAVE) INDICE, I.PADRAO
  FROM ITENS I
  JOIN TERVA_PCP.BALANCA B ON B.ID_BALANCA = I.ID_BALANCA
 ORDER BY COALESCE(I.PADRAO, 1) DESC, I.ID_PARAMETRO_BALANCA_ITEM)");

// One connection per distinct port (or address:port): the first item of each.
inline const QString PortasBalanca = QStringLiteral(R"(SELECT K.CHAVE, MIN(K.ID_PARAMETRO_BALANCA_ITEM) ID_PARAMETRO_BALANCA_ITEM
  FROM (SELECT COALESCE(PB.PORTA, PB.IP || ':' || PB.IP_PORTA) CHAVE, PB.ID_PARAMETRO_BALANCA_ITEM
          FROM TERVA_PCP.PARAMETRO_BALANCA_ITEM PB
          JOIN TERVA_PCP.PARAMETRO_BALANCA P ON P.ID_PARAMETRO_BALANCA = PB.ID_PARAMETRO_BALANCA
         WHERE P.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)
           AND P.ESTACAO = CAST(:ESTACAO AS varchar)) K
 GROUP BY K.CHAVE
 ORDER BY K.CHAVE)");

inline const QString Q_Parametros = QStringLiteral(R"(SELECT hora_inicio_dia, hora_transacao, limite_peso_minimo, limite_peso_maximo,
       pecas_maxima_gancheira, tipo_mov_quarteio_entrada, especie_relacionada_quarteio, utiliza_quebra_frio_desossa,
       data_abate_mercado_destino, EXIGE_PRODUTO_MATERIA_PRIMA_OP
  FROM TERVA_PCP.PARAMETROS
 WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric))");

inline const QString Q_Funcionario = QStringLiteral(R"(SELECT PERMITE_PESAGEM_DESOSSA_MANUAL, PERMITIR_PESAGEM_DESOSSA_AUT,
       PESAGEM_DESOSSA_MANUAL, PESAGEM_DESOSSA_LEITOR
  FROM TERVA_RH.FUNCIONARIO
 WHERE USERNAME = UPPER(SESSION_USER))");

inline const QString NumeroCarcaca = QStringLiteral(R"(SELECT COALESCE(MAX(NUMERO), 0) + 1 NUMERO
  FROM TERVA_PEC.PESAGEM_DESOSSA
 WHERE ID_ORDEM_PRODUCAO = CAST(:ID_ORDEM_PRODUCAO AS numeric))");

inline const QString HabilitadoUE = QStringLiteral(R"(SELECT COALESCE(HABILITADO_UE, 0) HABILITADO_UE
  FROM TERVA_PEC.PARAMETROS
 WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric))");

inline const QString TaraFixa = QStringLiteral(R"(SELECT TARA_FIXA_DESOSSA, TARA_CARRETILHA, TARA_GANCHEIRA
  FROM TERVA_PCP.PARAMETROS
 WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric))");

// Addresses of the line's production warehouse.
inline const QString Q_Enderecamento = QStringLiteral(R"(SELECT ID_ENDERECO_ALMOXARIFADO, DESCRICAO
  FROM TERVA_MAT.ENDERECO_ALMOXARIFADO
 WHERE CODIGO_ALMOXARIFADO = CAST(:CODIGO_ALMOXARIFADO AS numeric)
 ORDER BY DESCRICAO, ID_ENDERECO_ALMOXARIFADO)");

inline const QString Q_ParametrosVendas = QStringLiteral(R"(SELECT *
  FROM TERVA_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric))");

inline const QString Q_ParametroNumeroEtiqueta = QStringLiteral(R"(SELECT *
  FROM TERVA_PCP.PARAMETRO_NUMERO_ETIQUETA
 WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric))");

// Slaughter destinations an order accepts.
inline const QString ProcedenciasOrdem = QStringLiteral(R"(SELECT TRIM(D.SIGLA) SIGLA
  FROM TERVA_PCP.ORDEM_PRODUCAO_PROCEDENCIA P
  JOIN TERVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = P.ID_DESTINO_ABATE
 WHERE P.ID_ORDEM_PRODUCAO = CAST(:ID_ORDEM_PRODUCAO AS numeric)
 ORDER BY D.SIGLA)");

// One production parameter; the column is a literal of the caller's.
inline QString ParametroProducao(const char* coluna) {
  return QStringLiteral("SELECT %1 FROM TERVA_PCP.PARAMETROS WHERE CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)")
      .arg(QLatin1String(coluna));
}

// The hook-rack and balance-beam tares of a product (F8).
inline const QString TarasGancheiraProduto = QStringLiteral(R"(SELECT COALESCE(TARA_GANCHEIRA, 0) TARA_GANCHEIRA,
       COALESCE(TARA_BALANCIM, 0) TARA_BALANCIM
  FROM TERVA_VEN.PRODUTO
 WHERE CODIGO_PRODUTO = CAST(:CODIGO AS varchar)
 ORDER BY SEQUENCIAL_PRODUTO
 LIMIT 1)");

// Whether a product is weighed in an industrial container, and its rod's tare.
inline const QString RecipienteProduto = QStringLiteral(R"(SELECT COALESCE(UTILIZA_RECIPIENTE_INDUSTRIAL, 0) UTILIZA_RECIPIENTE_INDUSTRIAL,
       COALESCE(TARA_VARA, 0) TARA_VARA
  FROM TERVA_VEN.PRODUTO
 WHERE CODIGO_PRODUTO = CAST(:CODIGO AS varchar)
 ORDER BY SEQUENCIAL_PRODUTO
 LIMIT 1)");

// The container and rods of today's newest weighing of a product on the line.
inline const QString UltimoRecipiente = QStringLiteral(R"(SELECT PD.ID_RECIPIENTE_INDUSTRIAL, COALESCE(PD.QTDE_VARA, 0) QTDE_VARA
  FROM TERVA_PEC.PESAGEM_DESOSSA PD
  JOIN TERVA_PCP.ORDEM_PRODUCAO O ON O.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO
  JOIN TERVA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = O.ID_TABELA_PCP
  JOIN TERVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO
 WHERE T.ID_LINHA_PRODUCAO = CAST(:ID_LINHA_PRODUCAO AS numeric)
   AND P.CODIGO_PRODUTO = CAST(:CODIGO AS varchar)
   AND CAST(PD.DATA_MOVIMENTO AS date) >= CURRENT_DATE
 ORDER BY PD.ID_PESAGEM_DESOSSA DESC
 LIMIT 1)");

// The description of a product chosen in the search, within the row's family
// when yield is controlled.
inline const QString DescricaoProduto = QStringLiteral(R"(SELECT P.DESCRICAO
  FROM TERVA_VEN.PRODUTO P
 WHERE P.CODIGO_PRODUTO = CAST(:CODIGO AS varchar)
   AND (CAST(:POR_FAMILIA AS numeric) = 0
        OR P.CODIGO_MATERIAL IN (SELECT FM.CODIGO_MATERIAL FROM TERVA_PCP.FAMILIA_MATERIA_PRIMA FM
                                  WHERE FM.ID_FAMILIA = CAST(:ID_FAMILIA AS numeric)))
 ORDER BY P.SEQUENCIAL_PRODUTO
 LIMIT 1)");

// The raw-material product of an order.
inline const QString MateriaPrimaOrdem = QStringLiteral(R"(SELECT SEQUENCIAL_PRODUTO
  FROM TERVA_PCP.ORDEM_PRODUCAO
 WHERE ID_ORDEM_PRODUCAO = CAST(:ID_ORDEM_PRODUCAO AS numeric))");

}  // namespace sql_pesagem_desossa_detalhe
