/*
  General database (general.fdb), shared by every company of the
  installation: the users with their names and administrator flag, and the
  companies with the data printed on their documents.
*/

-- USUA_ADMIN = 'S' passes every access check of every company.
CREATE TABLE USUARIO (
  USUA_COD    VARCHAR(10) NOT NULL,
  USUA_NOMBRE VARCHAR(60),
  USUA_ADMIN  VARCHAR(1) DEFAULT 'N',
  CONSTRAINT PK_USUARIO PRIMARY KEY (USUA_COD)
);

-- COMP_COD is the company folder name under the data directory.
CREATE TABLE COMPANIA (
  COMP_COD        VARCHAR(20) NOT NULL,
  COM_NOMBRE      VARCHAR(80),
  COMP_NIT        VARCHAR(20),
  COMP_LOGO       BLOB SUB_TYPE 0,
  COMP_DIR        VARCHAR(80),
  COMP_TELS       VARCHAR(60),
  COMP_ENCABEZADO BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_COMPANIA PRIMARY KEY (COMP_COD)
);
