/*
  Company database (talmera.fdb) of the demo company: the disbursements of the
  last two weeks, after the receipts, each saved as the disbursement window
  saves it: internal id from CAMBIE_ID_EGRESO, the next number of its series,
  header and lines together, then posted on its prefix's interface and its
  voucher written. Most pay the oldest open purchase invoices of a supplier
  (its withholdings and discount still pending taken at once), what is still
  owed on them counting the supplier payments recorded for later days, part in cash
  and part by cheque of the first bank account, or by cheque alone; the
  CENTRO register pays its own in cash. One brings money from the bank into
  the petty cash register with a withdrawal, one is a free payment of
  utilities with the accounting lines of its template, and one was voided
  before it was posted and moved nothing.
*/

SET TERM ^ ;

EXECUTE BLOCK
AS
DECLARE R INTEGER = 1;
DECLARE ID INTEGER;
DECLARE CAJA INTEGER;
DECLARE PREFIJO VARCHAR(4);
DECLARE NUMERO VARCHAR(6);
DECLARE USUARIO VARCHAR(10);
DECLARE FECHA DATE;
DECLARE NIT VARCHAR(20);
DECLARE NOMBRE VARCHAR(60);
DECLARE CONCEPTO VARCHAR(60);
DECLARE TIPO VARCHAR(1);
DECLARE ITEM INTEGER;
DECLARE DOC INTEGER;
DECLARE DOCNUM VARCHAR(6);
DECLARE SALDO DECIMAL(15,2);
DECLARE RTFTE DECIMAL(15,2);
DECLARE RTIVA DECIMAL(15,2);
DECLARE RTICA DECIMAL(15,2);
DECLARE DTOF DECIMAL(15,2);
DECLARE ABONO DECIMAL(15,2);
DECLARE MONTO DECIMAL(15,2);
DECLARE TRTFTE DECIMAL(15,2);
DECLARE TRTIVA DECIMAL(15,2);
DECLARE TRTICA DECIMAL(15,2);
DECLARE TDTOF DECIMAL(15,2);
DECLARE EFECTIVO DECIMAL(15,2);
DECLARE CHEQUE VARCHAR(6);
DECLARE INTERFAZ INTEGER;
DECLARE ERRORES INTEGER;
DECLARE REVISAR VARCHAR(1);
DECLARE IDCNT INTEGER;
BEGIN
  WHILE (R <= 8) DO
  BEGIN
    FECHA = DATEADD(-(17 - 2 * R) DAY TO CURRENT_DATE);
    PREFIJO = IIF(R = 4, 'CE01', '0000');
    CAJA = IIF(R = 4, 3, 1);
    USUARIO = IIF(R = 4, 'CAJERO', 'ADMIN');
    SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 62 AND PREF_PRE = :PREFIJO INTO :NUMERO;
    EXECUTE PROCEDURE CAMBIE_ID_EGRESO RETURNING_VALUES :ID;
    SELECT PRBA_NUMERO FROM PREFIJOS_BANCOS
     WHERE TIDO_COD = 72 AND CUBA_COD = 1 AND PRBA_PREF = 'CH01'
      INTO :CHEQUE;

    IF (R = 3) THEN
    BEGIN
      -- The petty cash register gets its base from the bank.
      INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, EGRE_FECHA, TERC_NIT, EGRE_NOMTERC,
                           EGRE_CONC, EGRE_MONTO, EGRE_TIPO, CAJA_ID, CLEG_ID, EGRE_USUARIO)
        VALUES (:ID, :PREFIJO, :NUMERO, :FECHA, '91254781', 'PEREZ GOMEZ JUAN CARLOS',
                'Base de la caja menor', 400000, '2', 2, 4, :USUARIO);
      INSERT INTO EGRESOS_BANCO (EGRE_ID, EGBC_TIPOBCO, CUBA_COD, PRBA_PREF, EGBC_FECHA,
                                 EGBC_BENEF, EGBC_MONTO, EGBC_CONCEPTO, EGBC_GMF)
        VALUES (:ID, 73, 1, 'RT01', :FECHA, 'PEREZ GOMEZ JUAN CARLOS', 400000,
                'Base de la caja menor', 'S');
    END
    ELSE IF (R = 6) THEN
    BEGIN
      -- Utilities of the branch: the template's expense lines, 4 % withheld, paid by cheque.
      SELECT LEFT(TERC_NOM, 60) FROM TERCEROS WHERE TERC_NIT = '900345678' INTO :NOMBRE;
      INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, EGRE_FECHA, TERC_NIT, EGRE_NOMTERC,
                           EGRE_CONC, EGRE_MONTO, EGRE_RTFTEMONTO, EGRE_TIPO, CLEG_ID,
                           EGRE_USUARIO)
        VALUES (:ID, :PREFIJO, :NUMERO, :FECHA, '900345678', :NOMBRE,
                'Servicios públicos de la sede', 480000, 20000, '3', 2, :USUARIO);
      INSERT INTO EGRESOS_CONTABILIDAD (EGRE_ID, EGCO_ITEM, CUEN_COD, EGCO_NIT, EGCO_PROY,
                                        EGCO_CENTRO, EGCO_CONC, EGCO_BASEM, EGCO_PORC,
                                        EGCO_DEBITOS, EGCO_CREDITOS)
        SELECT :ID, PLDE_ITEM, CUEN_COD, TERC_NIT, PROY_COD, CENT_COD, PLDE_CONCEPTO,
               COALESCE(PLDE_BASE, 0), COALESCE(PLDE_PORC, 0), PLDE_DEBITOS, PLDE_CREDITOS
          FROM PLANTILLA_DETALLE WHERE PLAN_ID = 4;
      INSERT INTO EGRESOS_BANCO (EGRE_ID, EGBC_TIPOBCO, CUBA_COD, PRBA_PREF, EGBC_NUMERO,
                                 EGBC_FECHA, EGBC_BENEF, EGBC_MONTO, EGBC_CONCEPTO, EGBC_GMF)
        VALUES (:ID, 72, 1, 'CH01', :CHEQUE, :FECHA, :NOMBRE, 480000,
                'Servicios públicos de la sede', 'N');
    END
    ELSE
    BEGIN
      /* The supplier of the oldest purchase invoice no disbursement has paid yet, issued at
         least two days before; up to two of its invoices, paid in full. */
      NIT = NULL;
      SELECT FIRST 1 M.TERC_NIT FROM MOVIMIENTO_PROVEEDORES M
       WHERE M.MVPR_TIPOREF = 21 AND M.MVPR_TIPOMOV = 21 AND M.MVPR_ITEM = 0
         AND M.MVPR_ANULADO = 'N' AND M.MVPR_FECHA <= DATEADD(-2 DAY TO :FECHA)
         AND NOT EXISTS (SELECT 1 FROM MOVIMIENTO_PROVEEDORES A
                          WHERE A.MVPR_TIPOREF = 21 AND A.MVPR_IDREF = M.MVPR_IDREF
                            AND A.MVPR_TIPOMOV = 62)
         AND (SELECT SALDO FROM PENDIENTE_DOC_CXPAGAR(21, M.MVPR_IDREF, DATE '9999-12-31')) > 0
       ORDER BY M.MVPR_FECHA, M.MVPR_IDREF
        INTO :NIT;
      SELECT LEFT(TERC_NOM, 60) FROM TERCEROS WHERE TERC_NIT = :NIT INTO :NOMBRE;
      INSERT INTO EGRESOS (EGRE_ID, PREF_PRE, EGRE_NUMERO, EGRE_FECHA, TERC_NIT, EGRE_NOMTERC,
                           EGRE_TIPO, CLEG_ID, EGRE_USUARIO)
        VALUES (:ID, :PREFIJO, :NUMERO, :FECHA, :NIT, :NOMBRE, '1', 1, :USUARIO);
      ITEM = 0;
      MONTO = 0;
      TRTFTE = 0;
      TRTIVA = 0;
      TRTICA = 0;
      TDTOF = 0;
      CONCEPTO = 'Cancela ';
      FOR SELECT FIRST 2 M.MVPR_IDREF, M.MVPR_NUMERO FROM MOVIMIENTO_PROVEEDORES M
           WHERE M.TERC_NIT = :NIT AND M.MVPR_TIPOREF = 21 AND M.MVPR_TIPOMOV = 21
             AND M.MVPR_ITEM = 0 AND M.MVPR_ANULADO = 'N'
             AND M.MVPR_FECHA <= DATEADD(-2 DAY TO :FECHA)
             AND NOT EXISTS (SELECT 1 FROM MOVIMIENTO_PROVEEDORES A
                              WHERE A.MVPR_TIPOREF = 21 AND A.MVPR_IDREF = M.MVPR_IDREF
                                AND A.MVPR_TIPOMOV = 62)
             AND (SELECT SALDO FROM PENDIENTE_DOC_CXPAGAR(21, M.MVPR_IDREF, DATE '9999-12-31')) > 0
           ORDER BY M.MVPR_FECHA, M.MVPR_IDREF
            INTO :DOC, :DOCNUM
      DO
      BEGIN
        SELECT SALDO, RTFTE, RTIVA, RTICA FROM PENDIENTE_DOC_CXPAGAR(21, :DOC, DATE '9999-12-31')
          INTO :SALDO, :RTFTE, :RTIVA, :RTICA;
        SELECT DTOF FROM PENDIENTE_DOC_CXPAGAR(21, :DOC, :FECHA) INTO :DTOF;
        ABONO = SALDO - RTFTE - RTIVA - RTICA - DTOF;
        ITEM = ITEM + 1;
        INSERT INTO EGRESOS_DETALLE (EGRE_ID, EGDE_ITEM, EGDE_TIPODOC, EGDE_IDDOC, EGDE_PREFIJO,
                                     EGDE_NUMERO, EGDE_DTOF, EGDE_RTFTE, EGDE_RTIVA, EGDE_RTICA,
                                     EGDE_ABONO)
          VALUES (:ID, :ITEM, 21, :DOC, 'FC01', :DOCNUM, :DTOF, :RTFTE, :RTIVA, :RTICA, :ABONO);
        MONTO = MONTO + ABONO;
        TRTFTE = TRTFTE + RTFTE;
        TRTIVA = TRTIVA + RTIVA;
        TRTICA = TRTICA + RTICA;
        TDTOF = TDTOF + DTOF;
        CONCEPTO = LEFT(CONCEPTO || 'FACTCOMP FC01' || DOCNUM || ', ', 60);
      END
      UPDATE EGRESOS
         SET EGRE_CONC = :CONCEPTO, EGRE_MONTO = :MONTO, EGRE_RTFTEMONTO = :TRTFTE,
             EGRE_RTIVAMONTO = :TRTIVA, EGRE_RTICAMONTO = :TRTICA, EGRE_DTOF = :TDTOF
       WHERE EGRE_ID = :ID;

      -- Up to 400,000 from the register (the CENTRO one for its own series), the rest by cheque.
      EFECTIVO = IIF(R IN (2, 7), 0, MINVALUE(MONTO, 400000));
      IF (EFECTIVO > 0) THEN
        INSERT INTO EGRESOS_CAJA (EGRE_ID, EGCA_ITEM, CAJA_ID, FOPA_ID, EGCA_FECHA, EGCA_MONTO)
          VALUES (:ID, 1, :CAJA, 1, :FECHA, :EFECTIVO);
      IF (MONTO > EFECTIVO) THEN
        INSERT INTO EGRESOS_BANCO (EGRE_ID, EGBC_TIPOBCO, CUBA_COD, PRBA_PREF, EGBC_NUMERO,
                                   EGBC_FECHA, EGBC_BENEF, EGBC_MONTO, EGBC_CONCEPTO, EGBC_GMF)
          VALUES (:ID, 72, 1, 'CH01', :CHEQUE, :FECHA, :NOMBRE, :MONTO - :EFECTIVO, :CONCEPTO,
                  'S');
    END

    IF (R = 8) THEN
      UPDATE EGRESOS SET EGRE_ANULADO = 'S' WHERE EGRE_ID = :ID;
    ELSE
    BEGIN
      SELECT MIN(INCJ_ID) FROM INTERFAZ_CAJA WHERE TIDO_COD = 62 AND PREF_PRE = :PREFIJO
        INTO :INTERFAZ;
      SELECT ERRORES, REVISAR, IDCNT FROM CONTABIL_EGRESO(:ID, :INTERFAZ)
        INTO :ERRORES, :REVISAR, :IDCNT;
      IF (ERRORES = 0 AND IDCNT <> 0) THEN
        EXECUTE PROCEDURE CONTABILIZA_PENDIENTE (IDCNT);
    END
    R = R + 1;
  END
END^

SET TERM ; ^
