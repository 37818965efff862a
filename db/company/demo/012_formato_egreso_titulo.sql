/*
  Company database (talmera.fdb) of the demo company: the title of the
  disbursement formats is longer than the receipt's they were made from, and at
  the receipt's size it ran past its box. It takes a size that fits.
*/

UPDATE FORMATO_LINEAS SET FOLI_FSIZE = 10
 WHERE TIDO_COD = 62 AND FOLI_CADENA = 'COMPROBANTE DE EGRESO';
