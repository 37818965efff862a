/*
  Company database: names are searched the way users type them. A name
  column on the D_NOMBRE domain compares and sorts without regard to case or
  accents ("caja", "CAJA" and "Cája" all find "Caja Norte"), in LIKE, in
  ">=" and in ORDER BY, and its index serves those searches as it is.
  Name columns that search windows read are declared on this domain.
*/

CREATE DOMAIN D_NOMBRE AS VARCHAR(60) CHARACTER SET UTF8 COLLATE UNICODE_CI_AI;

ALTER TABLE CUENTAS ALTER COLUMN CUEN_NOM TYPE D_NOMBRE;
CREATE INDEX IX_CUENTAS_NOMBRE ON CUENTAS (CUEN_NOM);

ALTER TABLE PUC ALTER COLUMN PUC_NOM TYPE D_NOMBRE;
CREATE INDEX IX_PUC_NOMBRE ON PUC (PUC_NOM);
