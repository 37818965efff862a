/*
  Company database (talmera.fdb), cash position under concurrent saves.

  A payment document (cheque, transfer, voucher) is held at most once by a
  register: the unique key UX_DPCA_EN_CAJA over register, form, bank, account
  and number of the documents still held decides, also between two saves at
  the same moment (the second one waits for the first and is refused once it
  commits). A document that left the register does not count, so the same
  cheque may come back later.

  "VALIDAR EFECTIVO EN CAJA": the cash a disbursement takes out is checked
  with the register's row of BLOQUEO_CAJA locked, one row per register that
  always exists. Two disbursements of one register are checked one after the
  other, each seeing what the other took out; a save that cannot get the row
  within its lock time-out fails instead of skipping the check.
*/

CREATE TABLE BLOQUEO_CAJA (
  CAJA_ID INTEGER NOT NULL,
  CONSTRAINT PK_BLOQUEO_CAJA PRIMARY KEY (CAJA_ID),
  CONSTRAINT FK_BLOQUEO_CAJA FOREIGN KEY (CAJA_ID) REFERENCES CAJAS (CAJA_ID) ON DELETE CASCADE
);

SET TERM ^ ;

CREATE TRIGGER CAJAS_AI_BLOQUEO FOR CAJAS
ACTIVE AFTER INSERT POSITION 10
AS
BEGIN
  INSERT INTO BLOQUEO_CAJA (CAJA_ID) VALUES (NEW.CAJA_ID);
END^

/* Holds register CAJA until the transaction ends, waiting for another save that holds it; when
   that one commits the row is taken again. A lock time-out is not caught. */
CREATE PROCEDURE BLOQUEE_CAJA (CAJA INTEGER)
AS
DECLARE VARIABLE ID INTEGER;
DECLARE VARIABLE INTENTOS INTEGER = 0;
DECLARE VARIABLE HECHO SMALLINT = 0;
BEGIN
  WHILE (HECHO = 0) DO
  BEGIN
    BEGIN
      ID = NULL;
      SELECT CAJA_ID FROM BLOQUEO_CAJA WHERE CAJA_ID = :CAJA WITH LOCK INTO :ID;
      IF (ID IS NULL) THEN
        INSERT INTO BLOQUEO_CAJA (CAJA_ID) VALUES (:CAJA);
      HECHO = 1;
      WHEN GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE UNIQUE_KEY_VIOLATION,
           GDSCODE NO_DUP DO
      BEGIN
        INTENTOS = INTENTOS + 1;
        IF (INTENTOS > 20) THEN
          EXCEPTION;
      END
    END
  END
END^

ALTER PROCEDURE CAJA_ENTRE_DOCUMENTO (TIPO INTEGER, ID INTEGER, CAJA INTEGER, FORMA INTEGER,
                                      BANCO VARCHAR(2), CUENTA VARCHAR(20),
                                      NUMERO VARCHAR(20), FECHA DATE, MONTO DECIMAL(15,2))
AS
DECLARE VARIABLE MENSAJE VARCHAR(300);
BEGIN
  IF (FORMA = 1) THEN
  BEGIN
    EXECUTE PROCEDURE CAJA_ENTRE_EFECTIVO (:TIPO, :ID, :CAJA, :MONTO);
    EXIT;
  END
  MENSAJE = 'El documento de pago ' || COALESCE(NUMERO, '') || ' del banco ' ||
    COALESCE(BANCO, '') || ', cuenta ' || COALESCE(CUENTA, '') || ', ya está en la caja ' ||
    COALESCE((SELECT CAJA_NOMBRE FROM CAJAS WHERE CAJA_ID = :CAJA), CAJA) || '.';
  IF (EXISTS (SELECT 1 FROM DOCUMENTOS_PAGO_CAJA
               WHERE CAJA_ID = :CAJA AND DPCA_TIPOSAL = 0 AND DPCA_NUMERO = :NUMERO
                 AND FOPA_ID = :FORMA AND DPCA_BANCO = :BANCO AND DPCA_CUENTA = :CUENTA)) THEN
    EXCEPTION E_POSICION_CAJA MENSAJE;
  BEGIN
    INSERT INTO DOCUMENTOS_PAGO_CAJA (DPCA_ID, FOPA_ID, CAJA_ID, DPCA_BANCO, DPCA_CUENTA,
                                      DPCA_NUMERO, DPCA_FECHA, DPCA_MONTO, DPCA_TIPOENT,
                                      DPCA_IDENT)
      VALUES (GEN_ID(GEN_DOCUMENTOS_PAGO_CAJA_ID, 1), :FORMA, :CAJA, :BANCO, :CUENTA, :NUMERO,
              :FECHA, :MONTO, :TIPO, :ID);
    -- Another save put the same document in the register at the same moment.
    WHEN GDSCODE UNIQUE_KEY_VIOLATION, GDSCODE NO_DUP DO
      EXCEPTION E_POSICION_CAJA MENSAJE;
  END
  EXECUTE PROCEDURE CAJA_MUEVA (:TIPO, :ID, :CAJA, :MONTO, 0, 0);
END^

/* A cash line takes its money out of its register: cash, or a payment
   document the register still holds. With "VALIDAR EFECTIVO EN CAJA" the
   register's cash at the end of the day may not fall below zero, checked with
   the register held (BLOQUEE_CAJA) so that concurrent disbursements see each
   other. */
