// The host database has every object the module's statements name, with types
// the module can use (the roles' rights: DireitosTest).
#include <gtest/gtest.h>

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "tests/support/TestDatabase.h"

namespace {

// Compares the database's catalogue with three written lists: relations and their columns,
// routines with argument counts, and sequences. The fixture holds one database copy and one
// connection, which the tests and their helpers share. For columns, the types are loaded once into
// a hash, TipoEsperado derives the wanted kind from the column's name, and TipoServe compares it
// with the type found. Routines are looked up without being called, whereas sequences are really
// advanced.
struct TObjetoColunas {
  const char* objeto;
  const char* colunas;
};

// Every table and view the module reads or writes, with the columns its
// statements name (select lists, joins, conditions, inserts and updates).
const TObjetoColunas kObjetos[] = {
    {"terva.clausula_in",
     "caracter chave data numero"},
    {"terva.config_terva",
     "arquivo_balanca_desossa gerar_estoque_abate imprimir_etq_quarteio utiliza_rendimento "
       "versao_controle_estoque"},
    {"terva.terva_session",
     "c_value n_value name"},
    {"terva_fis.empresa",
     "codigo_empresa sif"},
    {"terva_fis.inconsistencia_contabilizacao",
     "data descricao_erro especie"},
    {"terva_mat.almoxarifado",
     "codigo_almoxarifado codigo_empresa devolucao nome"},
    {"terva_mat.camara",
     "descricao id_camara numero_camara"},
    {"terva_mat.endereco_almoxarifado",
     "busca codigo_almoxarifado descricao id_endereco_almoxarifado"},
    {"terva_mat.material",
     "codigo_almoxarifado codigo_material id_layout_exp"},
    {"terva_mat.parametro_materiais",
     ""},
    {"terva_mat.tipo_movimentacao",
     "codigo_tipo_movimentacao especie_relacionada"},
    {"terva_pcp.arquivos_grf",
     "arquivo id_arquivos_grf id_pacote_grf nome_arquivo"},
    {"terva_pcp.arquivos_grf_impressao",
     "data_impressao descricao_pacote estacao_trabalho id_arquivos_grf "
       "id_arquivos_grf_impressao nome_arquivo porta_impressao usuario_impressao"},
    {"terva_pcp.balanca",
     "forma_envio_peso id_balanca nome_modelo_balanca posicao_inicio_seq_pesagem rotina "
       "tamanho_seq_pesagem"},
    {"terva_pcp.categoria_parada",
     "descricao id_categoria_parada"},
    {"terva_pcp.categoria_parada_motivo",
     "descricao id_categoria_parada id_categoria_parada_motivo"},
    {"terva_pcp.conta_corrente_lote",
     "data_criacao id_conta_corrente_lote id_lote_entrada"},
    {"terva_pcp.controle_parada_producao",
     "data_hora_final data_hora_inicio descricao_estacao_trabalho estacao_trabalho "
       "id_categoria_parada_motivo id_controle_parada_producao id_linha_producao id_tabela_pcp "
       "operador origem_parada"},
    {"terva_pcp.etiqueta_interna",
     "id_lote_entrada"},
    {"terva_pcp.familia",
     "descricao id_familia id_grupo referencia_rastreabilidade sequencial_produto"},
    {"terva_pcp.familia_composicao_produto",
     ""},
    {"terva_pcp.familia_lote",
     "id_parametro_lote"},
    {"terva_pcp.familia_materia_prima",
     "codigo_material id_familia"},
    {"terva_pcp.ficha_tecnica_item",
     "alteracao_producao codigo_material id_ficha_tecnica id_ficha_tecnica_item"},
    {"terva_pcp.ficha_tecnica_item_sub",
     "codigo_material id_ficha_tecnica_item"},
    {"terva_pcp.gancheira",
     "data_criacao data_desmontagem id_gancheira sequencial_produto usuario_criacao "
       "usuario_desmontagem"},
    {"terva_pcp.grupo",
     "id_familia id_grupo"},
    {"terva_pcp.historico_horas_tabela_pcp",
     "data_fim id_tabela_pcp situacao"},
    {"terva_pcp.item_parametro_codigo_barras",
     "coluna_relacionada id_item_param_codigo_barras id_parametro_codigo_barras posicao "
       "qtd_digitos sequencia"},
    {"terva_pcp.item_prateleira",
     "id_item_prateleira id_lote_entrada id_prateleira ordem"},
    {"terva_pcp.item_tabela_pcp",
     "fator_rastreabilidade_desossa id_idioma id_item_tabela_pcp id_layout_exp id_ordem_venda "
       "id_tabela_pcp quantidade_produzida quantidade_produzir sequencial_produto situacao "
       "tolerancia"},
    {"terva_pcp.linha_producao",
     "ativa bloqueia_materia_prima_vencida codigo_almoxarifado_producao codigo_empresa "
       "codigo_fabrica descricao exibir_qntd_prog_ent_prod forma_entrada_padrao "
       "gera_materia_prima_produto id_endereco_almoxarifado id_layout_etq_entrada_desossa "
       "id_linha_producao id_local_producao localiza_op_said_prod_codbarra "
       "permitir_subst_mp_ent_prod possui_etapas_producao tipo_processo "
       "tp_mov_entrada_retorno_des utiliza_retorno_materia_prima"},
    {"terva_pcp.linha_producao_processo",
     "agrupar id_linha_producao id_linha_producao_processo id_processo imprimir_etiqueta "
       "pesagem_entrada pesagem_saida sequencia"},
    {"terva_pcp.local_producao",
     "descricao id_local_producao"},
    {"terva_pcp.local_producao_usuario",
     "id_local_producao id_parametros usuario"},
    {"terva_pcp.lote_entrada",
     "agruparprocesso bloqueado cancelado codigo_almoxarifado codigo_sif corte_menor "
       "data_abate data_cancelamento data_conferencia_pallet data_congelamento data_etiqueta "
       "data_impressa data_montagem_pallet data_movimentacao_saida data_producao data_validade "
       "desossa especie_movimento estorno exclui_estoque expedicao expedido id_camara "
       "id_endereco_almoxarifado id_gancheira id_idioma id_item_lote_devolucao "
       "id_item_pedido_lote id_item_recepcao_produto id_item_tabela_pcp id_linha_producao "
       "id_local_producao id_lote_anterior id_lote_entrada id_motivo_estorno id_ordem_venda "
       "id_pallet id_pallet_expedicao id_parametro_lote id_processo id_rastreio_origem "
       "id_recepcao_origem id_recipiente_industrial id_requisicao_produto_item id_tabela_pcp "
       "item_pedido_lote_armazenagem liberado liberado_saida nome_terminal numero_caixa "
       "numero_documento numero_lote origem origem_entrada_estoque origem_saida_estoque peso "
       "peso_expedido peso_padrao_real peso_recipiente procedencia producao qtde_vara quantidade "
       "quantidade_gancheira quarteio quarteio_sem_corte_menor reimpressao reprocessamento "
       "segunda_via sequencial_produto sexo tara_caixa tara_embalagem tara_total tara_total_vara "
       "tipo_documento tipo_embalagem tipo_movimento usuario_cancelamento "
       "usuario_conferencia_pallet usuario_criacao utiliza_processo_producao"},
    {"terva_pcp.lote_entrada_lote_abate",
     "id_lote_abate id_lote_entrada id_lote_entrada_lote_abate quantidade_peca"},
    {"terva_pcp.motivo_segunda_via",
     "descricao id_motivo_segunda_via"},
    {"terva_pcp.ordem_producao",
     "codigo_empresa codigo_unidade_medida data data_abate id_lote_abate id_ordem_producao "
       "id_parametro_lote id_procedencia id_processo id_recepcao_item_rastreado "
       "id_recepcao_produto id_tabela_pcp ignora_leitura_etiqueta ignora_pesagem_conferencia "
       "numero_certificado observacao placa quantidade sequencial_produto sif situacao sobra"},
    {"terva_pcp.ordem_producao_lote",
     "id_lote_abate id_ordem_producao"},
    {"terva_pcp.ordem_producao_procedencia",
     "id_destino_abate id_ordem_producao"},
    {"terva_pcp.ordem_producao_terminal",
     "id_ordem_producao id_parametro_balanca"},
    {"terva_pcp.pacote_grf",
     "descricao id_pacote_grf"},
    {"terva_pcp.pallet",
     "desmontar_automatico id_pallet"},
    {"terva_pcp.parametro_balanca",
     "armazena_buffer ativa_leitor_2 balanca bits_dados bits_dados_leitor bits_dados_leitor_2 "
       "bits_dados_leitor_ph bits_parada bits_parada_leitor bits_parada_leitor_2 "
       "bits_parada_leitor_ph bits_segundos bits_segundos_leitor bits_segundos_leitor_2 "
       "bits_segundos_leitor_ph caracter_estab caracter_zerada casas_decimais_arredonda_peso "
       "codigo_empresa controle_fluxo controle_fluxo_leitor controle_fluxo_leitor_2 "
       "controle_fluxo_leitor_ph descricao_balanca env_feedback_leitor_serial_2 "
       "enviar_feedback_leitor_serial equip_clas_bits_dados equip_clas_bits_parada "
       "equip_clas_bits_segundos equip_clas_carc_fim_str equip_clas_carc_ini_str "
       "equip_clas_confirmacao_auto equip_clas_controle_fluxo equip_clas_inicio_lombo "
       "equip_clas_inicio_pcm equip_clas_inicio_toucinho equip_clas_paridade equip_clas_porta "
       "equip_clas_tamanho_lombo equip_clas_tamanho_pcm equip_clas_tamanho_toucinho "
       "equip_clas_utiliza estacao fim_string id_balanca id_parametro_balanca "
       "id_parametro_balanca_item inicio_string intervalo_peso ip ip_porta mascara_string_peso "
       "nome_alias numero_decimais numero_decimais_medicao_ph padrao paridade paridade_leitor "
       "paridade_leitor_2 paridade_leitor_ph porta porta_impressora_1 porta_impressora_2 "
       "porta_leitor porta_leitor_2 porta_leitor_ph posicao_inicio_medicao_ph posicoes_estab "
       "posicoes_peso quantidade_verificacao_peso resolucao_impressora_zebra sleep "
       "string_fim_leitor string_fim_leitor_2 string_fim_leitor_ph string_inicio_leitor "
       "string_inicio_leitor_2 string_inicio_leitor_ph tamanho_medicao_ph tamanho_string "
       "tamanho_string_leitor_2 tamanho_string_leitor_ph terminal_dif terminal_sem_porta_serial "
       "tipo_leitor tipo_leitor_2 tipo_leitor_ph trocar_prod_balanca_zerada "
       "usa_spool_impressao_etiqueta utiliza_estabilizacao_balanca "
       "utiliza_estabilizacao_balancao utiliza_leitor_ph utiliza_rfid variacao_verificacao_peso"},
    {"terva_pcp.parametro_balanca_item",
     "armazena_buffer bits_dados bits_parada bits_segundos caracter_estab caracter_zerada "
       "casas_decimais_arredonda_peso comando_leitura_balanca comunicacao controle_fluxo "
       "descricao_balanca detectar_porta_serial fim_string forma_envio_peso id_balanca "
       "id_parametro_balanca id_parametro_balanca_item inicio_string intervalo_peso ip ip_porta "
       "mascara_string_peso numero_decimais padrao paridade porta posicao_inicio_seq_pesagem "
       "posicoes_estab posicoes_peso protocolo_captura_peso quantidade_verificacao_peso sleep "
       "tamanho_buffer tamanho_seq_pesagem tamanho_string utiliza_estabilizacao_balanca "
       "variacao_verificacao_peso"},
    {"terva_pcp.parametro_codigo_barras",
     "campo_chave descricao id_parametro_codigo_barras"},
    {"terva_pcp.parametro_lote",
     "codigo_empresa descricao id_parametro_lote numero_lote operacao origem sobra_producao"},
    {"terva_pcp.parametro_lote_especie",
     "id_especie_gado id_parametro_lote"},
    {"terva_pcp.parametro_lote_usuario",
     "id_parametro_lote usuario"},
    {"terva_pcp.parametro_numero_etiqueta",
     "codigo_empresa formato_numero_caixa imprime_empresa"},
    {"terva_pcp.parametros",
     "codigo_empresa controla_producao_terminal data_abate_mercado_destino "
       "especie_relacionada_quarteio exige_produto_materia_prima_op hora_inicio_dia "
       "id_parametros limite_peso_maximo limite_peso_minimo localiza_materia_prima_desossa "
       "pecas_maxima_gancheira producao_por_local reclas_produtos_entr_desossa tara_carretilha "
       "tara_fixa_desossa tara_gancheira tempo_ocioso_ctrl_paradas tipo_mov_quarteio_entrada "
       "utiliza_controle_paradas utiliza_controle_producao utiliza_quebra_frio_desossa"},
    {"terva_pcp.prateleira",
     "id_prateleira numero_prateleira sequencial_produto"},
    {"terva_pcp.procedencia",
     "descricao id_procedencia"},
    {"terva_pcp.processo",
     "descricao id_processo"},
    {"terva_pcp.producao_automatica",
     "data_criacao data_producao id_linha_producao id_lote_entrada id_pre_etiqueta "
       "id_producao_automatica id_tabela_pcp mensagem_erro origem_automatica string_plc "
       "usuario_criacao"},
    {"terva_pcp.quarteio",
     "banda codigo_almoxarifado data_estorno data_movimentacao forma_pesagem "
       "id_carcaca_pesagem id_endereco_almoxarifado id_linha_producao id_lote_entrada "
       "id_quarteio id_registro_abate id_tabela_pcp nome_terminal origem peso sequencial_produto "
       "tara tipo_peca usuario_criacao usuario_estorno"},
    {"terva_pcp.recepcao_item_rastreado",
     "data_abate data_producao data_validade documento id_carcaca_pesagem "
       "id_endereco_almoxarifado id_especie id_idade id_qualidade id_recepcao_item_rastreado "
       "id_recepcao_produto id_registro_abate id_tipificacao ignorar_recepcao lote "
       "maturacao_sanitaria resultado_classificacao sequencial_produto sif tipo valor_ph"},
    {"terva_pcp.recipiente_industrial",
     "codigo descricao id_recipiente_industrial peso"},
    {"terva_pcp.segunda_via",
     "estacao id_lote_entrada id_motivo_segunda_via"},
    {"terva_pcp.tabela_pcp",
     "codigo_empresa codigo_unidade_medida data_encerramento data_programacao descricao "
       "id_familia id_linha_producao id_ordem_producao id_tabela_pcp lote_abate_etiqueta "
       "operacao origem peso_a_produzir_produto peso_registrado_produto prioridade "
       "qtde_a_produzir_produto qtde_registrada_produto situacao situacao_tabela_pcp"},
    {"terva_pcp.tag_rfid",
     "banda codigo_empresa data_operacao id_carcaca_pesagem id_lote_entrada id_registro_abate "
       "id_tag_rfid identificacao rfid usuario"},
    {"terva_pcp.usuario_linha_producao",
     "id_linha_producao usuario"},
    {"terva_pcp.v_hist_bloqueio_lote_entrada",
     "codigo_motivo_bloqueio codigo_setor descricao_motivo_bloqueio descricao_setor_industria "
       "id_lote_entrada"},
    {"terva_pec.classificacao_pesagem",
     ""},
    {"terva_pec.destino_abate",
     "classificado_abate data_abate descricao exigencia_cronologia id_destino_abate "
       "imprime_etiqueta layout_etiqueta limite_ph limite_ph_maturado maximo_ph "
       "maximo_ph_maturado mercado_interno mes_maximo_cronologia mes_minino_cronologia minimo_ph "
       "minimo_ph_maturado modelo_rastreabilidade ph quantidade_tempo sigla tempo_maturacao "
       "tipo_destino"},
    {"terva_pec.destino_abate_motivo",
     "desclassifica id_destino_abate motivo_desclassificacao"},
    {"terva_pec.destino_abate_procedencia",
     "classificacoes_permitidas exige_classificacao_chile id_destino_abate "
       "id_destino_procedencia permitir"},
    {"terva_pec.dia",
     "id_dia numero_dia"},
    {"terva_pec.entrada_desossa_retorno",
     "id_entrada_desossa_retorno id_item_recepcao_produto id_lote_entrada_lido "
       "id_lote_entrada_retorno id_ordem_producao peso_retorno qtde_pecas_retorno"},
    {"terva_pec.especie_gado",
     "descricao id_especie_gado"},
    {"terva_pec.historico_abertura_camara",
     "data_abertura_camara data_fechamento_camara id_camara id_historico_abertura_camara "
       "maturacao"},
    {"terva_pec.historico_abertura_camara_item",
     ""},
    {"terva_pec.historico_anomalia",
     "banda id_registro_abate motivo_desclassificacao"},
    {"terva_pec.idade",
     "id_idade meses_fim meses_inicio"},
    {"terva_pec.lote_abate",
     "id_destino_abate id_lote_abate numero_lote sequencia"},
    {"terva_pec.parametros",
     ""},
    {"terva_pec.pesagem_desossa",
     "banda codigo_material data_movimento etiqueta_rastreabilidade forma_entrada "
       "id_endereco_almoxarifado id_especie_gado id_local_producao id_lote_entrada "
       "id_ordem_producao id_parametro_lote id_pesagem_desossa id_qualidade_carcaca "
       "id_recipiente_industrial id_registro_abate id_tipificacao_gado nome_terminal numero "
       "pesagem_gerada_processo_autom peso peso_recipiente qtde_vara sequencial_produto "
       "sq_conta_corrente_entrada sq_conta_corrente_saida tara_balancim tara_carretilha "
       "tara_carretilha_produto tara_gancheira tara_gancheira_produto tara_total_vara usuario"},
    {"terva_pec.pesagem_desossa_log",
     "data descricao id_ordem_producao id_pesagem_desossa id_pesagem_desossa_log liberacao "
       "username"},
    {"terva_pec.pesagem_desossa_saida_auto",
     "id_lote_entrada id_pesagem_desossa id_pesagem_desossa_saida_auto"},
    {"terva_pec.qualidade_carcaca",
     "descricao id_qualidade_carcaca"},
    {"terva_pec.registro_abate",
     "a1 a2 a3 b1 b2 b3 data_abate dia id_carcaca_pesagem id_lote_abate id_registro_abate "
       "imprimiu procedencia_final procedencia_final_b resultado_classificacao segunda_via "
       "usuario_segunda_via"},
    {"terva_pec.tipificacao_gado",
     "desconto descricao id_tipificacao_gado sigla"},
    {"terva_rh.funcionario",
     "permite_impressao_2_via permite_pesagem_desossa_manual permitir_pesagem_desossa_aut "
       "pesagem_desossa_leitor pesagem_desossa_manual username"},
    {"terva_ven.composicao",
     "sequencial_produto sequencial_produto_filho"},
    {"terva_ven.composicao_rastreabilidade",
     "sequencial_produto sequencial_produto_filho"},
    {"terva_ven.conta_corrente_produto",
     "banda_carcaca codigo_almoxarifado codigo_objeto_custo codigo_tipo_movimentacao "
       "data_digitacao data_saldo documento especie historico id_abate_sanitario "
       "id_carcaca_pesagem id_endereco_almoxarifado id_item_pedido_lote id_lote_entrada "
       "id_lote_validade id_pesagem_desossa id_pesagem_produto id_quarteio id_tabela_pcp "
       "nome_terminal operacao origem quantidade quantidade2 quebra sequencial_conta_corrente "
       "sequencial_lote sequencial_produto usuario valor_total valor_unitario"},
    {"terva_ven.embalagem",
     "descricao id_embalagem peso"},
    {"terva_ven.item_pedido_lote",
     "id_item_pedido_lote sequencial_item_pedido"},
    {"terva_ven.item_recepcao_material",
     "codigo_material id_recepcao_produto"},
    {"terva_ven.item_recepcao_produto",
     "banda codigo_almoxarifado data_abate data_producao data_validade etiqueta_fornecedor "
       "forma_entrada id_destino_recepcao_produto id_gancheira id_historico_abertura_camara "
       "id_idade id_idioma id_item_recepcao_produto id_ordem_transferencia_item id_pallet "
       "id_recepcao_item_rastreado id_recepcao_produto id_registro_abate meses_fim meses_inicio "
       "nome_terminal numero_caixa numero_lote numero_nota_entrada peso peso_bruto quantidade "
       "quantidade_gancheira resultado_classificacao sequencia_rastreabilidade "
       "sequencial_produto sequencial_produto_origem sif tara_caixa tara_embalagem tara_total "
       "usuario valor_ph"},
    {"terva_ven.layout_exp",
     "ativo descricao extensao id_idioma id_layout_exp layout_etiqueta layout_etiqueta_300dpi "
       "layout_etiqueta_600dpi novo_layout prefixo sql tipo"},
    {"terva_ven.layout_exp_campo",
     "ativo conteudo descricao elimina_espaco_vazio extensao formato id_idioma id_layout_exp "
       "id_layout_exp_campo id_layout_exp_registro nome novo_layout ordem prefixo sql tamanho "
       "tipo"},
    {"terva_ven.layout_exp_grf",
     "id_layout_exp id_pacote_grf"},
    {"terva_ven.layout_exp_registro",
     "fixo id_layout_exp id_layout_exp_registro ordem"},
    {"terva_ven.linha",
     "origem sequencial_linha"},
    {"terva_ven.ordem_venda",
     "id_destino_abate id_ordem_venda"},
    {"terva_ven.parametros",
     "almoxarifado_devolucao codigo_empresa"},
    {"terva_ven.peso_bruto_produto",
     ""},
    {"terva_ven.produto",
     "apuracao_quantidade_expedida codigo_almoxarifado codigo_empresa codigo_material "
       "codigo_produto codigo_unidade_medida descricao descricao_ministerio dias_validade "
       "embalagem_coletiva embalagem_individual forma_movimentacao id_embalagem id_ficha_tecnica "
       "id_grupo movimentacao_producao peso_bruto quantidade_embalagem registro_rotulo "
       "romaneio_composicao sequencial_linha sequencial_produto sexo tara_balancim "
       "tara_carretilha tara_gancheira tara_vara tipo_classificacao utiliza_gancheira "
       "utiliza_recipiente_industrial"},
    {"terva_ven.produto_pcp",
     ""},
    {"terva_ven.recepcao_produto",
     "certificado_sanitario codigo_empresa data_recepcao id_destino_abate id_recepcao_produto "
       "tipo_certificado tipo_recepcao"},
};

// The routines the module calls, as schema.pkg_x__routine, with the number of
// arguments of its calls (a routine may exist with several argument lists).
const std::pair<const char*, int> kRotinas[] = {
    {"terva.diferenca_data_hora", 2},
    {"terva.horas", 1},
    {"terva.permissao_empresa", 1},
    {"terva.pkg_erro__mensagem_erro", 1},
    {"terva.pkg_rpl__disable_replication_mode", 0},
    {"terva.pkg_rpl__enable_replication_mode", 0},
    {"terva.pkg_terva__get_empresa", 0},
    {"terva.pkg_terva__get_no_delete", 0},
    {"terva.pkg_terva__get_no_insert", 0},
    {"terva.pkg_terva__get_no_update", 0},
    {"terva.pkg_terva__set_empresa", 1},
    {"terva.set_nls_parameters", 0},
    {"terva_fis.pkg_inconsistencia_contabil__grava_inconsistencia", 0},
    {"terva_fis.pkg_inconsistencia_contabil__zera_inconsistencia", 0},
    {"terva_pcp.pkg_conta_corrente_lote__incluir", 12},
    {"terva_pcp.pkg_historico_horas_tabela_pcp__ativa_desativa", 3},
    {"terva_pcp.pkg_historico_horas_tabela_pcp__situacao_historico", 1},
    {"terva_pcp.pkg_historico_horas_tabela_pcp__situacao_tabela_pcp", 1},
    {"terva_pcp.pkg_linha_producao__visualizaopturno", 3},
    {"terva_pcp.pkg_lote_entrada__gera_numero_caixa", 1},
    {"terva_pcp.pkg_lote_entrada__incluir_conta_corrente", 15},
    {"terva_pcp.pkg_lote_entrada__incluir_conta_corrente", 19},
    {"terva_pcp.pkg_lote_entrada__set_v_cancelando_impressao", 1},
    {"terva_pcp.pkg_lote_entrada__set_v_motivo_nao_impressao", 1},
    {"terva_pcp.pkg_lote_entrada__set_v_setando_expedido_cancelado", 1},
    {"terva_pcp.pkg_lote_entrada__get_v_cancelando_impressao", 0},
    {"terva_pcp.pkg_lote_entrada__get_v_motivo_nao_impressao", 0},
    {"terva_pcp.pkg_lote_entrada__get_v_setando_expedido_cancelado", 0},
    {"terva_pcp.pkg_pallet__desmontar_pallet", 2},
    {"terva_pcp.pkg_parametro_balanca_item__setar_porta_serial_balanca", 2},
    {"terva_pcp.pkg_quarteio__estornar_quarteio_automatico", 2},
    {"terva_pcp.pkg_quarteio__gerar_quarteio_automatico", 4},
    {"terva_pcp.pkg_regra_quarteio_automatico__produto_quarteio_automatico", 1},
    {"terva_pec.desclassifica_destino_abate", 2},
    {"terva_pec.pkg_pesagem_desossa__inserir_registro_capote", 1},
    {"terva_ven.peso_bruto_produto", 3},
    {"terva_ven.pkg_item_pedido_lote__atualiza_item_pedido", 1},
    {"terva_ven.pkg_item_recepcao_produto__gera_numero_caixa", 1},
    {"terva_ven.pkg_layout_exp__setar_data_utilizacao", 1},
};

// Each entry carries its schema, because nextval would otherwise search the connection's
// search_path. The names are pasted into the SQL between single quotes, so an entry must be a
// plain name without a quote of its own. The check runs from this list towards the database: a
// sequence that is not listed here goes unnoticed.
const char* const kSequencias[] = {
    "terva_pcp.sq_arquivos_grf_impressao", "terva_pcp.sq_controle_parada_producao", "terva_pcp.sq_lote_entrada",
    "terva_pcp.sq_lote_entrada_lote_abate", "terva_pcp.sq_numero_caixa",          "terva_pcp.sq_producao_automatica",
    "terva_pcp.sq_quarteio",                "terva_pcp.sq_tag_rfid",               "terva_pec.sq_entrada_desossa_retorno",
    "terva_pec.sq_pesagem_desossa",         "terva_pec.sq_pesagem_desossa_log",    "terva_pec.sq_pesagem_desossa_saida_auto",
    "terva_ven.sq_conta_corrente_produto",  "terva_ven.sq_item_recepcao_produto",
};

// The tests can share one copy and one connection because they read the catalogue or advance
// sequences and change no table rows. None relies on another having run, so they may run in any
// order or singly. A new test that writes rows or leaves a transaction open would end that
// independence.
class ObjetosBanco : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The order is fixed: the connection is asked of
  // the copy, so the copy must exist first. The members are static because GoogleTest calls this
  // without a fixture object, and each test then gets a fresh object that sees the same two
  // values.
  static void SetUpTestSuite() {
    banco = new TTestDatabase;
    // The login matters to the results. PostgreSQL's information_schema shows a user only those
    // tables and columns on which that user has some right, so a column that exists but is not
    // granted to this login is reported as missing. The connection name must stay the same as the
    // one given to removeDatabase below.
    db = banco->Conecta(QStringLiteral("objetos"));
  }
  // Undoes the setup in reverse: the session is closed, the handle released and the name removed
  // from Qt's list before the copy is deleted. Deleting the copy first would leave this suite's
  // own session open on it while its destructor runs.
  static void TearDownTestSuite() {
    db.close();
    // Assigning an empty QSqlDatabase drops the reference held by the static member. While that
    // reference lives, removeDatabase warns that the connection is still in use, and close() alone
    // does not release it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("objetos"));
    delete banco;
    // Leaves no dangling pointer behind should the suite be set up again in the same process, as
    // happens when GoogleTest repeats its tests.
    banco = nullptr;
  }
  // Data types of every column of the host's schemas, by "schema.table.column".
  static QHash<QString, QString> TiposColunas() {
    // The key is the three names joined by dots, for example terva_pcp.pallet.id_pallet, and the
    // value is the type as information_schema spells it. The same column name in two tables
    // therefore gives two entries, which matters because data_abate is a flag in one table and a
    // date in others.
    QHash<QString, QString> tipos;
    QSqlQuery q(db);
    // The pattern takes in terva itself and the schemas whose names go on from it, such as
    // terva_pcp and terva_ven, but not public. EXPECT is used since an ASSERT cannot stand in a
    // function that returns a value. After a failed query the hash is simply empty, and the caller
    // then reports its columns as missing, so the first error is the one to read.
    EXPECT_TRUE(q.exec(QStringLiteral("select table_schema || '.' || table_name || '.' || column_name, data_type"
                                      " from information_schema.columns where table_schema like 'terva%'")))
        << q.lastError().text().toStdString();
    while (q.next()) tipos.insert(q.value(0).toString(), q.value(1).toString());
    return tipos;
  }
  // Answers whether a query finds at least one row for a name. The query must hold the placeholder
  // :nome and compare it with the schema and object name joined by a dot. A failed query also
  // gives false, but it records its own failure with the server's message, which tells it apart
  // from an object that is absent.
  static bool Existe(const QString& sql, const QString& nome) {
    QSqlQuery q(db);
    q.prepare(sql);
    // Binding passes the name as a value, so the same helper serves both the lookup of relations
    // and the lookup of functions without building SQL from the name.
    q.bindValue(QStringLiteral(":nome"), nome);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    // One row is enough. A function with several argument lists gives several rows in pg_proc and
    // still counts simply as existing.
    return q.next();
  }
  static TTestDatabase* banco;
  static QSqlDatabase db;
};
TTestDatabase* ObjetosBanco::banco = nullptr;
// Starts as an invalid handle without a connection. It becomes usable only in SetUpTestSuite, so
// the helpers that build a QSqlQuery on it must not be called earlier, for instance while another
// static object is being initialised.
QSqlDatabase ObjetosBanco::db;

