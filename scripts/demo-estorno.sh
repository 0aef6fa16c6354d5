#!/usr/bin/env bash
# The demo station taking weighings back: two pieces of order 1 read from
# their box labels (00000201, 00000202) are added to the demo plant as the
# recorder leaves them (box consumed), then the station opens, F10 undoes the
# last one and Alt+F10 reverses 00000202 typed in the dialog. Both boxes are
# live again afterwards. Arguments replace the steps (see terva-host --help).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
bash "$here/db.sh" demo
set -a; source "$DEBONING_PGDIR/env"; set +a
PGUSER="$DEBONING_DB_USER" PGPASSWORD="$DEBONING_DB_PASSWORD" psql -q -v ON_ERROR_STOP=1 -d "$DEBONING_DEMO_DB" <<'SQL'
INSERT INTO terva_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, numero, sequencial_produto, peso,
  data_movimento, forma_entrada, usuario, nome_terminal, id_parametro_lote, etiqueta_rastreabilidade, id_lote_entrada)
SELECT nextval('terva_pec.sq_pesagem_desossa'), 1,
       (SELECT coalesce(max(numero), 0) FROM terva_pec.pesagem_desossa WHERE id_ordem_producao = 1) + row_number() OVER (ORDER BY l.id_lote_entrada DESC),
       l.sequencial_produto, l.peso, localtimestamp, 'L', 'TERVA', 'DEMO-DESOSSA', 1, l.numero_caixa, l.id_lote_entrada
  FROM terva_pcp.lote_entrada l
 WHERE l.id_lote_entrada IN (221, 222) AND coalesce(l.cancelado, 0) = 0;
UPDATE terva_pcp.lote_entrada SET cancelado = 1, data_cancelamento = current_date, usuario_cancelamento = 'TERVA'
 WHERE id_lote_entrada IN (221, 222)
   AND EXISTS (SELECT 1 FROM terva_pec.pesagem_desossa d WHERE d.id_lote_entrada = lote_entrada.id_lote_entrada);
SQL
steps="click:btnIniciar;wait:5000;key:F10;wait:3000;key:Return;wait:4000;key:Alt+F10;wait:2500"
steps+=";type:edtEtiqueta=00000202;wait:4000;key:F5;wait:5000;dump;close"
if [ $# -eq 0 ]; then set -- --auto "$steps"; fi
exec bash "$here/demo.sh" "$@"
