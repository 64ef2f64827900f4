-- Text searches on the server as the embedded store makes them (schema version 2).
--
-- The text columns' collation hidroval_nocase is nondeterministic, and the server
-- refuses LIKE under such a collation. A search compares hidroval_fold of both sides
-- under "C" instead:
--   hidroval_fold(Column) COLLATE "C" LIKE hidroval_fold($1) ESCAPE '!'
-- hidroval_fold folds letter case for every alphabet exactly as the embedded store's
-- LIKE does (the simple case folding of Unicode): the text lower-cased by the root
-- locale's rules, then the letters whose folding is not their lower case mapped to it:
-- micro sign, long s, iota subscript, final sigma and the Greek symbol variants, the
-- Cherokee small letters (folded to the capitals), the Cyrillic and Latin historic
-- variants and the Greek prosgegrammeni. Accents are kept, as the embedded store keeps
-- them.

CREATE FUNCTION hidroval_fold(t text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
RETURN translate(lower(t COLLATE hidroval_nocase),
  U&'\00B5\017F\0345\03C2\03D0\03D1\03D5\03D6\03F0\03F1\03F5'
  || U&'\AB70\AB71\AB72\AB73\AB74\AB75\AB76\AB77\AB78\AB79\AB7A\AB7B\AB7C\AB7D\AB7E\AB7F'
  || U&'\AB80\AB81\AB82\AB83\AB84\AB85\AB86\AB87\AB88\AB89\AB8A\AB8B\AB8C\AB8D\AB8E\AB8F'
  || U&'\AB90\AB91\AB92\AB93\AB94\AB95\AB96\AB97\AB98\AB99\AB9A\AB9B\AB9C\AB9D\AB9E\AB9F'
  || U&'\ABA0\ABA1\ABA2\ABA3\ABA4\ABA5\ABA6\ABA7\ABA8\ABA9\ABAA\ABAB\ABAC\ABAD\ABAE\ABAF'
  || U&'\ABB0\ABB1\ABB2\ABB3\ABB4\ABB5\ABB6\ABB7\ABB8\ABB9\ABBA\ABBB\ABBC\ABBD\ABBE\ABBF'
  || U&'\13F8\13F9\13FA\13FB\13FC\13FD'
  || U&'\1C80\1C81\1C82\1C83\1C84\1C85\1C86\1C87\1C88\1E9B\1FBE',
  U&'\03BC\0073\03B9\03C3\03B2\03B8\03C6\03C0\03BA\03C1\03B5'
  || U&'\13A0\13A1\13A2\13A3\13A4\13A5\13A6\13A7\13A8\13A9\13AA\13AB\13AC\13AD\13AE\13AF'
  || U&'\13B0\13B1\13B2\13B3\13B4\13B5\13B6\13B7\13B8\13B9\13BA\13BB\13BC\13BD\13BE\13BF'
  || U&'\13C0\13C1\13C2\13C3\13C4\13C5\13C6\13C7\13C8\13C9\13CA\13CB\13CC\13CD\13CE\13CF'
  || U&'\13D0\13D1\13D2\13D3\13D4\13D5\13D6\13D7\13D8\13D9\13DA\13DB\13DC\13DD\13DE\13DF'
  || U&'\13E0\13E1\13E2\13E3\13E4\13E5\13E6\13E7\13E8\13E9\13EA\13EB\13EC\13ED\13EE\13EF'
  || U&'\13F0\13F1\13F2\13F3\13F4\13F5'
  || U&'\0432\0434\043E\0441\0442\0442\044A\0463\A64B\1E61\03B9');
