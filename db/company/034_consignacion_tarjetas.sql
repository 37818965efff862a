/*
  Company database (talmera.fdb): the card consignment typed in its window
  (type 64), what its save changes in the register, and its printing
  procedure. The consignments a cash receipt derives (CONSIGNE_PAGO, with
  CTJD_TIPOORI naming the receipt) keep moving their vouchers themselves.

  A consignment is one unit: header and lines are written in one transaction,
  and the triggers below do the rest inside it:
    - the consignment enters the movement of its register (what left it, as
      credits, with the bank account credited as the other side);
    - each line takes its card voucher out of the register: the voucher must
      be held there now, with the line's amount. A voucher another save is
      taking out at the same moment is refused with a message, so two
      cashiers never consign the same voucher;
    - the audit trail gets an 'I' row.
  Voiding (COTJ_ANULADO 'N' to 'S') puts the vouchers back in the register,
  deletes the voucher of the ledger (CONSIGNA_TARJETAS_AUD_CONTABLE) and
  writes an 'A' row; deleting a valid one does the same with a 'D' row. The
  lines, register and date of a saved consignment do not change: it is voided
  instead. A consignment with id 0 is an unfinished one: it changes nothing
  until it gets its id.

  A card voucher is held under its payment form, bank, card number and voucher
  number. The payment form's own card (FORMAS_PAGO.FOPA_TARJETA) makes it a
  card voucher; its bank column holds the card code, or whatever the receipt
  typed there, so a voucher is found by its card either way. Card codes have
  three characters: the bank column of the held documents is widened to them.
*/

CREATE EXCEPTION E_CONSIGNA_TARJETAS 'La consignación de tarjetas no se pudo grabar.';

ALTER TABLE DOCUMENTOS_PAGO_CAJA ALTER DPCA_BANCO TYPE VARCHAR(3);

CREATE INDEX IX_CONSIGNA_TARJETAS_FECHA ON CONSIGNA_TARJETAS (COTJ_FECHA);
-- The unfinished consignments of a user (id 0) are found by user.
CREATE INDEX IX_CONSIGNA_TARJETAS_USUARIO ON CONSIGNA_TARJETAS (COTJ_USUARIO);

SET TERM ^ ;

/* Whether consignment ID takes part in the books: saved (id not 0) and not
   voided; with the header's figures its lines need. */
CREATE PROCEDURE CONSIGNACION_TARJETAS_VIGENTE (ID INTEGER)
RETURNS (VIGENTE SMALLINT, FECHA DATE, PREFIJO VARCHAR(4), NUMERO VARCHAR(6), CAJA INTEGER,
         NOMCAJA VARCHAR(60), CUENTA INTEGER, NOMCUENTA VARCHAR(60), CONCEPTO VARCHAR(60),
         USUARIO VARCHAR(10))
AS
DECLARE VARIABLE ANULADO VARCHAR(1);
BEGIN
  VIGENTE = 0;
  SELECT C.COTJ_ANULADO, C.COTJ_FECHA, C.PREF_PRE, C.COTJ_NUMERO, C.CAJA_ID, J.CAJA_NOMBRE,
         C.CUBA_COD, TRIM(B.CUBA_CODCTA || ' ' || COALESCE(B.CUBA_NUMERO, '')), C.COTJ_CONCEPTO,
         C.COTJ_USUARIO
    FROM CONSIGNA_TARJETAS C
    LEFT JOIN CAJAS J ON J.CAJA_ID = C.CAJA_ID
    LEFT JOIN CUENTAS_BANCO B ON B.CUBA_COD = C.CUBA_COD
   WHERE C.COTJ_ID = :ID
    INTO :ANULADO, :FECHA, :PREFIJO, :NUMERO, :CAJA, :NOMCAJA, :CUENTA, :NOMCUENTA, :CONCEPTO,
         :USUARIO;
  IF (ID <> 0 AND ANULADO = 'N') THEN
    VIGENTE = 1;
END^

/* Line ITEM of consignment ID takes its card voucher out of the register: the
   voucher of payment form FORMA, card TARJETA, card number NROTJ and number
   COMPROBANTE, held there now with amount MONTO. */
CREATE PROCEDURE CONSIGNE_VOUCHER (ID INTEGER, ITEM INTEGER, FORMA INTEGER, TARJETA VARCHAR(3),
                                   NROTJ VARCHAR(20), COMPROBANTE VARCHAR(20),
                                   MONTO DECIMAL(15,2))
