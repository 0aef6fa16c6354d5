/*
 * Loads one station's peripheral settings from the database into a plain struct.
 * CarregaParametrizacaoPeriferico completes the select with an item condition and an ordering,
 * binds the keys and, when the query opens, passes it to Preenche, which fills the struct through
 * the small typed readers. Those readers turn null into 0 or empty text and tidy numbers, port
 * names and words on the way. Each setting has to agree in two places, the alias in the select and
 * the column name in Preenche.
 */
#include "scale/TParametrizacaoPeriferico.h"

#include <cmath>

#include "host/Query.h"

namespace {

// Scale columns that the item overrides and the station row backs up.
const char* const kSqlParametrizacao = R"(select /*PRG #3101*/
  coalesce(pbi.armazena_buffer, p.armazena_buffer) as armazena_buffer,
  upper(coalesce(b.nome_modelo_balanca, p.balanca)) as balanca,
  upper(coalesce(b.rotina, 'G')) as rotina,
  coalesce(pbi.porta, p.porta) as porta,
  coalesce(pbi.sleep, p.sleep) as sleep,
  coalesce(pbi.caracter_estab, p.caracter_estab) as caracter_estab,
  coalesce(pbi.caracter_zerada, p.caracter_zerada) as caracter_zerada,
  coalesce(pbi.mascara_string_peso, p.mascara_string_peso) as mascara_string_peso,
  coalesce(pbi.utiliza_estabilizacao_balanca, p.utiliza_estabilizacao_balanca) as utiliza_estabilizacao_balanca,
  p.utiliza_estabilizacao_balancao,
  coalesce(pbi.tamanho_buffer, 0) as tamanho_buffer,
  coalesce(pbi.tamanho_string, p.tamanho_string) as tamanho_string,
  coalesce(pbi.numero_decimais, p.numero_decimais) as numero_decimais,
  coalesce(pbi.inicio_string, p.inicio_string) as inicio_string,
  coalesce(pbi.fim_string, p.fim_string) as fim_string,
  coalesce(pbi.posicoes_peso, p.posicoes_peso) as posicoes_peso,
  coalesce(pbi.posicoes_estab, p.posicoes_estab) as posicoes_estab,
  coalesce(pbi.quantidade_verificacao_peso, p.quantidade_verificacao_peso) as quantidade_verificacao_peso,
  coalesce(pbi.variacao_verificacao_peso, p.variacao_verificacao_peso) as variacao_verificacao_peso,
  coalesce(pbi.bits_segundos, p.bits_segundos) as bits_segundos,
  coalesce(pbi.bits_dados, p.bits_dados) as bits_dados,
  coalesce(pbi.bits_parada, p.bits_parada) as bits_parada,
  coalesce(pbi.paridade, p.paridade) as paridade,
  coalesce(pbi.controle_fluxo, p.controle_fluxo) as controle_fluxo,
  coalesce(pbi.intervalo_peso, p.intervalo_peso) as intervalo_peso,
  p.porta_leitor, p.tipo_leitor, p.string_inicio_leitor, p.string_fim_leitor,
  p.bits_segundos_leitor, p.bits_dados_leitor, p.bits_parada_leitor, p.paridade_leitor,
  p.controle_fluxo_leitor, p.enviar_feedback_leitor_serial,
  coalesce(pbi.forma_envio_peso, b.forma_envio_peso) as forma_envio_peso,
  coalesce(pbi.posicao_inicio_seq_pesagem, b.posicao_inicio_seq_pesagem) as posicao_inicio_seq_pesagem,
  coalesce(pbi.tamanho_seq_pesagem, b.tamanho_seq_pesagem) as tamanho_seq_pesagem,
  p.ativa_leitor_2, p.porta_leitor_2, p.tipo_leitor_2, p.string_inicio_leitor_2, p.string_fim_leitor_2,
  p.bits_segundos_leitor_2, p.bits_dados_leitor_2, p.bits_parada_leitor_2, p.paridade_leitor_2,
  p.controle_fluxo_leitor_2, p.env_feedback_leitor_serial_2,
  p.porta_leitor_ph, p.tipo_leitor_ph, p.bits_segundos_leitor_ph, p.bits_dados_leitor_ph,
  p.bits_parada_leitor_ph, p.paridade_leitor_ph, p.controle_fluxo_leitor_ph, p.utiliza_leitor_ph,
  p.string_inicio_leitor_ph, p.string_fim_leitor_ph, p.tamanho_medicao_ph, p.posicao_inicio_medicao_ph,
  p.numero_decimais_medicao_ph,
  p.usa_spool_impressao_etiqueta, p.terminal_sem_porta_serial, p.utiliza_rfid,
  p.equip_clas_confirmacao_auto, p.equip_clas_carc_ini_str, p.equip_clas_carc_fim_str, p.equip_clas_porta,
  p.equip_clas_bits_segundos, p.equip_clas_bits_dados, p.equip_clas_bits_parada, p.equip_clas_paridade,
  p.equip_clas_controle_fluxo, p.equip_clas_inicio_toucinho, p.equip_clas_tamanho_toucinho,
  p.equip_clas_inicio_lombo, p.equip_clas_tamanho_lombo, p.equip_clas_inicio_pcm, p.equip_clas_tamanho_pcm,
  pbi.comando_leitura_balanca, pbi.protocolo_captura_peso, p.trocar_prod_balanca_zerada,
  p.porta_impressora_1, p.porta_impressora_2,
  pbi.comunicacao, pbi.ip, pbi.ip_porta, p.terminal_dif, pbi.detectar_porta_serial,
  pbi.id_parametro_balanca_item, p.id_parametro_balanca,
  coalesce(pbi.tempo_maximo_sem_leitura, 1000) as tempo_maximo_sem_leitura
from terva_pcp.parametro_balanca p
left join terva_pcp.parametro_balanca_item pbi on pbi.id_parametro_balanca = p.id_parametro_balanca
left join terva_pcp.balanca b on b.id_balanca = pbi.id_balanca
where p.estacao = :estacao
  and p.codigo_empresa = :codigo_empresa)";

