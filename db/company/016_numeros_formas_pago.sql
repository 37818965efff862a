/*
  Company database (talmera.fdb): the automatic numbers of the payment lines
  of a cash receipt (bank prefix from the configuration, account '9999'). A
  generator hands them out, so two cashiers never get the same number; a
  number already stored above it (typed by hand, or from before the
  generator) pushes it past that number first.
*/

CREATE SEQUENCE GEN_NUMERO_FORMA_PAGO;

SET TERM ^ ;

-- The next automatic payment number for bank BANCO, six digits.
CREATE PROCEDURE NUMERO_FORMA_PAGO (BANCO VARCHAR(2))
RETURNS (NUMERO VARCHAR(20))
AS
DECLARE VARIABLE SIGUIENTE BIGINT;
DECLARE VARIABLE GUARDADO BIGINT;
BEGIN
  SIGUIENTE = GEN_ID(GEN_NUMERO_FORMA_PAGO, 1);
  SELECT MAX(CASE WHEN RCPA_NUMERO SIMILAR TO '[0-9]{1,18}'
                  THEN CAST(RCPA_NUMERO AS BIGINT) END)
    FROM RECIBOS_CAJA_PAGO WHERE RCPA_BANCO = :BANCO AND RCPA_CUENTA = '9999'
    INTO :GUARDADO;
  IF (GUARDADO IS NOT NULL AND SIGUIENTE <= GUARDADO) THEN
    SIGUIENTE = GEN_ID(GEN_NUMERO_FORMA_PAGO, GUARDADO - SIGUIENTE + 1);
  NUMERO = LPAD(CAST(SIGUIENTE AS VARCHAR(18)), 6, '0');
  SUSPEND;
END^

SET TERM ; ^
