/*
 * Gives every configuration key and access option a constexpr row, so that callers pass a name to
 * the lookups instead of spelling out texts and numbers. A ClaveConfiguracion row picks a
 * CONFIGURACION entry by three texts together. An OpcionAcceso row picks an ACCESO_USUARIO entry
 * by module and number. acceso_permitido checks one of these rows and, on refusal, shows the text
 * chosen by a Rechazo value.
 */
#pragma once

// Every configuration key and access option the program reads, by name. Call sites use these
// names, never the module, category and property texts or the option numbers themselves.

// A row of CONFIGURACION: module, category and property.
struct ClaveConfiguracion {
    // Points at a string literal, so the rows own no text and, being constexpr, exist for the
    // whole run of the program.
    const char *modulo;
    // A key is told apart only by all three texts together: the same property text under two
    // categories or two modules names two different rows.
    const char *categoria;
    // Spelled as the row has it: accents such as Ñ, spaces and, in one key, a trailing period are
    // all part of the text.
    const char *propiedad;
};

// A row of ACCESO_USUARIO: module and option number.
struct OpcionAcceso {
    // Module text of the option's row; it is written on its own and need not match the module
    // texts used by the configuration keys.
    const char *modulo;
    // Option number within its module; the same number appears in several modules, so a row is
    // only identified together with its module.
    int opcion;
};

