-- Voiding or deleting a document that brought cash into a register.
--
-- With "VALIDAR EFECTIVO EN CAJA" = "SI" a register's cash never falls below zero: the
-- disbursements check it when they take cash out (019). Taking back the cash of a receipt (or of
-- any document that brought cash in) after it was paid out would leave the register below zero
-- just the same, so the void is refused, with the register held (BLOQUEE_CAJA) as a disbursement
-- holds it: a void and a disbursement of one register are checked one after the other. The
-- register's cash is checked at the end of the document's day and after its last movement.

SET TERM ^ ;

ALTER PROCEDURE CAJA_ANULE_DOCUMENTO (TIPO INTEGER, ID INTEGER)
AS
DECLARE VARIABLE NUMERO VARCHAR(20);
DECLARE VARIABLE CAJA INTEGER;
DECLARE VARIABLE FECHA DATE;
DECLARE VARIABLE ULTIMA DATE;
DECLARE VARIABLE NETO DECIMAL(18,2);
DECLARE VARIABLE EFECTIVO DECIMAL(18,2);
DECLARE VARIABLE SALDO DECIMAL(18,2);
DECLARE VARIABLE VALIDAR SMALLINT;
BEGIN
  SELECT FIRST 1 DPCA_NUMERO FROM DOCUMENTOS_PAGO_CAJA
   WHERE DPCA_TIPOENT = :TIPO AND DPCA_IDENT = :ID AND DPCA_TIPOSAL <> 0
    INTO :NUMERO;
  IF (NUMERO IS NOT NULL) THEN
    EXCEPTION E_POSICION_CAJA 'El documento ' || NUMERO || ' ya salió de la caja con otro documento; ' ||
      'anule primero ese documento.';
  -- The opening balance is replaced, not voided: it is not checked.
  VALIDAR = IIF(TIPO <> 0 AND EXISTS (
                  SELECT 1 FROM CONFIGURACION
                   WHERE CONF_MODULO = 'CAJA' AND CONF_CATEGORIA = 'EGRESOS'
                     AND CONF_PROPIEDAD = 'VALIDAR EFECTIVO EN CAJA' AND CONF_VALOR = 'SI'),
                1, 0);
  IF (VALIDAR = 1) THEN
    FOR SELECT CAJA_ID FROM MOVIMIENTO_CAJA
         WHERE TIDO_COD = :TIPO AND MOCA_DOCID = :ID
         GROUP BY CAJA_ID HAVING SUM(MOCA_EFECTIVO) > 0
         ORDER BY CAJA_ID
          INTO :CAJA DO
      EXECUTE PROCEDURE BLOQUEE_CAJA (:CAJA);
  DELETE FROM DOCUMENTOS_PAGO_CAJA WHERE DPCA_TIPOENT = :TIPO AND DPCA_IDENT = :ID;
  UPDATE DOCUMENTOS_PAGO_CAJA SET DPCA_TIPOSAL = 0, DPCA_IDSAL = 0
   WHERE DPCA_TIPOSAL = :TIPO AND DPCA_IDSAL = :ID;
  FOR SELECT CAJA_ID, MOCA_FECHA, MOCA_DEBITO - MOCA_CREDITO, MOCA_EFECTIVO
        FROM MOVIMIENTO_CAJA WHERE TIDO_COD = :TIPO AND MOCA_DOCID = :ID
        INTO :CAJA, :FECHA, :NETO, :EFECTIVO DO
    EXECUTE PROCEDURE CAJA_ACUMULE (:CAJA, :FECHA, -:NETO, -:EFECTIVO);
  IF (VALIDAR = 1) THEN
    FOR SELECT CAJA_ID, MIN(MOCA_FECHA) FROM MOVIMIENTO_CAJA
         WHERE TIDO_COD = :TIPO AND MOCA_DOCID = :ID
         GROUP BY CAJA_ID HAVING SUM(MOCA_EFECTIVO) > 0
          INTO :CAJA, :FECHA DO
    BEGIN
      SELECT MAX(MOCA_FECHA) FROM MOVIMIENTO_CAJA WHERE CAJA_ID = :CAJA INTO :ULTIMA;
      SELECT SALDO FROM SALDO_EN_EFECTIVO (:CAJA, :FECHA + 1) INTO :SALDO;
      IF (ULTIMA > FECHA) THEN
        SELECT MINVALUE(:SALDO, SALDO) FROM SALDO_EN_EFECTIVO (:CAJA, :ULTIMA + 1) INTO :SALDO;
      IF (SALDO < 0) THEN
        EXCEPTION E_POSICION_CAJA 'No se puede anular el documento: el efectivo que entró con él ' ||
          'ya salió de la caja ' ||
          COALESCE((SELECT TRIM(CAJA_NOMBRE) FROM CAJAS WHERE CAJA_ID = :CAJA), CAJA) ||
          ', que quedaría con ' || SALDO || '.';
    END
  DELETE FROM MOVIMIENTO_CAJA WHERE TIDO_COD = :TIPO AND MOCA_DOCID = :ID;
END^

SET TERM ; ^
