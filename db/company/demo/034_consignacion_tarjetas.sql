/*
  Company database (talmera.fdb) of the demo company: the MASTERCARD debit
  vouchers a register keeps until a card consignment takes them to the bank
  (the VISA ones are form 7 of the demo's receipts).
*/
INSERT INTO FORMAS_PAGO (FOPA_ID, FOPA_NOM, FOPA_CTACONTA, FOPA_CONSIGNA, FOPA_CTABCO, FOPA_PREFBCO, FOPA_TARJETA) VALUES (8, 'VOUCHER MASTERCARD', '110505', 'N', 2, NULL, 'MCD');
