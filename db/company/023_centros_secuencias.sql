/*
  Company database (talmera.fdb): the cost-centre check takes codes of any
  length a user can type, as the account check does, so that a project or
  centre code longer than its column answers "not found" instead of failing
  when the value is passed in.

  Generators are used only by the procedures and triggers that hand out ids
  and numbers: the user role holds no right on them (a plain SQL client could
  otherwise wind one back with GEN_ID(..., -n) and have ids handed out twice).
  The item numbers of the print format lines come from a procedure of their
  own for that reason. The grants themselves are made by caja-admin after
  every script.
*/

SET TERM ^ ;

ALTER PROCEDURE EXISTE_CENTRO (PROYECTO VARCHAR(8191), CENTRO VARCHAR(8191))
RETURNS (OK VARCHAR(1))
AS
BEGIN
  OK = 'N';
  IF (EXISTS (SELECT 1 FROM CENTROS WHERE PROY_COD = :PROYECTO AND CENT_COD = :CENTRO)) THEN
    OK = 'S';
  SUSPEND;
END^

-- The next item number of a print format line (never handed out twice).
CREATE PROCEDURE SIGUIENTE_ITEM_FORMATO
RETURNS (ITEM INTEGER)
AS
BEGIN
  ITEM = NEXT VALUE FOR GEN_FORMATO_ITEM;
  SUSPEND;
END^

SET TERM ; ^
