/*
  General database (general.fdb), demo installation: the demo company and
  its two users, an administrator and a cashier.
*/

INSERT INTO COMPANIA (COMP_COD, COM_NOMBRE, COMP_NIT, COMP_DIR, COMP_TELS, COMP_ENCABEZADO)
  VALUES ('empresa1', 'DISTRIBUCIONES LA CEIBA S.A.S.', '900457321-6',
          'Carrera 27 No. 36-14, Bucaramanga, Santander', '(607) 645 2310 - 317 482 9056',
          'NIT 900.457.321-6 - Responsable de IVA - Bucaramanga, Colombia');

INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE, USUA_ADMIN) VALUES ('ADMIN', 'Administrador del sistema', 'S');
INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE, USUA_ADMIN) VALUES ('CAJERO', 'María Fernanda Gómez Peña', 'N');