// The kind of type a column must have for the way the module uses it: keys
// and flags are numbers, dates are timestamps, box numbers and label codes are
// text (they keep their leading zeros); anything else must merely exist.
QString TipoEsperado(const QString& objeto, const QString& coluna) {
  // Flags whose names look like dates.
  if (coluna == QLatin1String("data_abate_mercado_destino") ||
      (objeto == QLatin1String("terva_pec.destino_abate") && coluna == QLatin1String("data_abate")))
    return QStringLiteral("numero");
  // These are whole names, not prefixes. usuario must be text, while usuario_criacao is not in the
  // list and needs only to exist; in the same way layout_etiqueta_300dpi is checked as text and
  // plain layout_etiqueta is not. The list is static so that it is built once and not again for
  // each column.
  static const QStringList textos = {QStringLiteral("numero_caixa"), QStringLiteral("etiqueta_rastreabilidade"),
                                     QStringLiteral("estacao"), QStringLiteral("nome_terminal"), QStringLiteral("rfid"),
                                     QStringLiteral("usuario"), QStringLiteral("username"), QStringLiteral("sql"),
                                     QStringLiteral("layout_etiqueta_300dpi"), QStringLiteral("layout_etiqueta_600dpi")};
  // The comparison is case-sensitive, so the column must come in lower case, as the caller passes
  // it.
  if (textos.contains(coluna)) return QStringLiteral("texto");
  // The prefixes are exact to the underscore. id_familia is a key and must be a number, but
  // identificacao does not start with id_ and is left free. peso has no underscore, so it covers
  // peso itself as well as peso_recipiente, whereas tara_ covers tara_total and not the column
  // called tara. sequencial_produto is compared whole, so sequencial_produto_filho falls through.
  if (coluna.startsWith(QLatin1String("id_")) || coluna == QLatin1String("sequencial_produto") ||
      coluna == QLatin1String("codigo_empresa") || coluna.startsWith(QLatin1String("peso")) ||
      coluna.startsWith(QLatin1String("tara_")) || coluna.startsWith(QLatin1String("utiliza_")))
    return QStringLiteral("numero");
  // Comes after the two flags at the top, which start with data_ as well and would otherwise be
  // wanted as dates. So terva_pcp.ordem_producao.data_abate gives data, and
  // terva_pec.destino_abate.data_abate gives numero. A column named just data has no underscore
  // and is not held to a date type.
  if (coluna.startsWith(QLatin1String("data_"))) return QStringLiteral("data");
  // The empty string means that no kind is wanted, which TipoServe reads as "any type will do, if
  // the column exists". A new rule must return one of the three words that TipoServe knows,
  // because an unknown word would be accepted like the empty one.
  return {};
}