// Numbers arrive as numeric columns; null counts as 0.
double Real(const TQuery& q, const char* coluna) { return q.Value(QLatin1String(coluna)).toDouble(); }
// Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3. The result
// has to fit 32 bits.
int32_t Inteiro(const TQuery& q, const char* coluna) { return int32_t(std::llround(Real(q, coluna))); }
// Rounds through Inteiro first, so 7.6 gives 8; the value has to lie between -32768 and 32767 to
// survive the narrowing.
int16_t Curto(const TQuery& q, const char* coluna) { return int16_t(Inteiro(q, coluna)); }
// Drops the fraction instead of rounding it: 2.9 gives 2 here, where Inteiro gives 3.
double RealInteiro(const TQuery& q, const char* coluna) { return std::trunc(Real(q, coluna)); }
bool Um(const TQuery& q, const char* coluna) { return Inteiro(q, coluna) == 1; }
QString Texto(const TQuery& q, const char* coluna) { return q.Value(QLatin1String(coluna)).toString(); }
// Normalizing at load time lets later code compare port names directly: a stored " com3 " then
// equals the "COM3" that PortasCandidatas lists.
QString Porta(const TQuery& q, const char* coluna) { return NormalizaNomePorta(Texto(q, coluna)); }
QString Primeiro(const TQuery& q, const char* coluna) { return Texto(q, coluna).left(1); }
// A null column arrives as empty text and takes the fallback of ParidadeDoTexto, ppEspaco.
TParidadePeriferico Paridade(const TQuery& q, const char* coluna) { return ParidadeDoTexto(Texto(q, coluna)); }
TControleFluxo Fluxo(const TQuery& q, const char* coluna) { return ControleFluxoDoTexto(Texto(q, coluna)); }
// Keeps an identifier as a variant that can be bound to a query again, as
// GravaPortaSerialDetectada does. Null becomes 0; a double holds whole numbers exactly up to 2^53,
// well past the range of Inteiro.
QVariant Numero(const TQuery& q, const char* coluna) {
  const QVariant v = q.Value(QLatin1String(coluna));
  return v.isNull() ? QVariant(0) : QVariant(v.toDouble());
}