AS
DECLARE VARIABLE VIGENTE SMALLINT;
DECLARE VARIABLE FECHA DATE;
DECLARE VARIABLE PREFIJO VARCHAR(4);
DECLARE VARIABLE NUMERO VARCHAR(6);
DECLARE VARIABLE CAJA INTEGER;
DECLARE VARIABLE NOMCAJA VARCHAR(60);
DECLARE VARIABLE CUENTA INTEGER;
DECLARE VARIABLE NOMCUENTA VARCHAR(60);
DECLARE VARIABLE CONCEPTO VARCHAR(60);
DECLARE VARIABLE USUARIO VARCHAR(10);
DECLARE VARIABLE DPCA INTEGER;
DECLARE VARIABLE HELD DECIMAL(15,2);
DECLARE VARIABLE VOUCHER VARCHAR(200);
BEGIN
  EXECUTE PROCEDURE CONSIGNACION_TARJETAS_VIGENTE (ID)
    RETURNING_VALUES :VIGENTE, :FECHA, :PREFIJO, :NUMERO, :CAJA, :NOMCAJA, :CUENTA, :NOMCUENTA,
                     :CONCEPTO, :USUARIO;
  IF (VIGENTE = 0) THEN
    EXIT;
  IF (COALESCE(CAJA, 0) = 0 OR COALESCE(CUENTA, 0) = 0) THEN
    EXCEPTION E_CONSIGNA_TARJETAS 'Debe indicar la caja y la cuenta a abonar.';
  EXECUTE PROCEDURE CAJA_REGISTRE_DOCUMENTO (64, ID, CAJA, FECHA, PREFIJO, NUMERO, NOMCUENTA,
                                             CONCEPTO);
  IF (NOT EXISTS (SELECT 1 FROM AUDITORIA WHERE TIDO_COD = 64 AND AUDI_IDDOC = :ID
                                            AND AUDI_OPER = 'I')) THEN
    EXECUTE PROCEDURE AUDITE_DOCUMENTO (64, ID, 'I', USUARIO);
  VOUCHER = 'El comprobante ' || COALESCE(COMPROBANTE, '') || ' de la tarjeta ' ||
    COALESCE(TARJETA, '') || ' número ' || COALESCE(NROTJ, '');
  SELECT FIRST 1 D.DPCA_ID, D.DPCA_MONTO
    FROM DOCUMENTOS_PAGO_CAJA D JOIN FORMAS_PAGO F ON F.FOPA_ID = D.FOPA_ID
   WHERE D.CAJA_ID = :CAJA AND D.DPCA_TIPOSAL = 0 AND D.DPCA_NUMERO = :COMPROBANTE
     AND D.FOPA_ID = :FORMA AND D.DPCA_CUENTA = :NROTJ
     AND (D.DPCA_BANCO = :TARJETA OR F.FOPA_TARJETA = :TARJETA)
   ORDER BY D.DPCA_ID
    INTO :DPCA, :HELD;
  IF (DPCA IS NULL) THEN
    EXCEPTION E_CONSIGNA_TARJETAS VOUCHER || ' no está en la caja ' || COALESCE(NOMCAJA, CAJA) ||
      '.';
  IF (MONTO IS DISTINCT FROM HELD) THEN
    EXCEPTION E_CONSIGNA_TARJETAS 'El monto de la línea ' || ITEM || ' (' || COALESCE(MONTO, 0) ||
      ') no es el del comprobante en la caja (' || COALESCE(HELD, 0) || ').';
  -- Taken out here rather than through CAJA_SAQUE_DOCUMENTO, whose bank is two characters wide.
  BEGIN
    UPDATE DOCUMENTOS_PAGO_CAJA SET DPCA_TIPOSAL = 64, DPCA_IDSAL = :ID
     WHERE DPCA_ID = :DPCA AND DPCA_TIPOSAL = 0;
    -- Another save took the same voucher out of the register at the same moment.
    WHEN GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE LOCK_CONFLICT DO
      EXCEPTION E_CONSIGNA_TARJETAS VOUCHER || ' acaba de salir de la caja ' ||
        COALESCE(NOMCAJA, CAJA) || ' con otro documento: no se puede consignar.';
    WHEN GDSCODE LOCK_TIMEOUT DO
      EXCEPTION E_CONSIGNA_TARJETAS VOUCHER || ' lo está consignando otro usuario; intente de ' ||
        'nuevo.';
  END
  EXECUTE PROCEDURE CAJA_MUEVA (64, ID, CAJA, 0, HELD, 0);
END^

