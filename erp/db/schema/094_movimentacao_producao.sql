-- How a product moves through the production is a letter ('M': without
-- labels), as the label reading compares it; the column held a digit, so a
-- product moved without labels could not be told apart.
ALTER TABLE terva_ven.produto ALTER COLUMN movimentacao_producao TYPE varchar(1) USING movimentacao_producao::varchar;
