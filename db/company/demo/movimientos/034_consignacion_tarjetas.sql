/*
  Company database (talmera.fdb) of the demo company: two counter sales of
  today at the CENTRO register paid with MASTERCARD debit vouchers, saved as
  free receipts and posted as the receipt window does. With the VISA vouchers
  of the earlier receipts, the register holds vouchers of two cards for a card
  consignment to take to the bank.
*/

SET TERM ^ ;

EXECUTE BLOCK
AS
DECLARE R INTEGER = 1;
DECLARE ID INTEGER;
DECLARE NUMERO VARCHAR(6);
DECLARE NOMBRE VARCHAR(60);
DECLARE MONTO DECIMAL(15,2);
DECLARE INTERFAZ INTEGER;
DECLARE ERRORES INTEGER;
DECLARE REVISAR VARCHAR(1);
DECLARE IDCNT INTEGER;
BEGIN
  SELECT LEFT(TERC_NOM, 60) FROM TERCEROS WHERE TERC_NIT = '5678901' INTO :NOMBRE;
  SELECT MIN(INCJ_ID) FROM INTERFAZ_CAJA WHERE TIDO_COD = 61 AND PREF_PRE = 'CE01'
    INTO :INTERFAZ;
  WHILE (R <= 2) DO
  BEGIN
    MONTO = IIF(R = 1, 96500, 231700);
    SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 61 AND PREF_PRE = 'CE01' INTO :NUMERO;
    EXECUTE PROCEDURE CAMBIE_ID_RECICAJA RETURNING_VALUES :ID;
    INSERT INTO RECIBOS_CAJA (RECA_ID, CAJA_ID, PREF_PRE, RECA_NUMERO, RECA_FECHA, TERC_NIT,
                              RECA_NOMTERC, RECA_CONC, RECA_MONTO, RECA_USUARIO)
      VALUES (:ID, 3, 'CE01', :NUMERO, CURRENT_DATE, '5678901', :NOMBRE,
              'Venta de contado con tarjeta débito', :MONTO, 'CAJERO');
    INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA,
                                   RCPA_NUMERO, RCPA_FECHA, RCPA_MONTO)
      VALUES (:ID, 1, 8, 'MC', IIF(:R = 1, '5412', '5587'), IIF(:R = 1, '730115', '730342'),
              CURRENT_DATE, :MONTO);
    SELECT ERRORES, REVISAR, IDCNT FROM CONTABIL_RECICAJA(:ID, :INTERFAZ)
      INTO :ERRORES, :REVISAR, :IDCNT;
    IF (ERRORES <> 0 OR REVISAR = 'S' OR IDCNT = 0) THEN
      EXCEPTION E_RECIBO 'El recibo de caja CE01-' || NUMERO || ' de demostración no se ' ||
                         'contabilizó.';
    EXECUTE PROCEDURE CONTABILIZA_PENDIENTE (:IDCNT);
    R = R + 1;
  END
END^

SET TERM ; ^