// Compares a wanted kind with the type name found in the catalogue. An empty tipo stands for a
// column that was not found, and it fails in each branch: it equals none of the listed names, does
// not start with timestamp, and is caught by the last line when no kind is wanted.
bool TipoServe(const QString& esperado, const QString& tipo) {
  // The names are those of information_schema, which writes character varying in full and never
  // varchar. A fixed-length character column is refused, as PostgreSQL pads its values with
  // blanks.
  if (esperado == QLatin1String("texto")) return tipo == QLatin1String("character varying") || tipo == QLatin1String("text");
  // Only exact or whole-number types pass. A column of type real, double precision or smallint
  // would be reported, even though it also holds numbers.
  if (esperado == QLatin1String("numero"))
    return tipo == QLatin1String("numeric") || tipo == QLatin1String("integer") || tipo == QLatin1String("bigint");
  // The prefix test is needed because the catalogue writes timestamp without time zone or
  // timestamp with time zone, and both are accepted. A plain date passes too.
  if (esperado == QLatin1String("data")) return tipo.startsWith(QLatin1String("timestamp")) || tipo == QLatin1String("date");
  return !tipo.isEmpty();
}

// Goes through the whole list even after a failure, because the checks in the loop are EXPECTs;
// one run therefore names each object and column that is missing or has the wrong type. An object
// that does not exist at all is reported once by itself and once more for each of its columns.
TEST_F(ObjetosBanco, EveryNamedObjectAndColumnExistsWithAUsableType) {
  // Read once before the loop, so that the hundreds of column checks are hash lookups and not a
  // query each.
  const QHash<QString, QString> tipos = TiposColunas();
  int colunas = 0;
  for (const TObjetoColunas& o : kObjetos) {
    const QString objeto = QString::fromLatin1(o.objeto);
    // information_schema.tables lists views as well as tables, so the list need not say which of
    // the two an entry is.
    const bool relacao = Existe(QStringLiteral("select 1 from information_schema.tables"
                                               " where table_schema || '.' || table_name = :nome"),
                                objeto);
    // An entry may name a function instead of a relation: terva_ven.peso_bruto_produto, for one,
    // is also in the list of routines. Such an entry has an empty column string. The cast to
    // regnamespace turns the schema's number into its name, so that the joined text has the same
    // form as the entry.
    const bool funcao = Existe(QStringLiteral("select 1 from pg_proc where pronamespace::regnamespace::text || '.' || proname = :nome"),
                               objeto);
    EXPECT_TRUE(relacao || funcao) << o.objeto;
    // SkipEmptyParts makes an empty column string give no names at all. Without it, the split
    // would give one empty name, which would be looked up as the object's name with a dot at the
    // end and reported as missing. Where a list goes over several literals, the compiler joins
    // them as they stand, so each but the last must end in a blank, or two columns would melt into
    // one unknown name.
    for (const QString& coluna : QString::fromLatin1(o.colunas).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      // PostgreSQL stores unquoted names in lower case, so the column is lowered before the
      // lookup. The object's name is used as written and must already be in lower case in the
      // list. For an unknown key, value() returns an empty string, which is how a missing column
      // reaches TipoServe.
      const QString tipo = tipos.value(objeto + QLatin1Char('.') + coluna.toLower());
      const QString esperado = TipoEsperado(objeto, coluna.toLower());
      // The message tells the two failures apart. A missing column prints the word missing; a
      // column of the wrong type prints the type found, followed by the wanted kind when its name
      // calls for one. For a key stored as text this would read "text, wanted numero".
      EXPECT_TRUE(TipoServe(esperado, tipo))
          << o.objeto << "." << coluna.toStdString() << ": " << (tipo.isEmpty() ? "missing" : tipo.toStdString())
          << (esperado.isEmpty() ? "" : ", wanted " + esperado.toStdString());
      // Counts the columns looked at, including those that failed, so it measures the list and not
      // the database.
      ++colunas;
    }
  }
  // A guard against a list that has lost its content: with few or no entries the loop would pass
  // without checking much. At least 701 columns must have been looked at, so anyone who shortens
  // the list on purpose has to lower this number as well.
  EXPECT_GT(colunas, 700);
}

