/*
  Company database (talmera.fdb) of the demo company: the MASTERCARD debit
  vouchers a register keeps until a card consignment takes them to the bank
  (the VISA ones are form 7 of the demo's receipts).
*/
INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM, FOPA_CTACONTA, FOPA_CONSIGNA, FOPA_CTABCO, FOPA_PREFBCO, FOPA_TARJETA) VALUES (8, 'VOUCHER MASTERCARD', '110505', 'N', 2, NULL, 'MCD');

-- The acquirer that certifies the withholdings of both cards.
INSERT INTO TERCEROS (TERC_NIT, TERC_DV, TERC_TIPOID, TERC_NOM, TERC_APELLIDO1, TERC_APELLIDO2,
                      TERC_NOMBRE1, TERC_NOMBRE2, TERC_DIR, CIUD_COD, TERC_CIU, TERC_TEL,
                      TERC_CONTACTO, TERC_CLIE, TERC_PROV, TERC_EMPL, TERC_CTACLIENTE)
  VALUES ('860032909', '6', 'J', 'CREDIBANCO S.A.', NULL, NULL, NULL, NULL,
          'Carrera 20 No. 33-15', '11001', 'BOGOTA D.C.', '(601) 327 1000', 'SERVICIO AL CLIENTE',
          'N', 'N', 'N', NULL);
UPDATE TARJETAS SET TARJ_NIT = '860032909' WHERE TARJ_COD IN ('VIS', 'MCD');
