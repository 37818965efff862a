/*
  Company database (talmera.fdb): what the company owes one supplier at a
  date, as "Consulta de cuentas x pagar" lists it, and the payments applied
  to one of those documents ("Abonos al documento").

  CXPAGAR_PROVEEDOR (NIT, FECHA): one row per document of the supplier dated
  on or before FECHA, not voided, whose balance at FECHA is not zero, oldest
  first. The balance, withholdings and discount still open are those of
  PENDIENTE_DOC_CXPAGAR (the disbursement's own check), read for each
  document from its own rows through the primary key; the documents are
  walked through IX_MVPR_NIT_FECHA in date order, so the first rows come
  without reading or sorting the rest of the book, however large, nor the
  rest of the supplier's documents. Amounts keep the ledger's sign: credit notes,
  purchase returns and advances are negative. DIAS is the document's age at
  FECHA (days since its date); NOMBRE the supplier's name; REFERENCIA the
  supplier's own number of the document.

  ABONOS_DOCUMENTO_CXPAGAR (TIPO, ID): one row per document that paid it
  (the applications of the ledger), with the paying document's type, prefix,
  number and date. ABONO is what it settled besides withholdings (money and
  prompt-payment discount), RETES the three withholdings, both with the
  sign of a payment (positive) whatever the kind of document paid.
*/

CREATE INDEX IX_MVPR_NIT_FECHA ON MOVIMIENTO_PROVEEDORES (TERC_NIT, MVPR_FECHA);

SET TERM ^ ;

CREATE PROCEDURE CXPAGAR_PROVEEDOR (NIT VARCHAR(20), FECHA DATE)
RETURNS (TIPO INTEGER, ID INTEGER, PREFIJO VARCHAR(4), NUMERO VARCHAR(6),
         SALDO DECIMAL(15,2), RTFTE DECIMAL(15,2), RTIVA DECIMAL(15,2), RTICA DECIMAL(15,2),
         DTOF DECIMAL(15,2), TIPONOM VARCHAR(8), NOMBRE VARCHAR(60), CONCEPTO VARCHAR(60),
         FECDOC DATE, VENCE DATE, DIAS INTEGER, REFERENCIA VARCHAR(20))
AS
DECLARE TIPOANT INTEGER = -1;
DECLARE NOMBRETIPO VARCHAR(8);
BEGIN
  IF (NIT IS NULL OR FECHA IS NULL) THEN
    EXIT;
  SELECT TERC_NOM FROM TERCEROS WHERE TERC_NIT = :NIT INTO :NOMBRE;
  FOR SELECT M.MVPR_TIPOREF, M.MVPR_IDREF, M.PREF_PRE, M.MVPR_NUMERO, M.MVPR_CONC,
             M.MVPR_FECHA, M.MVPR_VENCE, M.MVPR_REFERENCIA
        FROM MOVIMIENTO_PROVEEDORES M
       WHERE M.TERC_NIT = :NIT AND M.MVPR_FECHA <= :FECHA
         AND M.MVPR_TIPOMOV = M.MVPR_TIPOREF AND M.MVPR_IDMOV = M.MVPR_IDREF
         AND M.MVPR_ITEM = 0 AND M.MVPR_ANULADO = 'N'
        PLAN (M ORDER IX_MVPR_NIT_FECHA INDEX (IX_MVPR_NIT_FECHA))
       ORDER BY M.TERC_NIT, M.MVPR_FECHA
        INTO :TIPO, :ID, :PREFIJO, :NUMERO, :CONCEPTO, :FECDOC, :VENCE, :REFERENCIA
  DO
  BEGIN
    SELECT SALDO, RTFTE, RTIVA, RTICA, DTOF FROM PENDIENTE_DOC_CXPAGAR(:TIPO, :ID, :FECHA)
      INTO :SALDO, :RTFTE, :RTIVA, :RTICA, :DTOF;
    IF (SALDO <> 0) THEN
    BEGIN
      IF (TIPO <> TIPOANT) THEN
      BEGIN
        NOMBRETIPO = NULL;
        SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :TIPO INTO :NOMBRETIPO;
        TIPOANT = TIPO;
      END
      TIPONOM = NOMBRETIPO;
      DIAS = FECHA - FECDOC;
      SUSPEND;
    END
  END
END^

CREATE PROCEDURE ABONOS_DOCUMENTO_CXPAGAR (TIPO INTEGER, ID INTEGER)
RETURNS (TIPOAB INTEGER, IDAB INTEGER, TIPODOC VARCHAR(8), PREFIJO VARCHAR(4),
         NUMERO VARCHAR(6), FECHA DATE, ABONO DECIMAL(15,2), RETES DECIMAL(15,2))
AS
DECLARE SIGNO INTEGER;
BEGIN
  SIGNO = IIF(TIPO IN (24, 52, 55), -1, 1);
  FOR SELECT M.MVPR_TIPOMOV, M.MVPR_IDMOV, MIN(M.MVPR_FECHA),
             SUM(M.MVPR_VALOR + M.MVPR_DTOF), SUM(M.MVPR_RTFTE + M.MVPR_RTIVA + M.MVPR_RTICA)
        FROM MOVIMIENTO_PROVEEDORES M
       WHERE M.MVPR_TIPOREF = :TIPO AND M.MVPR_IDREF = :ID
         AND (M.MVPR_TIPOMOV <> :TIPO OR M.MVPR_IDMOV <> :ID)
       GROUP BY M.MVPR_TIPOMOV, M.MVPR_IDMOV
        INTO :TIPOAB, :IDAB, :FECHA, :ABONO, :RETES
  DO
  BEGIN
    ABONO = SIGNO * ABONO;
    RETES = SIGNO * RETES;
    TIPODOC = NULL; PREFIJO = NULL; NUMERO = NULL;
    SELECT TIDO_NOMCORTO FROM TIPO_DOCUMENTO WHERE TIDO_COD = :TIPOAB INTO :TIPODOC;
    IF (TIPOAB = 62) THEN
      SELECT PREF_PRE, EGRE_NUMERO FROM EGRESOS WHERE EGRE_ID = :IDAB INTO :PREFIJO, :NUMERO;
    ELSE IF (TIPOAB = 53) THEN
      SELECT PREF_PRE, APPR_NUMERO FROM APLICACION_PROVEDOR WHERE APPR_ID = :IDAB
        INTO :PREFIJO, :NUMERO;
    ELSE IF (TIPOAB = 54) THEN
      SELECT PREF_PRE, PAPR_NUMERO FROM PAGOS_PROVEEDOR WHERE PAPR_ID = :IDAB
        INTO :PREFIJO, :NUMERO;
    ELSE
      -- A document of the ledger itself applied to this one (a credit note, an advance).
      SELECT PREF_PRE, MVPR_NUMERO FROM MOVIMIENTO_PROVEEDORES
       WHERE MVPR_TIPOREF = :TIPOAB AND MVPR_IDREF = :IDAB AND MVPR_TIPOMOV = :TIPOAB
         AND MVPR_IDMOV = :IDAB AND MVPR_ITEM = 0
        INTO :PREFIJO, :NUMERO;
    SUSPEND;
  END
END^

SET TERM ; ^
