/*
  The account check takes codes of any length a user can type, so that a code
  longer than the chart's 20 digits gets the check's own answer (ERROR 2)
  instead of failing when the value is passed in. Queries on a code too long
  for its column answer "not found" on the client side already.
*/

SET TERM ^ ;

ALTER PROCEDURE VALIDE_CUENTA_C (CUENTA VARCHAR(250))
RETURNS (ERROR INTEGER)
AS
DECLARE VARIABLE LARGO INTEGER;
BEGIN
  LARGO = CHAR_LENGTH(COALESCE(CUENTA, ''));
  IF (LARGO = 0 OR LARGO > 20 OR (LARGO > 2 AND MOD(LARGO, 2) = 1)) THEN
    ERROR = 2;
  ELSE IF (NOT EXISTS (SELECT 1 FROM CUENTAS WHERE CUEN_COD = :CUENTA)) THEN
    ERROR = 1;
  ELSE IF (LARGO < 4) THEN
    ERROR = 3;
  ELSE IF (EXISTS (SELECT 1 FROM CUENTAS
                   WHERE CUEN_COD STARTING WITH :CUENTA AND CUEN_COD <> :CUENTA)) THEN
    ERROR = 4;
  ELSE
    ERROR = 0;
  SUSPEND;
END^

SET TERM ; ^
