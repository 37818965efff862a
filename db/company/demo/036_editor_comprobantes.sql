/*
  Company database (talmera.fdb) of the demo company: its accountant corrects
  the vouchers the cash documents posted (an account, a cost centre, a third
  party) in "Editar comprobantes contables", so they are not read only there.
*/
UPDATE CONFIGURACION SET CONF_VALOR = 'SI'
 WHERE CONF_MODULO = 'CONTABILIDAD' AND CONF_CATEGORIA = 'COMPROBANTES'
   AND CONF_PROPIEDAD = 'MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS';
