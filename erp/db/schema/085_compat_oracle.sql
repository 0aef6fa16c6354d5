-- Oracle built-ins that label layouts stored in the database rely on.
--
-- TO_CHAR(number, format, 'NLS_NUMERIC_CHARACTERS=''dg''') formats with the
-- decimal character d and the group character g of the third argument (the
-- layout text builder asks for ',.' : 1.234,50). The D and G elements of the
-- format take them; a format written with literal '.' and ',' keeps them, as in
-- Oracle. In the public schema so that an unqualified TO_CHAR of a layout query
-- finds it; PostgreSQL's own two-argument TO_CHAR is untouched.
--
-- One SQL expression, so that the planner inlines it and, the format and the
-- NLS text of a layout being constants, folds the Oracle-to-PostgreSQL format
-- and the separator pair once, when it plans the query: a value then costs
-- the built-in to_char and a translate, never an interpreted call. STABLE, as
-- the built-in to_char it calls: the planner never inlines a body less stable
-- than the function's own mark.
CREATE FUNCTION public.to_char(p_valor numeric, p_formato text, p_nls text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$
  -- D and G of PostgreSQL follow the session's lc_numeric (a server, role or
  -- session may run with a Brazilian one): they become the literal '.' and
  -- ',' first (G not as the S of SG), so the text never depends on it.
  SELECT pg_catalog.translate(
           pg_catalog.to_char(p_valor, pg_catalog.regexp_replace(
                                         pg_catalog.regexp_replace(p_formato, '[Dd]', '.', 'g'),
                                         '(?<![Ss])[Gg]', ',', 'g')), '.,',
           CASE WHEN p_formato ~ '[DdGg]'
                THEN coalesce((pg_catalog.regexp_match(coalesce(p_nls, ''),
                                                       'NLS_NUMERIC_CHARACTERS\s*=\s*''(..)''', 'i'))[1], '.,')
                ELSE '.,' END)
$$;
CREATE FUNCTION public.to_char(p_valor double precision, p_formato text, p_nls text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT public.to_char(p_valor::numeric, p_formato, p_nls) $$;
CREATE FUNCTION public.to_char(p_valor integer, p_formato text, p_nls text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT public.to_char(p_valor::numeric, p_formato, p_nls) $$;
CREATE FUNCTION public.to_char(p_valor bigint, p_formato text, p_nls text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT public.to_char(p_valor::numeric, p_formato, p_nls) $$;
