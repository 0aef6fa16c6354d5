-- Oracle built-ins that label layouts stored in the database rely on.
--
-- TO_CHAR(number, format, 'NLS_NUMERIC_CHARACTERS=''dg''') formats with the
-- decimal character d and the group character g of the third argument (the
-- layout text builder asks for ',.' : 1.234,50). The D and G elements of the
-- format take them; a format written with literal '.' and ',' keeps them, as in
-- Oracle. In the public schema so that an unqualified TO_CHAR of a layout query
-- finds it; PostgreSQL's own two-argument TO_CHAR is untouched.
CREATE FUNCTION public.to_char(p_valor numeric, p_formato text, p_nls text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  v_caracteres text := (regexp_match(coalesce(p_nls, ''), 'NLS_NUMERIC_CHARACTERS\s*=\s*''(..)''', 'i'))[1];
  v_texto text;
BEGIN
  IF p_valor IS NULL THEN
    RETURN NULL;
  END IF;
  -- D and G of PostgreSQL follow lc_numeric; the "C" rules give '.' and ','.
  v_texto := to_char(p_valor, regexp_replace(p_formato, '[Dd]', '.', 'g'));
  IF v_caracteres IS NULL OR p_formato !~ '[DdGg]' THEN
    RETURN v_texto;
  END IF;
  RETURN translate(v_texto, '.,', v_caracteres);
END
$$;
CREATE FUNCTION public.to_char(p_valor double precision, p_formato text, p_nls text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT public.to_char(p_valor::numeric, p_formato, p_nls) $$;
CREATE FUNCTION public.to_char(p_valor integer, p_formato text, p_nls text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT public.to_char(p_valor::numeric, p_formato, p_nls) $$;
CREATE FUNCTION public.to_char(p_valor bigint, p_formato text, p_nls text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT public.to_char(p_valor::numeric, p_formato, p_nls) $$;
