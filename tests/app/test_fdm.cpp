#include "db/clientdataset.h"
#include "dm.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

const QString rechazoAcceso =
    q("Acceso no permitido. Comuníquese con el administrador del sistema.");

class FdmTest : public ModulosTest {
protected:
    void SetUp() override {
        ModulosTest::SetUp();
        if (HasFatalFailure())
            return;
        conectar(q("CAJERO"));
    }
    void sql(const char *text) { fdm->Talmera.execute(q(text)); }
};

TEST_F(FdmTest, AccessRightsAndConfigurationCompareExactly) {
    sql("insert into acceso_usuario values ('CAJERO', 'CAJA', 22, 's')");
    sql("insert into acceso_usuario values ('CAJERO', 'C. X PAGAR', 51, 'S')");
    struct Case {
        const char *modulo;
        int opcion;
        bool esperado;
    } cases[] = {
        {"CAJA", 20, true},       // granted to the demo cashier
        {"CAJA", 22, false},      // "s" is not "S"
        {"CAJA", 0, false},       // no row
        {"C. X PAGAR", 51, true}, // the payables module, with its dot and spaces
        {"CXPAGAR", 51, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fdm->valide_acceso(q(c.modulo), c.opcion), c.esperado) << c.modulo << c.opcion;
    fdm->administrador = true;
    for (const Case &c : cases)
        EXPECT_TRUE(fdm->valide_acceso(q(c.modulo), c.opcion));
    EXPECT_TRUE(fdm->acceso_editacomproba(q("NADIE"), q("CONTABILIDAD"), 30));

    sql("update configuracion set conf_valor = 'Si' where conf_propiedad = 'VALIDAR EFECTIVO EN "
        "CAJA'");
    EXPECT_EQ(fdm->configuracion(q("CAJA"), q("EGRESOS"), q("VALIDAR EFECTIVO EN CAJA")), q("Si"));
    EXPECT_TRUE(dialogos->calls.empty());
    EXPECT_EQ(fdm->configuracion(q("CAJA"), q("GENERAL"), q("NO EXISTE ' OR '1'='1")), q(""));
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("No se encontró la configuración NO EXISTE ' OR '1'='1")});
}

TEST_F(FdmTest, EveryCatalogueKeyAndOptionReadsItsRow) {
    // A new company carries a row for every key the program reads: a misspelt name in the
    // catalogue shows "No se encontró la configuración".
    const ClaveConfiguracion *claves[] = {
        &conf::nombre_compania,
        &conf::duracion_busquedas,
        &conf::duracion_advertencias,
        &conf::dias_documentos_futuros,
        &conf::moneda_en_letras,
        &conf::final_en_letras,
        &conf::previsualizar_impresion,
        &conf::control_anulacion,
        &conf::color_ventana_principal,
        &conf::movimiento_al_entrar,
        &conf::movimientos_mensual_o_diaria,
        &conf::esperar_copias,
        &conf::esperar_copias_documentos,
        &conf::inhabilitar_fecha_caja,
        &conf::numeracion_formas_pago,
        &conf::prefijo_banco_formas_pago,
        &conf::formas_pago_negativas,
        &conf::validar_efectivo,
        &conf::egresos_en_cero,
        &conf::concepto_con_proveedor,
        &conf::formato_cheque,
        &conf::retenciones_cartera,
        &conf::inhabilitar_fecha_cartera,
        &conf::unificar_vendedores_cobradores,
        &conf::retenciones_cxpagar,
        &conf::inhabilitar_fecha_cxpagar,
        &conf::redondeo_totales_cxpagar,
        &conf::consecutivos_por_cuenta,
        &conf::retencion_iva_simplificado,
        &conf::puntos_por_vendedor,
        &conf::esperar_copias_facturacion,
        &conf::cantidades_en_cero,
        &conf::control_impresiones,
        &conf::segunda_impresora,
        &conf::fecha_bloqueo,
        &conf::ano_inicio,
        &conf::mes_inicio,
        &conf::tipo_puc,
        &conf::comprobantes_descuadrados,
        &conf::redondeo_comprobantes,
        &conf::saldo_al_digitar,
        &conf::inhabilitar_porcentaje_retencion,
        &conf::modificar_comprobantes_otros,
        &conf::papel_comprobantes,
        &conf::ciudad_a_sugerir,
        &conf::grupo_proveedores,
        &conf::letras_en_nit,
        &conf::modificar_digito_nit,
    };
    for (const ClaveConfiguracion *c : claves)
        fdm->configuracion(*c);
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();

    sql("insert into acceso_usuario values ('CAJERO', 'C. X PAGAR', 51, 'S')");
    EXPECT_TRUE(fdm->valide_acceso(acceso::consultar_anticipo_proveedor));
    EXPECT_TRUE(fdm->valide_acceso(acceso::crear_recicaja)); // granted to the demo cashier
    EXPECT_FALSE(acceso_permitido(acceso::crear_caja));
    EXPECT_FALSE(acceso_permitido(acceso::editar_comprobante, Rechazo::MensajeMinuscula));
    EXPECT_EQ(
        dialogos->texts(),
        (QStringList{rechazoAcceso,
                     q("Acceso no permitido. comuníquese con el administrador del sistema.")}));
}

