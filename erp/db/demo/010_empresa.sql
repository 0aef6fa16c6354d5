-- The demo plant's company and system configuration. GERAR_ESTOQUE_ABATE 'X':
-- carcass quarters become stock at slaughter, so products with automatic
-- quartering create their quarter boxes when weighed.
INSERT INTO terva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, sif)
VALUES (1, 'Frigorífico Demonstração Ltda', 'Frigodemo', '1234');
INSERT INTO terva.config_terva (gerar_estoque_abate, imprimir_etq_quarteio, utiliza_rendimento, versao_controle_estoque)
VALUES ('X', 0, 0, 2);