namespace conf {

// GENERAL / GENERAL
inline constexpr ClaveConfiguracion nombre_compania{"GENERAL", "GENERAL", "NOMBRE COMPAÑIA"};
// inline constexpr gives each row a single definition that every file including this header
// shares; both duration keys sit under module and category GENERAL.
inline constexpr ClaveConfiguracion duracion_busquedas{"GENERAL", "GENERAL",
                                                       "DURACION DE LAS BUSQUEDAS"};
inline constexpr ClaveConfiguracion duracion_advertencias{"GENERAL", "GENERAL",
                                                          "DURACION DE LAS ADVERTENCIAS"};
inline constexpr ClaveConfiguracion dias_documentos_futuros{
    "GENERAL", "GENERAL", "MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS"};
// moneda_en_letras and final_en_letras differ only in their property text; both belong to writing
// amounts in words.
inline constexpr ClaveConfiguracion moneda_en_letras{
    "GENERAL", "GENERAL", "NOMBRE DE LA MONEDA A USAR EN LOS MONTOS EN LETRAS"};
inline constexpr ClaveConfiguracion final_en_letras{"GENERAL", "GENERAL",
                                                    "FINAL DE LA CADENA DE MONTOS EN LETRAS"};
inline constexpr ClaveConfiguracion previsualizar_impresion{
    "GENERAL", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS"};
inline constexpr ClaveConfiguracion control_anulacion{
    "GENERAL", "GENERAL", "ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS"};

// CAJA
inline constexpr ClaveConfiguracion color_ventana_principal{"CAJA", "GENERAL",
                                                            "COLOR VENTANA PRINCIPAL"};
inline constexpr ClaveConfiguracion movimiento_al_entrar{
    "CAJA", "GENERAL", "MOSTRAR EL MOVIMIENTO POR CAJA AL ENTRAR AL MODULO"};
inline constexpr ClaveConfiguracion movimientos_mensual_o_diaria{
    "CAJA", "GENERAL", "CONSULTA DE MOVIMIENTOS MENSUAL O DIARIA"};
// Same property text as esperar_copias_documentos but under category GENERAL instead of
// DOCUMENTOS, so the two are separate rows with separate values.
inline constexpr ClaveConfiguracion esperar_copias{
    "CAJA", "GENERAL", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO"};
inline constexpr ClaveConfiguracion esperar_copias_documentos{
    "CAJA", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO"};
// INHABILITAR FECHA EN DOCUMENTOS exists once per module here (CAJA, CARTERA, CXPAGAR), each under
// DOCUMENTOS, so each module reads its own setting.
inline constexpr ClaveConfiguracion inhabilitar_fecha_caja{"CAJA", "DOCUMENTOS",
                                                           "INHABILITAR FECHA EN DOCUMENTOS"};
inline constexpr ClaveConfiguracion numeracion_formas_pago{
    "CAJA", "RECIBOS", "USAR NUMERACION CONSECUTIVA PARA LAS FORMAS DE PAGO"};
inline constexpr ClaveConfiguracion prefijo_banco_formas_pago{
    "CAJA", "RECIBOS", "PREFIJO DEL BANCO PARA LAS FORMAS DE PAGO AUTOMATICAS"};
inline constexpr ClaveConfiguracion formas_pago_negativas{
    "CAJA", "RECIBOS", "PERMITIR FORMAS DE PAGO NEGATIVAS PARA REGISTRAR DEVOLUCIONES A CLIENTES"};
inline constexpr ClaveConfiguracion validar_efectivo{"CAJA", "EGRESOS", "VALIDAR EFECTIVO EN CAJA"};
inline constexpr ClaveConfiguracion egresos_en_cero{
    "CAJA", "EGRESOS", "PERMITIR EGRESOS EN CERO PARA HACER CRUCES DE SALDOS"};
inline constexpr ClaveConfiguracion concepto_con_proveedor{
    "CAJA", "EGRESOS", "COMPONER CONCEPTO CON NUMERO DE PROVEEDOR"};
inline constexpr ClaveConfiguracion formato_cheque{
    "CAJA", "EGRESOS", "IMPRIMIR CON FORMATO DEL CHEQUE SI EL PAGO ES DEL BANCO"};

// CARTERA, CXPAGAR, BANCOS, COMPRAS, FACTURACION
inline constexpr ClaveConfiguracion retenciones_cartera{"CARTERA", "SALDOS",
                                                        "DESCONTAR RETENCIONES POR CAUSACION"};
inline constexpr ClaveConfiguracion inhabilitar_fecha_cartera{"CARTERA", "DOCUMENTOS",
                                                              "INHABILITAR FECHA EN DOCUMENTOS"};
inline constexpr ClaveConfiguracion unificar_vendedores_cobradores{
    "CARTERA", "COMISIONES", "UNIFICAR CODIGOS DE VENDEDORES Y COBRADORES"};
// Same category and property text as retenciones_cartera; only the module differs.
inline constexpr ClaveConfiguracion retenciones_cxpagar{"CXPAGAR", "SALDOS",
                                                        "DESCONTAR RETENCIONES POR CAUSACION"};
inline constexpr ClaveConfiguracion inhabilitar_fecha_cxpagar{"CXPAGAR", "DOCUMENTOS",
                                                              "INHABILITAR FECHA EN DOCUMENTOS"};
inline constexpr ClaveConfiguracion redondeo_totales_cxpagar{
    "CXPAGAR", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES"};
inline constexpr ClaveConfiguracion consecutivos_por_cuenta{"BANCOS", "DEVOLUCIONES",
                                                            "CONSECUTIVOS POR CUENTA"};
// Lives under COMPRAS / FACTURAS, the only COMPRAS key in this table.
inline constexpr ClaveConfiguracion retencion_iva_simplificado{
    "COMPRAS", "FACTURAS", "PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO"};
inline constexpr ClaveConfiguracion puntos_por_vendedor{"FACTURACION", "FACTURAS",
                                                        "ACUMULAR PUNTOS DE VENTAS POR VENDEDOR"};
// Unlike the two CAJA keys, this property text ends in DE LOS DOCUMENTOS, so it cannot be found by
// reusing their text with another module.
inline constexpr ClaveConfiguracion esperar_copias_facturacion{
    "FACTURACION", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS"};
inline constexpr ClaveConfiguracion cantidades_en_cero{"FACTURACION", "DOCUMENTOS",
                                                       "IMPRIMIR CANTIDADES Y PRECIOS EN CERO"};
// The period at the end of the property text belongs to it.
inline constexpr ClaveConfiguracion control_impresiones{
    "FACTURACION", "DOCUMENTOS", "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO."};
// Shares category FACTURAS with puntos_por_vendedor, while the three keys above it use DOCUMENTOS.
inline constexpr ClaveConfiguracion segunda_impresora{"FACTURACION", "FACTURAS",
                                                      "CODIGO DE LA SEGUNDA IMPRESORA"};

// CONTABILIDAD
inline constexpr ClaveConfiguracion fecha_bloqueo{"CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO"};
// The start year and the start month are two separate keys, read one by one.
inline constexpr ClaveConfiguracion ano_inicio{"CONTABILIDAD", "GENERAL", "AÑO DE INICIO"};
inline constexpr ClaveConfiguracion mes_inicio{"CONTABILIDAD", "GENERAL", "MES DE INICIO"};
inline constexpr ClaveConfiguracion tipo_puc{"CONTABILIDAD", "GENERAL", "TIPO DE PUC A UTILIZAR"};
inline constexpr ClaveConfiguracion comprobantes_descuadrados{"CONTABILIDAD", "GENERAL",
                                                              "PERMITIR COMPROBANTES DESCUADRADOS"};
inline constexpr ClaveConfiguracion redondeo_comprobantes{
    "CONTABILIDAD", "GENERAL", "REDONDEO AL MULTIPLO DE DIEZ EN COMPROBANTES"};
inline constexpr ClaveConfiguracion saldo_al_digitar{
    "CONTABILIDAD", "COMPROBANTES",
    "MOSTRAR SALDO POR CUENTA Y POR TERCERO AL DIGITAR MOVIMIENTOS"};
inline constexpr ClaveConfiguracion inhabilitar_porcentaje_retencion{
    "CONTABILIDAD", "COMPROBANTES", "INHABILITAR PORCENTAJE EN CUENTAS DE RETENCION"};
inline constexpr ClaveConfiguracion modificar_comprobantes_otros{
    "CONTABILIDAD", "COMPROBANTES", "MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS"};
inline constexpr ClaveConfiguracion papel_comprobantes{
    "CONTABILIDAD", "COMPROBANTES", "TAMAÑO DEL PAPEL PARA IMPRIMIR COMPROBANTES CONTABLES"};
inline constexpr ClaveConfiguracion ciudad_a_sugerir{"CONTABILIDAD", "TERCEROS",
                                                     "CODIGO DE CIUDAD A SUGERIR"};
inline constexpr ClaveConfiguracion grupo_proveedores{"CONTABILIDAD", "TERCEROS",
                                                      "CODIGO DE GRUPO PROVEEDORES"};
inline constexpr ClaveConfiguracion letras_en_nit{
    "CONTABILIDAD", "TERCEROS", "PERMITIR LETRAS Y CARACTERES ADICIONALES EN NIT"};
inline constexpr ClaveConfiguracion modificar_digito_nit{
    "CONTABILIDAD", "TERCEROS", "PERMITIR MODIFICAR DIGITO DE VERIFICACION DEL NIT"};

} // namespace conf

namespace acceso {

// CAJA
inline constexpr OpcionAcceso crear_caja{"CAJA", 0};
// In the groups from 0 to 70 the last digit follows one pattern: 0 for crear, 1 for buscar and 2
// for borrar or anular.
inline constexpr OpcionAcceso buscar_cajas{"CAJA", 1};
inline constexpr OpcionAcceso borrar_caja{"CAJA", 2};
inline constexpr OpcionAcceso crear_tercero{"CAJA", 10};
inline constexpr OpcionAcceso buscar_terceros{"CAJA", 11};
inline constexpr OpcionAcceso crear_recicaja{"CAJA", 20};
inline constexpr OpcionAcceso buscar_recicajas{"CAJA", 21};
inline constexpr OpcionAcceso anular_recicaja{"CAJA", 22};
inline constexpr OpcionAcceso crear_reciprovisional{"CAJA", 30};
inline constexpr OpcionAcceso buscar_reciprovisionales{"CAJA", 31};
inline constexpr OpcionAcceso anular_reciprovisional{"CAJA", 32};
inline constexpr OpcionAcceso crear_egreso{"CAJA", 40};
inline constexpr OpcionAcceso buscar_egresos{"CAJA", 41};
inline constexpr OpcionAcceso anular_egreso{"CAJA", 42};
inline constexpr OpcionAcceso crear_camdoc{"CAJA", 50};
inline constexpr OpcionAcceso buscar_camdocumentos{"CAJA", 51};
inline constexpr OpcionAcceso anular_camdoc{"CAJA", 52};
inline constexpr OpcionAcceso crear_trascaja{"CAJA", 60};
inline constexpr OpcionAcceso buscar_trascajas{"CAJA", 61};
inline constexpr OpcionAcceso anular_trascaja{"CAJA", 62};
inline constexpr OpcionAcceso crear_constarjeta{"CAJA", 70};
inline constexpr OpcionAcceso buscar_constarjetas{"CAJA", 71};
inline constexpr OpcionAcceso anular_constarjeta{"CAJA", 72};
// From 80 on the numbers run on one by one within a group and no longer follow the crear, buscar,
// anular pattern.
inline constexpr OpcionAcceso formas_pago{"CAJA", 80};
inline constexpr OpcionAcceso numeracion{"CAJA", 81};
inline constexpr OpcionAcceso tarjetas{"CAJA", 82};
inline constexpr OpcionAcceso formatos_desde_mantenimiento{"CAJA", 83};
// The same option guards the print formats from the main menu and the accounting interface
// from the maintenance menu window.
inline constexpr OpcionAcceso formatos_impresion{"CAJA", 84};
inline constexpr OpcionAcceso interfaz_desde_mantenimiento{"CAJA", 84};
inline constexpr OpcionAcceso interfaz_contable{"CAJA", 85};
// Posting the saved documents left without voucher makes vouchers: an option of its own, next to
// the interfaces.
inline constexpr OpcionAcceso pendientes_contabilizar{"CAJA", 86};
inline constexpr OpcionAcceso saldo_caja{"CAJA", 90};
inline constexpr OpcionAcceso resumen_movimiento{"CAJA", 91};
inline constexpr OpcionAcceso documentos_caja{"CAJA", 92};
inline constexpr OpcionAcceso cronologico{"CAJA", 100};
inline constexpr OpcionAcceso consecutivos{"CAJA", 101};
// The disbursements by class show what was paid to whom: an option of their own, next to the
// other registers.
inline constexpr OpcionAcceso egresos_clasificados{"CAJA", 102};
inline constexpr OpcionAcceso movimiento_caja{"CAJA", 110};
inline constexpr OpcionAcceso movimiento_documento{"CAJA", 111};
inline constexpr OpcionAcceso cuadre_caja{"CAJA", 112};
inline constexpr OpcionAcceso ver_movimiento{"CAJA", 120};
// Rebuilding the kept cash balances: administrators, or users granted it.
inline constexpr OpcionAcceso recalculo_saldos{"CAJA", 121};

// CONTABILIDAD
inline constexpr OpcionAcceso crear_cuenta{"CONTABILIDAD", 0};
// CONTABILIDAD keeps its own numbering; 30, 31 and 32 are grabar, editar and borrar of vouchers.
inline constexpr OpcionAcceso grabar_centros{"CONTABILIDAD", 20};
inline constexpr OpcionAcceso grabar_comprobante{"CONTABILIDAD", 30};
inline constexpr OpcionAcceso editar_comprobante{"CONTABILIDAD", 31};
inline constexpr OpcionAcceso borrar_comprobante{"CONTABILIDAD", 32};

// Consultations of other modules' documents.
inline constexpr OpcionAcceso consultar_factura_venta{"FACTURACION", 21};
inline constexpr OpcionAcceso consultar_devolucion_venta{"FACTURACION", 41};
inline constexpr OpcionAcceso consultar_factura_compra{"COMPRAS", 21};
inline constexpr OpcionAcceso consultar_devolucion_compra{"COMPRAS", 41};
inline constexpr OpcionAcceso consultar_nota_debito{"CARTERA", 11};
inline constexpr OpcionAcceso consultar_nota_credito{"CARTERA", 21};
inline constexpr OpcionAcceso consultar_anticipo_cliente{"CARTERA", 51};
// The module text here is "C. X PAGAR", with spaces and periods, while the configuration keys use
// "CXPAGAR".
inline constexpr OpcionAcceso consultar_anticipo_proveedor{"C. X PAGAR", 51};
inline constexpr OpcionAcceso consultar_consignacion{"BANCOS", 11};
inline constexpr OpcionAcceso consultar_cheque_devuelto{"BANCOS", 41};

} // namespace acceso

// The two forms of the standard refusal; the lower-case one is shown by the cash movement
// window, the consultation windows and the accounting options.
enum class Rechazo {
    Mensaje,          // "Acceso no permitido. Comuníquese con el administrador del sistema."
    MensajeMinuscula, // the same with "comuníquese" in lower case
};

// Only declared: a declaration that returns QString by value needs no complete type, so callers of
// mensaje_rechazo include QString themselves.
class QString;

// The standard refusal text.
QString mensaje_rechazo(Rechazo forma = Rechazo::Mensaje);
// Shows the standard refusal (a plain message box).
void rechazar_acceso(Rechazo forma = Rechazo::Mensaje);
// True when the signed-in user may use `opcion`; otherwise shows the refusal and answers false.
bool acceso_permitido(const OpcionAcceso &opcion, Rechazo forma = Rechazo::Mensaje);