// Calls nextval on the connection's own login, which tests existence and the right to use the
// sequence in one step; a look into the catalogue would show only the first. Each call uses up a
// value for good, which is harmless to the other tests, as none depends on a sequence's position.
TEST_F(ObjetosBanco, EverySequenceGivesValuesToTheApplicationUser) {
  for (const char* sequencia : kSequencias) {
    QSqlQuery q(db);
    // next() is tried only if exec succeeded, and it requires that a row with the value really
    // came back. A refusal does not end the loop: the failure is recorded with the sequence's name
    // and the server's message, and the following sequences are still tried.
    EXPECT_TRUE(q.exec(QStringLiteral("select nextval('%1')").arg(QLatin1String(sequencia))) && q.next())
        << sequencia << ": " << q.lastError().text().toStdString();
  }
}

// Checks a routine's name and argument count only. Argument types, argument order and the result
// type are not compared, so a routine changed in one of these still passes here. Each pair is
// looked up separately: pkg_lote_entrada__incluir_conta_corrente is listed with 15 and with 19
// arguments, and both forms must exist.
TEST_F(ObjetosBanco, EveryRoutineExistsWithTheArgumentCountOfItsCalls) {
  for (const auto& [rotina, argumentos] : kRotinas) {
    QSqlQuery q(db);
    // pronargs counts the declared input arguments, including those with a default value, and
    // leaves out pure output ones. A routine declared with three arguments, one of them optional,
    // is therefore found under 3 and not under 2, even if a call with two would work.
    q.prepare(QStringLiteral("select 1 from pg_proc where pronamespace::regnamespace::text || '.' || proname = :nome"
                             " and pronargs = :args"));
    q.bindValue(QStringLiteral(":nome"), QString::fromLatin1(rotina));
    q.bindValue(QStringLiteral(":args"), argumentos);
    // A failed query here is a fault of the lookup itself and would repeat for each routine, so
    // the test stops at once. A routine that is merely absent gives no row and is recorded below
    // without ending the loop.
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    EXPECT_TRUE(q.next()) << rotina << " with " << argumentos << " arguments";
  }
}

}  // namespace
