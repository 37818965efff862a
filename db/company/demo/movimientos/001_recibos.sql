/*
  Company database (talmera.fdb) of the demo company: the cash receipts of
  the last weeks, dated from the day the demo is created. Twenty-five
  receipts on the three registers (the CENTRO register numbers in its CE01
  series, the others in 0000), each saved as the receipt window saves it:
  internal id from CAMBIE_ID_RECICAJA, the next number of its series, header,
  paid documents and payments together, then posted on its prefix's interface
  and its voucher written. They pay the oldest untouched invoices of a
  customer, fully (with the withholdings and discount still pending) or in
  part, in cash, post-dated cheques and card vouchers that the CENTRO
  register keeps, and a few cheques and a card voucher that go to the bank at
  once through the consignments the receipt creates (posted too). Two are free
  receipts of parties that are not customers; one was voided before it was
  posted and moved nothing.
*/

-- Cheques and card vouchers the register keeps until a later document takes them out.
INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM, FOPA_CTACONTA, FOPA_CONSIGNA, FOPA_CTABCO, FOPA_PREFBCO, FOPA_TARJETA) VALUES (6, 'CHEQUE POSFECHADO', '110505', 'N', NULL, NULL, NULL);
INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM, FOPA_CTACONTA, FOPA_CONSIGNA, FOPA_CTABCO, FOPA_PREFBCO, FOPA_TARJETA) VALUES (7, 'VOUCHER DATAFONO', '110505', 'N', 2, NULL, 'VIS');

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
DECLARE COBRADOR INTEGER;
DECLARE SUCURSAL VARCHAR(10);
DECLARE CONCEPTO VARCHAR(60);
DECLARE CLIENTES VARCHAR(400) = '890200756,900345678,800123456,900512334,830045612,811023455,805011278,900777001,890201222,900888123,890205063,901234567,900100200,91254781,63312456,13845120,37890123,1095812345,79456123,43567890,';
DECLARE N INTEGER = 20;
DECLARE C INTEGER;
DECLARE INTENTOS INTEGER;
DECLARE K INTEGER;
DECLARE P INTEGER;
DECLARE ITEM INTEGER;
DECLARE DOCUMENTOS INTEGER;
DECLARE DOC INTEGER;
DECLARE DOCNUM VARCHAR(6);
DECLARE SALDO DECIMAL(15,2);
DECLARE RTFTE DECIMAL(15,2);
DECLARE RTIVA DECIMAL(15,2);
DECLARE RTICA DECIMAL(15,2);
DECLARE DTOF DECIMAL(15,2);
DECLARE ABONO DECIMAL(15,2);
DECLARE TRTFTE DECIMAL(15,2);
DECLARE TRTIVA DECIMAL(15,2);
DECLARE TRTICA DECIMAL(15,2);
DECLARE TDTOF DECIMAL(15,2);
DECLARE PASO INTEGER;
DECLARE MONTO DECIMAL(15,2);
DECLARE DOCUMENTO DECIMAL(15,2);
DECLARE FORMA INTEGER;
DECLARE INTERFAZ INTEGER;
DECLARE ERRORES INTEGER;
DECLARE REVISAR VARCHAR(1);
DECLARE IDCNT INTEGER;
DECLARE TIPODES INTEGER;
DECLARE IDDES INTEGER;
DECLARE CUENTA INTEGER;
DECLARE SERIE VARCHAR(4);
BEGIN
  WHILE (R <= 25) DO
  BEGIN
    FECHA = DATEADD(-(26 - R) DAY TO CURRENT_DATE);
    CAJA = MOD(R - 1, 3) + 1;
    PREFIJO = IIF(CAJA = 3, 'CE01', '0000');
    USUARIO = IIF(CAJA = 3, 'CAJERO', 'ADMIN');
    SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 61 AND PREF_PRE = :PREFIJO INTO :NUMERO;
    EXECUTE PROCEDURE CAMBIE_ID_RECICAJA RETURNING_VALUES :ID;

    IF (R IN (7, 19)) THEN
    BEGIN
      -- Free receipts: money of a supplier and of a person who buys nothing on credit.
      NIT = IIF(R = 7, '860002964', '5678901');
      SELECT LEFT(TERC_NOM, 60) FROM TERCEROS WHERE TERC_NIT = :NIT INTO :NOMBRE;
      MONTO = IIF(R = 7, 142500, 85000);
      INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, PREF_PRE, RECA_NUMERO, RECA_FECHA, TERC_NIT,
                                RECA_NOMTERC, RECA_CONC, RECA_MONTO, RECA_USUARIO)
        VALUES (:ID, :CAJA, :PREFIJO, :NUMERO, :FECHA, :NIT, :NOMBRE,
                IIF(:R = 7, 'Reintegro de fletes cobrados de más',
                    'Venta de estibas y material de empaque'), :MONTO, :USUARIO);
      INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_FECHA, RCPA_MONTO)
        VALUES (:ID, 1, 1, :FECHA, :MONTO);
    END
    ELSE
    BEGIN
      /* The first customer of the list, from a position that moves with each receipt, with
         invoices nothing has been applied to yet, issued at least two days before it. */
      C = MOD(R * 3, N);
      NIT = NULL;
      INTENTOS = 0;
      WHILE (NIT IS NULL) DO
      BEGIN
        INTENTOS = INTENTOS + 1;
        IF (INTENTOS > N) THEN
          EXCEPTION E_RECIBO 'Ningún cliente de demostración tiene facturas por pagar.';
        K = C;
        P = 1;
        WHILE (K > 0) DO
        BEGIN
          P = POSITION(',', CLIENTES, P) + 1;
          K = K - 1;
        END
        NIT = SUBSTRING(CLIENTES FROM P FOR POSITION(',', CLIENTES, P) - P);
        IF (NOT EXISTS (SELECT 1 FROM MOVIMIENTO_CLIENTES M
                         WHERE M.TERC_NIT = :NIT AND M.MVCL_TIPOREF = 31
                           AND M.MVCL_TIPOMOV = 31 AND M.MVCL_ITEM = 0
                           AND M.MVCL_FECHA <= DATEADD(-2 DAY TO :FECHA)
                           AND NOT EXISTS (SELECT 1 FROM MOVIMIENTO_CLIENTES A
                                            WHERE A.MVCL_TIPOREF = 31
                                              AND A.MVCL_IDREF = M.MVCL_IDREF
                                              AND A.MVCL_TIPOMOV <> 31))) THEN
        BEGIN
          NIT = NULL;
          C = MOD(C + 1, N);
        END
      END
      SELECT LEFT(T.TERC_NOM, 60), (SELECT B.COBR_COD FROM COBRADORES B
                                      WHERE B.COBR_COD = CL.COBR_COD AND B.COBR_ESTADO = 'S')
        FROM TERCEROS T JOIN CLIENTES CL ON CL.TERC_NIT = T.TERC_NIT
       WHERE T.TERC_NIT = :NIT
        INTO :NOMBRE, :COBRADOR;

      /* Every fifth pays two invoices; every third pays part of one. The lines are worked out
         twice: for the header's totals and concept, then to be stored after it. */
      DOCUMENTOS = IIF(MOD(R, 5) = 1, 2, 1);
      PASO = 1;
      WHILE (PASO <= 2) DO
      BEGIN
        ITEM = 0;
        MONTO = 0;
        TRTFTE = 0;
        TRTIVA = 0;
        TRTICA = 0;
        TDTOF = 0;
        CONCEPTO = 'Ab. ';
        FOR SELECT FIRST (:DOCUMENTOS) M.MVCL_IDREF, M.MVCL_NUMERO, M.MVCL_SUCURSAL
              FROM MOVIMIENTO_CLIENTES M
             WHERE M.TERC_NIT = :NIT AND M.MVCL_TIPOREF = 31 AND M.MVCL_TIPOMOV = 31
               AND M.MVCL_ITEM = 0 AND M.MVCL_FECHA <= DATEADD(-2 DAY TO :FECHA)
               AND NOT EXISTS (SELECT 1 FROM MOVIMIENTO_CLIENTES A
                                WHERE A.MVCL_TIPOREF = 31 AND A.MVCL_IDREF = M.MVCL_IDREF
                                  AND A.MVCL_TIPOMOV <> 31)
             ORDER BY M.MVCL_FECHA, M.MVCL_IDREF
              INTO :DOC, :DOCNUM, :SUCURSAL
        DO
        BEGIN
          SELECT SALDO, RTFTE, RTIVA, RTICA, DTOF FROM PENDIENTE_DOC_CARTERA(31, :DOC, :FECHA)
            INTO :SALDO, :RTFTE, :RTIVA, :RTICA, :DTOF;
          IF (MOD(R, 3) = 0) THEN
          BEGIN
            ABONO = ROUND(SALDO * 4 / 10, -3);
            RTFTE = 0;
            RTIVA = 0;
            RTICA = 0;
            DTOF = 0;
          END
          ELSE
            ABONO = SALDO - RTFTE - RTIVA - RTICA - DTOF;
          ITEM = ITEM + 1;
          MONTO = MONTO + ABONO;
          TRTFTE = TRTFTE + RTFTE;
          TRTIVA = TRTIVA + RTIVA;
          TRTICA = TRTICA + RTICA;
          TDTOF = TDTOF + DTOF;
          CONCEPTO = LEFT(CONCEPTO || 'FACTURA FV01' || DOCNUM || ', ', 60);
          IF (PASO = 2) THEN
            INSERT INTO RECIBOS_CAJA_DETALLE (RECA_ID, RCDE_ITEM, RCDE_TIPODOC, RCDE_IDDOC,
                                              RCDE_PREFIJO, RCDE_NUMERO, RCDE_DTOF, RCDE_RTFTE,
                                              RCDE_RTIVA, RCDE_RTICA, RCDE_ABONO)
              VALUES (:ID, :ITEM, 31, :DOC, 'FV01', :DOCNUM, :DTOF, :RTFTE, :RTIVA, :RTICA,
                      :ABONO);
        END
        IF (PASO = 1) THEN
          INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, PREF_PRE, RECA_NUMERO, RECA_FECHA,
                                    TERC_NIT, RECA_NOMTERC, RECA_CONC, RECA_MONTO,
                                    RECA_RTFTEMONTO, RECA_RTIVAMONTO, RECA_RTICAMONTO, RECA_DTOF,
                                    COBR_COD, RECA_SUCURSAL, RECA_USUARIO)
            VALUES (:ID, :CAJA, :PREFIJO, :NUMERO, :FECHA, :NIT, :NOMBRE, :CONCEPTO, :MONTO,
                    :TRTFTE, :TRTIVA, :TRTICA, :TDTOF, :COBRADOR, COALESCE(:SUCURSAL, '01'),
                    :USUARIO);
        PASO = PASO + 1;
      END

      /* Part by cheque or card, the rest in cash. The CENTRO register keeps its post-dated
         cheques and datafono vouchers; two cheques and a credit card voucher of the others are
         consigned at once. */
      FORMA = CASE WHEN R IN (5, 17) THEN 2
                   WHEN R = 10 THEN 4
                   WHEN CAJA = 3 AND MOD(R, 4) = 0 THEN 6
                   WHEN CAJA = 3 AND MOD(R, 6) = 3 THEN 7
                   ELSE 1 END;
      DOCUMENTO = IIF(FORMA = 1, 0, IIF(FORMA IN (4, 7), MONTO, ROUND(MONTO * 6 / 10, -3)));
      ITEM = 0;
      IF (DOCUMENTO > 0) THEN
      BEGIN
        ITEM = 1;
        IF (FORMA IN (4, 7)) THEN
          INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA,
                                         RCPA_NUMERO, RCPA_FECHA, RCPA_MONTO)
            VALUES (:ID, 1, :FORMA, 'VI', '4' || LPAD(MOD(:R * 317, 1000), 3, '0'),
                    LPAD(MOD(:R * 40213, 1000000), 6, '0'),
                    :FECHA, :DOCUMENTO);
        ELSE
          INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA,
                                         RCPA_NUMERO, RCPA_FECHA, RCPA_MONTO)
            VALUES (:ID, 1, :FORMA, IIF(MOD(:R, 2) = 0, '07', '01'),
                    LPAD(:R * 7331, 9, '0'), LPAD(:R * 1709 + 300000, 6, '0'),
                    IIF(:FORMA = 6, DATEADD(20 DAY TO :FECHA), :FECHA), :DOCUMENTO);
      END
      IF (MONTO > DOCUMENTO) THEN
        INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_FECHA, RCPA_MONTO)
          VALUES (:ID, :ITEM + 1, 1, :FECHA, :MONTO - :DOCUMENTO);
    END

    IF (R = 12) THEN
      -- Keyed to the wrong customer and voided at the register before it was posted.
      UPDATE RECIBOS_CAJA SET RECA_ANULADO = 'S' WHERE RECA_ID = :ID;
    ELSE
    BEGIN
      SELECT MIN(INCJ_ID) FROM INTERFAZ_CAJA WHERE TIDO_COD = 61 AND PREF_PRE = :PREFIJO
        INTO :INTERFAZ;
      SELECT ERRORES, REVISAR, IDCNT FROM CONTABIL_RECICAJA(:ID, :INTERFAZ)
        INTO :ERRORES, :REVISAR, :IDCNT;
      IF (ERRORES <> 0 OR REVISAR = 'S' OR IDCNT = 0) THEN
        EXCEPTION E_RECIBO 'El recibo de caja ' || PREFIJO || '-' || NUMERO ||
                           ' de demostración no se contabilizó.';
      EXECUTE PROCEDURE CONTABILIZA_PENDIENTE (:IDCNT);

      -- The consignments the receipt created, each on its own interface.
      FOR SELECT COFA_TIPODES, COFA_IDDES, COFA_LISTA, COFA_UNIDAD FROM CONSOLIDADO_FALTANTES
           WHERE COFA_TIPOORI = 61 AND COFA_IDORI = :ID
            INTO :TIPODES, :IDDES, :CUENTA, :SERIE
      DO
      BEGIN
        IF (TIPODES = 71) THEN
        BEGIN
          SELECT MIN(INBA_ID) FROM INTERFAZ_BANCOS
           WHERE TIDO_COD = 71 AND CUBA_COD = :CUENTA AND PREF_PRE = :SERIE
            INTO :INTERFAZ;
          SELECT ERRORES, IDCNT FROM CONTABIL_CONSIGNA(:IDDES, :INTERFAZ) INTO :ERRORES, :IDCNT;
        END
        ELSE
        BEGIN
          SELECT MIN(INCJ_ID) FROM INTERFAZ_CAJA WHERE TIDO_COD = 64 AND PREF_PRE = :SERIE
            INTO :INTERFAZ;
          SELECT ERRORES, IDCNT FROM CONTABIL_CONSIGNATAR(:IDDES, :INTERFAZ)
            INTO :ERRORES, :IDCNT;
        END
        IF (ERRORES <> 0 OR IDCNT = 0) THEN
          EXCEPTION E_RECIBO 'La consignación del recibo de caja ' || PREFIJO || '-' ||
                             NUMERO || ' de demostración no se contabilizó.';
        EXECUTE PROCEDURE CONTABILIZA_PENDIENTE (:IDCNT);
      END
    END
    R = R + 1;
  END
END^

SET TERM ; ^