-- Whether consignment ID is one a cash receipt derived (its vouchers move with the receipt).
CREATE PROCEDURE CONSIGNACION_DERIVADA (ID INTEGER)
RETURNS (DERIVADA SMALLINT)
AS
BEGIN
  DERIVADA = IIF(EXISTS (SELECT 1 FROM CONSOLIDADO_FALTANTES
                          WHERE COFA_TIPODES = 64 AND COFA_IDDES = :ID), 1, 0);
END^

CREATE TRIGGER CONSIGNA_TARJETAS_BU FOR CONSIGNA_TARJETAS
ACTIVE BEFORE UPDATE POSITION 0
AS
BEGIN
  IF (OLD.COTJ_ANULADO = 'S' AND NEW.COTJ_ANULADO = 'N') THEN
    EXCEPTION E_CONSIGNA_TARJETAS 'La consignación de tarjetas ' || OLD.PREF_PRE || '-' ||
      OLD.COTJ_NUMERO || ' está anulada y no se puede volver a activar.';
  -- The vouchers already left this register on that day.
  IF (OLD.COTJ_ID <> 0 AND OLD.COTJ_ANULADO = 'N' AND
      (NEW.CAJA_ID IS DISTINCT FROM OLD.CAJA_ID OR NEW.COTJ_FECHA IS DISTINCT FROM OLD.COTJ_FECHA
       OR NEW.CUBA_COD IS DISTINCT FROM OLD.CUBA_COD)) THEN
    EXCEPTION E_CONSIGNA_TARJETAS 'La consignación de tarjetas ' || OLD.PREF_PRE || '-' ||
      OLD.COTJ_NUMERO || ' ya está grabada: su caja, fecha y cuenta no se pueden cambiar; ' ||
      'anule la consignación.';
END^

CREATE TRIGGER CONSIGNA_TARJETAS_AIU_GRABACION FOR CONSIGNA_TARJETAS
ACTIVE AFTER INSERT OR UPDATE POSITION 40
AS
BEGIN
  IF (INSERTING OR OLD.COTJ_ID = 0) THEN
    EXECUTE PROCEDURE ANOTE_GRABACION (64, NEW.COTJ_ID);
END^

/* Voiding puts the vouchers back (the ledger voucher goes with
   CONSIGNA_TARJETAS_AUD_CONTABLE). A derived consignment was undone by its
   receipt already; undoing it again changes nothing. */
CREATE TRIGGER CONSIGNA_TARJETAS_AU FOR CONSIGNA_TARJETAS
ACTIVE AFTER UPDATE POSITION 0
AS
DECLARE VARIABLE DERIVADA SMALLINT;
BEGIN
  IF (NEW.COTJ_ID <> 0 AND OLD.COTJ_ANULADO = 'N' AND NEW.COTJ_ANULADO = 'S') THEN
  BEGIN
    EXECUTE PROCEDURE CAJA_ANULE_DOCUMENTO (64, NEW.COTJ_ID);
    EXECUTE PROCEDURE CONSIGNACION_DERIVADA (NEW.COTJ_ID) RETURNING_VALUES :DERIVADA;
    IF (DERIVADA = 0) THEN
      EXECUTE PROCEDURE AUDITE_DOCUMENTO (64, NEW.COTJ_ID, 'A', NEW.COTJ_USUARIO);
  END
END^

CREATE TRIGGER CONSIGNA_TARJETAS_BD FOR CONSIGNA_TARJETAS
ACTIVE BEFORE DELETE POSITION 0
AS
DECLARE VARIABLE DERIVADA SMALLINT;
BEGIN
  IF (OLD.COTJ_ID = 0) THEN
    EXIT;
  IF (OLD.COTJ_ANULADO = 'N') THEN
    EXECUTE PROCEDURE CAJA_ANULE_DOCUMENTO (64, OLD.COTJ_ID);
  EXECUTE PROCEDURE CONSIGNACION_DERIVADA (OLD.COTJ_ID) RETURNING_VALUES :DERIVADA;
  IF (DERIVADA = 0) THEN
    EXECUTE PROCEDURE AUDITE_DOCUMENTO (64, OLD.COTJ_ID, 'D', CURRENT_USER);
END^

/* A line typed in the window: a voucher of a card form, named in full, with an
   amount above 0, VAT within it and no deduction below 0. It is written only
   while its consignment is being saved (or is an unfinished one): the
   vouchers of a saved consignment have left, and the consignment is voided
   instead. The lines a receipt derives are its own business. */