TEST_F(FdmTest, PrinterNamesComeFromTheMap) {
    QFile map(dataDir() + q("/impresoras.cfg"));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write("11,Epson LX-350\r\n1,HP LaserJet\r\n");
    map.close();
    EXPECT_EQ(fdm->nombre_impresora(q("1")), q("HP LaserJet"));
    EXPECT_EQ(fdm->nombre_impresora(q("11")), q("Epson LX-350"));
    map.remove();
    EXPECT_EQ(fdm->nombre_impresora(q("1")), q(""));
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Error abriendo el archivo") + dataDir() + q("/impresoras.cfg")});
}

// Datasets are configured wherever they sit in the window's tree, and handlers set before
// are replaced.
TEST_F(FdmTest, ConfigurarProvidersReachesNestedDatasets) {
    QObject ventana;
    auto *contenedor = new QObject(&ventana);
    auto *anidado = new db::ClientDataSet(new QObject(contenedor), q("CAnidado"));
    auto *directo = new db::ClientDataSet(&ventana, q("CDirecto"));
    bool viejo = false;
    anidado->onPostError = [&](db::ClientDataSet &, const db::DataSetError &, db::ErrorAction &) {
        viejo = true;
    };
    fdm->ConfigurarProviders(&ventana);
    for (db::ClientDataSet *ds : {anidado, directo}) {
        EXPECT_EQ(ds->packetRecords, 1000);
        ds->setConnection(&fdm->Talmera);
        ds->setCommandText(q("select * from sucursales"));
        ds->open();
        ds->append();
        EXPECT_THROW(ds->post(), db::AbortOperation); // SUCU_ID is required
    }
    EXPECT_FALSE(viejo);
    EXPECT_EQ(dialogos->calls.size(), 2u);
}