// Reads the row the query stands on. Struct defaults do not survive a null column:
// UtilizaEstabilizacaoBalanca starts at 1 but becomes 0 when item and station both hold null. A
// new setting needs a select column, a field and a line here.
void Preenche(TParametrizacaoPeriferico& r, const TQuery& q) {
  r.Parametrizado = true;
  r.ArmazenaBuffer = Um(q, "armazena_buffer");
  r.Balanca = Texto(q, "balanca");
  r.TipoRotinaBalanca = Texto(q, "rotina");
  r.PortaComunicacao = Porta(q, "porta");
  r.TempoEspera = Inteiro(q, "sleep");
  r.CaracterEstab = Primeiro(q, "caracter_estab");
  r.CaracterOsc = Primeiro(q, "caracter_zerada");
  r.MascaraStringPeso = Texto(q, "mascara_string_peso");
  r.UtilizaEstabilizacaoBalanca = Inteiro(q, "utiliza_estabilizacao_balanca");
  r.UtilizaEstabilizacaoBalancao = Inteiro(q, "utiliza_estabilizacao_balancao");
  r.TamanhoBuffer = Inteiro(q, "tamanho_buffer");
  r.TamanhoString = Inteiro(q, "tamanho_string");
  r.NumeroDecimais = Inteiro(q, "numero_decimais");
  r.CaracterInicio = Inteiro(q, "inicio_string");
  r.CaracterFim = Inteiro(q, "fim_string");
  r.PosicoesInicioPeso = Inteiro(q, "posicoes_peso");
  r.PosicoesInicioEstab = Inteiro(q, "posicoes_estab");
  r.QuantidadeVerificacaoPeso = Inteiro(q, "quantidade_verificacao_peso");
  r.VariacaoVerificacaoPeso = RealInteiro(q, "variacao_verificacao_peso");
  r.BitsSegundos = Inteiro(q, "bits_segundos");
  r.BitsDados = Inteiro(q, "bits_dados");
  // Stays a real number so that 1.5 arrives intact; AplicaQuadro sets one stop bit only for
  // exactly 1 and two for anything else, including the 0 of a null.
  r.BitsParada = Real(q, "bits_parada");
  r.Paridade = Paridade(q, "paridade");
  r.ControleFluxo = Fluxo(q, "controle_fluxo");
  r.IntervaloPeso = Inteiro(q, "intervalo_peso");

  // The reader columns come from the station row alone, so they are the same whichever scale item
  // is loaded.
  r.PortaComunicacaoLeitor = Porta(q, "porta_leitor");
  r.TipoLeitor = Texto(q, "tipo_leitor");
  r.StringInicioLeitor = Texto(q, "string_inicio_leitor");
  r.StringFimLeitor = Texto(q, "string_fim_leitor");
  r.BitsSegundosLeitor = Inteiro(q, "bits_segundos_leitor");
  r.BitsDadosLeitor = Inteiro(q, "bits_dados_leitor");
  r.BitsParadaLeitor = Real(q, "bits_parada_leitor");
  r.ParidadeLeitor = Paridade(q, "paridade_leitor");
  r.ControleFluxoLeitor = Fluxo(q, "controle_fluxo_leitor");
  r.EnviarFeedBackLeitorSerial = Inteiro(q, "enviar_feedback_leitor_serial");

  // When the item leaves these three null, the select falls back to the scale model's row, not to
  // the station's.
  r.FormaEnvioPeso = Inteiro(q, "forma_envio_peso");
  r.PosicaoInicioIndicadorPesagem = Inteiro(q, "posicao_inicio_seq_pesagem");
  r.TamanhoIndicadorPesagem = Inteiro(q, "tamanho_seq_pesagem");

  r.AtivaLeitor2 = Inteiro(q, "ativa_leitor_2");
  r.PortaComunicacaoLeitor2 = Porta(q, "porta_leitor_2");
  r.TipoLeitor2 = Texto(q, "tipo_leitor_2");
  r.StringInicioLeitor2 = Texto(q, "string_inicio_leitor_2");
  r.StringFimLeitor2 = Texto(q, "string_fim_leitor_2");
  r.BitsSegundosLeitor2 = Inteiro(q, "bits_segundos_leitor_2");
  r.BitsDadosLeitor2 = Inteiro(q, "bits_dados_leitor_2");
  r.BitsParadaLeitor2 = Real(q, "bits_parada_leitor_2");
  r.ParidadeLeitor2 = Paridade(q, "paridade_leitor_2");
  r.ControleFluxoLeitor2 = Fluxo(q, "controle_fluxo_leitor_2");
  r.EnviarFeedBackLeitorSerial2 = Inteiro(q, "env_feedback_leitor_serial_2");

  r.PortaComunicacaoLeitorPH = Porta(q, "porta_leitor_ph");
  r.TipoLeitorPH = Texto(q, "tipo_leitor_ph");
  r.BitsSegundosLeitorPH = Inteiro(q, "bits_segundos_leitor_ph");
  r.BitsDadosLeitorPH = Inteiro(q, "bits_dados_leitor_ph");
  r.BitsParadaLeitorPH = Real(q, "bits_parada_leitor_ph");
  r.ParidadeLeitorPH = Paridade(q, "paridade_leitor_ph");
  r.ControleFluxoLeitorPH = Fluxo(q, "controle_fluxo_leitor_ph");
  r.TerminalPossuiLeitorPH = Inteiro(q, "utiliza_leitor_ph");
  r.StringInicioLeitorPH = Texto(q, "string_inicio_leitor_ph");
  r.StringFimLeitorPH = Texto(q, "string_fim_leitor_ph");
  r.TamanhoMedicaoPH = Inteiro(q, "tamanho_medicao_ph");
  r.PosicaoInicioMedicaoPH = Inteiro(q, "posicao_inicio_medicao_ph");
  r.NumeroDecimaisMedicaoPH = Inteiro(q, "numero_decimais_medicao_ph");

  r.UsaSpoolImpressaoEtiqueta = Um(q, "usa_spool_impressao_etiqueta");
  r.TerminalSemPortaSerial = Inteiro(q, "terminal_sem_porta_serial");
  r.utilizaRFID = Inteiro(q, "utiliza_rfid");

  r.EquipClasConfirmacaoAuto = Um(q, "equip_clas_confirmacao_auto");
  r.EquipClasCarcIniStr = Texto(q, "equip_clas_carc_ini_str");
  r.EquipClasCarcFimStr = Texto(q, "equip_clas_carc_fim_str");
  r.EquipClasPortaComunicacao = Porta(q, "equip_clas_porta");
  r.EquipClasBitsSegundos = Inteiro(q, "equip_clas_bits_segundos");
  r.EquipClasBitsDados = Inteiro(q, "equip_clas_bits_dados");
  r.EquipClasBitsParada = RealInteiro(q, "equip_clas_bits_parada");
  r.EquipClasParidade = Paridade(q, "equip_clas_paridade");
  r.EquipClasControleFluxo = Fluxo(q, "equip_clas_controle_fluxo");
  r.PosicaoInicialToucinho = Curto(q, "equip_clas_inicio_toucinho");
  r.TamanhoToucinho = Curto(q, "equip_clas_tamanho_toucinho");
  r.PosicaoInicialLombo = Curto(q, "equip_clas_inicio_lombo");
  r.TamanhoLombo = Curto(q, "equip_clas_tamanho_lombo");
  r.PosicaoCarneMagra = Curto(q, "equip_clas_inicio_pcm");
  r.TamanhoCarneMagra = Curto(q, "equip_clas_tamanho_pcm");

  r.ComandoLeituraPrix = Curto(q, "comando_leitura_balanca");
  r.protocoloBalancaPrix = Curto(q, "protocolo_captura_peso");
  r.trocarProdBalancaZerada = Curto(q, "trocar_prod_balanca_zerada");
  // The same column also fills protocoloBalancaPrix above, so a change to its meaning reaches both
  // fields.
  r.protocoloCapturaPeso = Curto(q, "protocolo_captura_peso");
  // Printer ports keep their text as stored, without the trimming and upper-casing that Porta
  // applies.
  r.portaImpressora1 = Texto(q, "porta_impressora_1");
  r.portaImpressora2 = Texto(q, "porta_impressora_2");
  r.balancaComunicacao = Texto(q, "comunicacao");
  r.balancaIP = Texto(q, "ip");
  // Read through 32 bits rather than Curto, because 50000 is a valid TCP port but too large for
  // int16_t. Null gives 0, which AbreBalancaTcp refuses.
  r.balancaIpPorta = uint16_t(Inteiro(q, "ip_porta"));
  r.terminalDIF = Curto(q, "terminal_dif");
  r.detectar_porta_serial = Curto(q, "detectar_porta_serial");
  r.id_parametro_balanca_item = Numero(q, "id_parametro_balanca_item");
  // The select replaces a null with 1000; without that, Inteiro would turn it into 0 ms.
  r.TempoMaximoSemLeitura = Inteiro(q, "tempo_maximo_sem_leitura");
  r.id_parametro_balanca = Numero(q, "id_parametro_balanca");
}

}  // namespace

