-- Customer and supplier advances typed from the cash receipt and the disbursement.
--
-- The advance is stored in the cash document's own save transaction, with an id from
-- CAMBIE_ID_ANTICLIE / CAMBIE_ID_ANTIPROV taken there; the document's line then links it
-- (APLIQUE_DOC_CARTERA / APLIQUE_DOC_CXPAGAR). Its series moves past the number it stored, as
-- every numbered document's does.

SET TERM ^ ;

CREATE TRIGGER ANTICIPOS_CLIENTE_AI_PREFIJO FOR ANTICIPOS_CLIENTE
ACTIVE AFTER INSERT POSITION 0
AS
BEGIN
  EXECUTE PROCEDURE AVANCE_PREFIJO (45, NEW.PREF_PRE, NEW.ANCL_NUMERO);
END^

CREATE TRIGGER ANTICIPOS_PROVEEDOR_AI_PREFIJO FOR ANTICIPOS_PROVEEDOR
ACTIVE AFTER INSERT POSITION 0
AS
BEGIN
  EXECUTE PROCEDURE AVANCE_PREFIJO (55, NEW.PREF_PRE, NEW.ANPR_NUMERO);
END^

SET TERM ; ^