TEST_F(FdmTest, DatasetErrorsAreNamedInSpanish) {
    sql("update or insert into nombres_campos (nombre, descripcion) values ('CONF_MODULO', "
        "'Módulo') matching (nombre)");
    sql("delete from nombres_campos where nombre = 'CONF_CATEGORIA'");
    QObject ventana;
    auto *ds = new db::ClientDataSet(&ventana, q("CConfig"));
    ds->setConnection(&fdm->Talmera);
    ds->setCommandText(q("select * from configuracion where conf_modulo = 'CAJA'"));
    fdm->ConfigurarProviders(&ventana);
    ds->open();

    // Two required fields left empty: display names, each followed by ", ".
    ds->append();
    ds->field(q("CONF_PROPIEDAD")).setValue(q("X"));
    EXPECT_THROW(ds->post(), db::AbortOperation);
    EXPECT_EQ(dialogos->calls.back().text,
              q("Los campos Módulo, CONF_CATEGORIA,  son obligatorios."));
    // A field shown under a caption (a grid column's) is named by it.
    ds->field(q("CONF_CATEGORIA")).displayLabel = q("Categoría");
    EXPECT_THROW(ds->post(), db::AbortOperation);
    EXPECT_EQ(dialogos->calls.back().text, q("Los campos Módulo, Categoría,  son obligatorios."));
    // The error stays in the status bar as a warning.
    EXPECT_EQ(fdm->barra().estado(), BarraEstado::Estado::Advertencia);

    // A key already in the database: the fields of the key by their captions, never a table,
    // and the engine's English nowhere on screen.
    ds->field(q("CONF_MODULO")).setValue(q("GENERAL"));
    ds->field(q("CONF_CATEGORIA")).setValue(q("GENERAL"));
    ds->field(q("CONF_PROPIEDAD")).setValue(q("NOMBRE COMPAÑIA"));
    ds->field(q("CONF_PROPIEDAD")).displayLabel = q("Propiedad");
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 1);
    const QString repetido =
        q("Ya existe un registro con los mismos valores de Módulo, Categoría y Propiedad.");
    EXPECT_EQ(dialogos->calls.back().text, repetido);
    EXPECT_EQ(fdm->barra().mensaje(), repetido);
    // Engine text the program has no sentence for stays in the log.
    fdm->ENoManejada(nullptr, db::DbError(q("Dynamic SQL Error\nSQL error code = -104"), 1));
    EXPECT_EQ(dialogos->calls.back().text, q("La base de datos no aceptó la operación. El "
                                             "detalle quedó en el registro de errores."));

    // A non-database error on the unhandled path.
    fdm->ENoManejada(nullptr, ErrorConversion("'abc' no es un número entero válido"));
    EXPECT_EQ(dialogos->calls.back().text,
              q("Se presento el siguiente error: 'abc' no es un número entero válido"));
    // Every error went to the log, one line each.
    QFile log(dataDir() + q("/ERRORES.TXT"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count('\n'), 5);
}

TEST_F(FdmTest, StatusBarPrecedence) {
    sql("update configuracion set conf_valor = '1' where conf_propiedad = 'DURACION DE LAS "
        "ADVERTENCIAS'");
    BarraEstado &barra = fdm->barra();
    fdm->mostrar_mensaje();
    EXPECT_EQ(barra.estado(), BarraEstado::Estado::Ocupado);
    fdm->mostrar_advertencia(q("saldo insuficiente")); // a warning replaces the busy message
    EXPECT_EQ(barra.mensaje(), q("Advertencia: saldo insuficiente"));
    fdm->quitar_mensaje(); // the end of a fetch leaves it alone
    fdm->mostrar_mensaje();
    fdm->mostrar_alerta(q("otra cosa"));
    EXPECT_EQ(barra.estado(), BarraEstado::Estado::Advertencia);
    EXPECT_EQ(barra.timer().interval(), 100);
    EXPECT_TRUE(barra.timer().isActive());
    // The warning clears when its timer runs out; the time-out is raised here, not waited for.
    ASSERT_TRUE(QMetaObject::invokeMethod(&barra.timer(), "timeout", Qt::DirectConnection));
    EXPECT_FALSE(barra.timer().isActive());
    EXPECT_EQ(barra.estado(), BarraEstado::Estado::Normal);
    EXPECT_EQ(barra.mensaje(), q(""));
    fdm->mostrar_alerta(q("cierre de caja"));
    EXPECT_EQ(barra.mensaje(), q("RECORDAR: cierre de caja"));
    fdm->sin_mensaje = true;
    barra.limpiar();
    fdm->mostrar_mensaje();
    EXPECT_EQ(barra.estado(), BarraEstado::Estado::Normal);
}

} // namespace