// Case does not matter. The last return takes every word not listed, so empty text gives ppEspaco
// as well.
TParidadePeriferico ParidadeDoTexto(const QString& texto) {
  const QString t = texto.toUpper();
  if (t == QLatin1String("NENHUM")) return ppNenhum;
  if (t == QLatin1String("PAR")) return ppPar;
  // The accented letter needs a UTF-16 literal, since QLatin1String would read its UTF-8 bytes as
  // two characters. "ímpar" matches after toUpper; "IMPAR" without the accent does not.
  if (t == QStringLiteral("ÍMPAR")) return ppImpar;
  if (t == QLatin1String("MARCA")) return ppMarca;
  return ppEspaco;
}

// Only the two named words turn flow control on; empty or unknown text leaves it off.
TControleFluxo ControleFluxoDoTexto(const QString& texto) {
  const QString t = texto.toUpper();
  if (t == QLatin1String("HARDWARE")) return cfHardware;
  if (t == QLatin1String("SOFTWARE")) return cfSoftware;
  return cfNenhum;
}

// Trims first, so a leading slash is recognised even after blanks: " /dev/ttyUSB0" keeps its case,
// while " com3 " becomes "COM3". Applying it twice changes nothing more.
QString NormalizaNomePorta(const QString& nome) {
  const QString aparado = nome.trimmed();
  return aparado.startsWith(QLatin1Char('/')) ? aparado : aparado.toUpper();
}