CREATE TRIGGER CONSIGNA_TARJETAS_DET_BIUD FOR CONSIGNA_TARJETAS_DET
ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
DECLARE VARIABLE ABIERTO SMALLINT;
DECLARE VARIABLE ID INTEGER;
DECLARE VARIABLE NOMBRE VARCHAR(20);
BEGIN
  IF (IIF(DELETING, OLD.CTJD_TIPOORI, NEW.CTJD_TIPOORI) IS NOT NULL) THEN
    EXIT;
  IF (NOT DELETING) THEN
  BEGIN
    IF (NOT EXISTS (SELECT 1 FROM FORMAS_PAGO WHERE FOPA_ID = NEW.FOPA_ID
                                                AND COALESCE(TRIM(FOPA_TARJETA), '') <> '')) THEN
      EXCEPTION E_CONSIGNA_TARJETAS 'La forma de pago de la línea ' || NEW.CTJD_ITEM ||
        ' no es de tarjeta.';
    IF (COALESCE(TRIM(NEW.TARJ_COD), '') = '' OR COALESCE(TRIM(NEW.CTJD_NROTJ), '') = '' OR
        COALESCE(TRIM(NEW.CTJD_COMPROB), '') = '') THEN
      EXCEPTION E_CONSIGNA_TARJETAS 'La tarjeta debe tener código, número y comprobante.';
    IF (COALESCE(NEW.CTJD_BASE, 0) <= 0) THEN
      EXCEPTION E_CONSIGNA_TARJETAS 'El monto del documento de pago no puede ser cero.';
    IF (COALESCE(NEW.CTJD_IVA, 0) < 0 OR COALESCE(NEW.CTJD_IVA, 0) > NEW.CTJD_BASE OR
        COALESCE(NEW.CTJD_COMIMONTO, 0) < 0 OR COALESCE(NEW.CTJD_RTFTEMONTO, 0) < 0 OR
        COALESCE(NEW.CTJD_RTIVAMONTO, 0) < 0 OR COALESCE(NEW.CTJD_RTCAMONTO, 0) < 0) THEN
      EXCEPTION E_CONSIGNA_TARJETAS 'El IVA y las deducciones de la línea ' || NEW.CTJD_ITEM ||
        ' no pueden ser negativos, ni el IVA mayor que el monto.';
  END
  IF (UPDATING AND OLD.COTJ_ID = 0) THEN
    EXIT;
  ID = IIF(INSERTING, NEW.COTJ_ID, OLD.COTJ_ID);
  EXECUTE PROCEDURE DOCUMENTO_ABIERTO (64, ID) RETURNING_VALUES :ABIERTO;
  IF (ABIERTO = 1) THEN
    EXIT;
  -- The lines of a deleted consignment go with it.
  SELECT PREF_PRE || '-' || COTJ_NUMERO FROM CONSIGNA_TARJETAS WHERE COTJ_ID = :ID INTO :NOMBRE;
  IF (NOMBRE IS NOT NULL) THEN
    EXCEPTION E_DOCUMENTO_GRABADO 'Las líneas de la consignación de tarjetas ' || NOMBRE ||
      ' ya están grabadas y no se pueden cambiar; anule la consignación.';
END^

CREATE TRIGGER CONSIGNA_TARJETAS_DET_AIU FOR CONSIGNA_TARJETAS_DET
ACTIVE AFTER INSERT OR UPDATE POSITION 0
AS
BEGIN
  -- Only an unfinished consignment's lines move, when it gets its id.
  IF (NEW.CTJD_TIPOORI IS NOT NULL OR (UPDATING AND OLD.COTJ_ID = NEW.COTJ_ID)) THEN
    EXIT;
  EXECUTE PROCEDURE CONSIGNE_VOUCHER (NEW.COTJ_ID, NEW.CTJD_ITEM, NEW.FOPA_ID, NEW.TARJ_COD,
                                      NEW.CTJD_NROTJ, NEW.CTJD_COMPROB, NEW.CTJD_BASE);
END^

/* ------------------------------------------------------------------ printing */

/* The rows a printed card consignment reads: one per voucher, each with the
   header's columns (the bank's name belongs to the bank module and stays
   empty). A consignment without lines still gives its header. */