ALTER TRIGGER EGRESOS_CAJA_AIU
AS
DECLARE VARIABLE VIGENTE SMALLINT;
DECLARE VARIABLE FECHA DATE;
DECLARE VARIABLE PREFIJO VARCHAR(4);
DECLARE VARIABLE NUMERO VARCHAR(6);
DECLARE VARIABLE TERCERO VARCHAR(20);
DECLARE VARIABLE NOMBRE VARCHAR(60);
DECLARE VARIABLE CONCEPTO VARCHAR(60);
DECLARE VARIABLE USUARIO VARCHAR(10);
DECLARE VARIABLE SALDO DECIMAL(15,2);
DECLARE VARIABLE VALIDAR SMALLINT;
BEGIN
  -- Only an unfinished disbursement's lines move, when it gets its id (see EGRESOS_CAJA_BIUD).
  IF (UPDATING AND OLD.EGRE_ID = NEW.EGRE_ID) THEN
    EXIT;
  EXECUTE PROCEDURE EGRESO_VIGENTE (NEW.EGRE_ID)
    RETURNING_VALUES :VIGENTE, :FECHA, :PREFIJO, :NUMERO, :TERCERO, :NOMBRE, :CONCEPTO, :USUARIO;
  IF (VIGENTE = 0) THEN
    EXIT;
  VALIDAR = IIF(NEW.FOPA_ID = 1 AND EXISTS (
                  SELECT 1 FROM CONFIGURACION
                   WHERE CONF_MODULO = 'CAJA' AND CONF_CATEGORIA = 'EGRESOS'
                     AND CONF_PROPIEDAD = 'VALIDAR EFECTIVO EN CAJA' AND CONF_VALOR = 'SI'),
                1, 0);
  IF (VALIDAR = 1) THEN
    EXECUTE PROCEDURE BLOQUEE_CAJA (NEW.CAJA_ID);
  EXECUTE PROCEDURE CAJA_REGISTRE_DOCUMENTO (62, NEW.EGRE_ID, NEW.CAJA_ID, FECHA, PREFIJO,
                                             NUMERO, NOMBRE, CONCEPTO);
  IF (NEW.FOPA_ID = 1) THEN
  BEGIN
    EXECUTE PROCEDURE CAJA_SAQUE_EFECTIVO (62, NEW.EGRE_ID, NEW.CAJA_ID, NEW.EGCA_MONTO);
    IF (VALIDAR = 1) THEN
    BEGIN
      SELECT SALDO FROM SALDO_EN_EFECTIVO (NEW.CAJA_ID, :FECHA + 1) INTO :SALDO;
      IF (SALDO < 0) THEN
        EXCEPTION E_EGRESO 'El saldo de efectivo es insuficiente.';
    END
  END
  ELSE
    EXECUTE PROCEDURE CAJA_SAQUE_DOCUMENTO (62, NEW.EGRE_ID, NEW.CAJA_ID, NEW.FOPA_ID,
                                            NEW.EGCA_BANCO, NEW.EGCA_CUENTA, NEW.EGCA_NUMERO);
END^

SET TERM ; ^

INSERT INTO BLOQUEO_CAJA (CAJA_ID) SELECT CAJA_ID FROM CAJAS;

/* The key is made once the rows are there. A company made before it may hold one document twice
   in a register: the copy that came in first stays held and each later copy is marked as gone
   (DPCA_TIPOSAL -1, DPCA_IDSAL the copy kept), so the upgrade goes on and the register holds the
   document once. */
SET TERM ^ ;

EXECUTE BLOCK
AS
DECLARE VARIABLE ID INTEGER;
DECLARE VARIABLE PRIMERO INTEGER;
BEGIN
  FOR SELECT D.DPCA_ID,
             (SELECT MIN(O.DPCA_ID) FROM DOCUMENTOS_PAGO_CAJA O
               WHERE O.DPCA_TIPOSAL = 0 AND O.CAJA_ID = D.CAJA_ID AND O.FOPA_ID = D.FOPA_ID
                 AND O.DPCA_BANCO = D.DPCA_BANCO AND O.DPCA_CUENTA = D.DPCA_CUENTA
                 AND O.DPCA_NUMERO = D.DPCA_NUMERO)
        FROM DOCUMENTOS_PAGO_CAJA D
       WHERE D.DPCA_TIPOSAL = 0
        INTO :ID, :PRIMERO DO
    IF (ID <> PRIMERO) THEN
      UPDATE DOCUMENTOS_PAGO_CAJA SET DPCA_TIPOSAL = -1, DPCA_IDSAL = :PRIMERO
       WHERE DPCA_ID = :ID;
  EXECUTE STATEMENT
    'CREATE UNIQUE INDEX UX_DPCA_EN_CAJA ON DOCUMENTOS_PAGO_CAJA COMPUTED BY (' ||
    '  IIF(DPCA_TIPOSAL = 0,' ||
    '      CAJA_ID || ''|'' || FOPA_ID || ''|'' || DPCA_BANCO || ''|'' || DPCA_CUENTA || ''|'' ||' ||
    '      DPCA_NUMERO, NULL))';
END^

SET TERM ; ^