// The result starts from the struct defaults with Parametrizado false and stays that way when Open
// returns false, so callers tell the two outcomes apart by that flag.
TParametrizacaoPeriferico CarregaParametrizacaoPeriferico(int empresa, const QString& estacao, int item) {
  TParametrizacaoPeriferico r;
  // The base text ends inside the where clause, so the item condition can be appended with "and",
  // and the ordering has to come last.
  TQuery q(QString::fromUtf8(kSqlParametrizacao));
  if (item == 0) {
    // Null counts as default here. Unmarked items therefore qualify, and a station without any
    // item keeps its row, because the left join leaves padrao null there.
    q.SQL() << QStringLiteral("  and coalesce(pbi.padrao, 1) = 1");
  } else {
    // This condition on the joined table also drops the station's own row when the item does not
    // exist or belongs to another station, so no row comes back.
    q.SQL() << QStringLiteral("  and pbi.id_parametro_balanca_item = :id_parametro_balanca_item");
    q.Bind(QStringLiteral("id_parametro_balanca_item"), item);
  }
  // Several default items would be a configuration slip: take the oldest, every time.
  q.SQL() << QStringLiteral("order by pbi.id_parametro_balanca_item");
  q.Bind(QStringLiteral("estacao"), estacao).Bind(QStringLiteral("codigo_empresa"), empresa);
  // Preenche reads a single row, so the ordering above decides which item wins.
  if (q.Open()) Preenche(r, q);
  return r;
}