CREATE PROCEDURE IMPR_CONSIGNATAR (ID INTEGER)
RETURNS (PREF VARCHAR(4), NUMERO VARCHAR(6), FECHA DATE, CONCEPTO VARCHAR(60),
         NOMCAJA VARCHAR(60), OBSERVAC BLOB SUB_TYPE TEXT, CODCUENTA VARCHAR(3),
         NROCUENTA VARCHAR(20), TITULAR VARCHAR(60), SUCURSAL VARCHAR(60), CTACONTA VARCHAR(20),
         CODBANCO INTEGER, NOMBANCO VARCHAR(60), TOTMONTO DECIMAL(15,2), TOTRTFTE DECIMAL(15,2),
         TOTRTIVA DECIMAL(15,2), TOTRTICA DECIMAL(15,2), TOTCOMIS DECIMAL(15,2), ITEM INTEGER,
         FORPAGO VARCHAR(30), DET_CODTAR VARCHAR(3), DET_COMTAR VARCHAR(20),
         DET_NROTAR VARCHAR(20), DET_BASE DECIMAL(15,2), DET_IVA DECIMAL(15,2),
         DET_COMIPOR DECIMAL(15,2), DET_COMIMON DECIMAL(15,2), DET_RTFTEPOR DECIMAL(15,2),
         DET_RTFTEMON DECIMAL(15,2), DET_RTIVAPOR DECIMAL(15,2), DET_RTIVAMON DECIMAL(15,2),
         DET_RTICAPOR DECIMAL(15,4), DET_RTICAMON DECIMAL(15,2))
AS
DECLARE VARIABLE LINEAS SMALLINT = 0;
BEGIN
  SELECT C.PREF_PRE, C.COTJ_NUMERO, C.COTJ_FECHA, C.COTJ_CONCEPTO, J.CAJA_NOMBRE, C.COTJ_OBS,
         B.CUBA_CODCTA, B.CUBA_NUMERO, B.CUBA_TITULAR, B.CUBA_SUCURSAL, B.CUBA_CTACONTA,
         B.BANC_COD, C.COTJ_MONTO, C.COTJ_RTFTE, C.COTJ_RTIVA, C.COTJ_RTICA, C.COTJ_COMISION
    FROM CONSIGNA_TARJETAS C
    LEFT JOIN CAJAS J ON J.CAJA_ID = C.CAJA_ID
    LEFT JOIN CUENTAS_BANCO B ON B.CUBA_COD = C.CUBA_COD
   WHERE C.COTJ_ID = :ID
    INTO :PREF, :NUMERO, :FECHA, :CONCEPTO, :NOMCAJA, :OBSERVAC, :CODCUENTA, :NROCUENTA,
         :TITULAR, :SUCURSAL, :CTACONTA, :CODBANCO, :TOTMONTO, :TOTRTFTE, :TOTRTIVA, :TOTRTICA,
         :TOTCOMIS;
  IF (ROW_COUNT = 0) THEN
    EXIT;
  FOR SELECT D.CTJD_ITEM, F.FOPA_NOM, D.TARJ_COD, D.CTJD_COMPROB, D.CTJD_NROTJ, D.CTJD_BASE,
             D.CTJD_IVA, D.CTJD_COMIPORC, D.CTJD_COMIMONTO, D.CTJD_RTFTEPORC, D.CTJD_RTFTEMONTO,
             D.CTJD_RTIVAPOC, D.CTJD_RTIVAMONTO, D.CTJD_RTICAPORC, D.CTJD_RTCAMONTO
        FROM CONSIGNA_TARJETAS_DET D LEFT JOIN FORMAS_PAGO F ON F.FOPA_ID = D.FOPA_ID
       WHERE D.COTJ_ID = :ID ORDER BY D.CTJD_ITEM
        INTO :ITEM, :FORPAGO, :DET_CODTAR, :DET_COMTAR, :DET_NROTAR, :DET_BASE, :DET_IVA,
             :DET_COMIPOR, :DET_COMIMON, :DET_RTFTEPOR, :DET_RTFTEMON, :DET_RTIVAPOR,
             :DET_RTIVAMON, :DET_RTICAPOR, :DET_RTICAMON
  DO
  BEGIN
    LINEAS = 1;
    SUSPEND;
  END
  IF (LINEAS = 0) THEN
    SUSPEND;
END^

SET TERM ; ^

-- Display names of the columns users meet.
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('COTJ_ID', 'Consignación de tarjetas') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('COTJ_NUMERO', 'Número') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('COTJ_FECHA', 'Fecha') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('COTJ_CONCEPTO', 'Concepto') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('CTJD_NROTJ', 'Número tj.') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('CTJD_COMPROB', 'Comprobante') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('CTJD_BASE', 'Monto') MATCHING (NOMBRE);
UPDATE OR INSERT INTO NOMBRES_CAMPOS (NOMBRE, DESCRIPCION) VALUES ('CTJD_IVA', 'IVA') MATCHING (NOMBRE);
