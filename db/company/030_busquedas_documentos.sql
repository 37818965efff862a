/*
  Company database (talmera.fdb): what the document searches read.

  A search lists the documents of a type newest first (date, then id,
  descending) every time it is activated: with these indexes the first packet
  of the list is read in index order instead of sorting every document.
*/

CREATE DESCENDING INDEX IX_RECIBOS_CAJA_RECIENTES ON RECIBOS_CAJA (RECA_FECHA, RECA_ID);
CREATE DESCENDING INDEX IX_EGRESOS_RECIENTES ON EGRESOS (EGRE_FECHA, EGRE_ID);
