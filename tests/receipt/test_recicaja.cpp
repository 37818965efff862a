#include "recicajatest.h"

namespace {

TEST_F(RecicajaTest, KeyboardReceiptIsSavedPostedAndHandedToPrint) {
    auto efectivo = [this] {
        return fdm->Talmera
            .queryValue(q("select saldo from saldo_en_efectivo(1, current_date + 1)"))
            .toCurrency();
    };
    const Currency antes = efectivo();
    abrir();
    EXPECT_EQ(ventana->CRecicaja->field(q("PREF_PRE")).asString(), q("0000"));
    EXPECT_EQ(ventana->ENumero->text(), q("000001"));
    tercero("890200756");
    ASSERT_TRUE(ventana->PCliente->isVisible()) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(ventana->CRecicaja->field(q("COBR_COD")).asInteger(), 1);
    // The first invoice in part (its discount and withholding pending go with it), the second
    // in full.
    documento("000001", "400");
    documento("000002");
    tecla(Qt::Key_F2); // continue: the panel closes with one cash line for the whole amount
    ASSERT_FALSE(ventana->PCliente->isVisible()) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(detalle().recordCount(), 2);
    EXPECT_EQ(ventana->CRecicaja->field(q("RECA_MONTO")).asCurrency(), money("900"));
    EXPECT_EQ(ventana->CRecicaja->field(q("RECA_CONC")).asString(),
              q("Ab. FACTURA FV09000001, FACTURA FV09000002, "));
    ASSERT_EQ(pago().recordCount(), 1);
    EXPECT_EQ(pago().field(q("RCPA_MONTO")).asCurrency(), money("900"));

    // Cash 600, a cheque for the rest.
    celda(ventana->GPago, "RCPA_MONTO", "600");
    QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
    EXPECT_EQ(pago().field(q("RCPA_MONTO")).asCurrency(), money("300"));
    // The cheque is typed along its row: Tab takes each cell and goes on to the next one.
    for (const char *texto : {"C", "07", "4455", "123"}) {
        teclear(texto);
        tecla(Qt::Key_Tab);
    }
    EXPECT_EQ(pago().field(q("RCPA_NUMERO")).asString(), q("123"));
    tecla(Qt::Key_F2);

    const int id = valor(q("select reca_id from recibos_caja where reca_numero = '000001' and "
                           "pref_pre = '0000'"))
                       .toInt();
    ASSERT_GT(id, 0) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(impresos, std::vector<int>{id});
    EXPECT_EQ(fdmcja->id_imprimir_recibo, QString::number(id));
    EXPECT_EQ(filas(q("select terc_nit, reca_monto, reca_dtof, reca_rtftemonto, cobr_cod, "
                      "reca_usuario from recibos_caja")),
              QStringList{q("890200756|900.00|20.00|25.00|1|ADMIN")});
    EXPECT_EQ(filas(q("select rcde_item, rcde_iddoc, rcde_dtof, rcde_rtfte, rcde_abono from "
                      "recibos_caja_detalle order by rcde_item")),
              (QStringList{q("1|9001|20.00|25.00|400.00"), q("2|9002|0.00|0.00|500.00")}));
    EXPECT_EQ(filas(q("select rcpa_item, fopa_id, rcpa_banco, rcpa_cuenta, rcpa_numero, "
                      "rcpa_monto from recibos_caja_pago order by rcpa_item")),
              (QStringList{q("1|1||||600.00"), q("2|2|07|4455|123|300.00")}));
    // 1000 - 400 - 20 - 25; 500 paid.
    EXPECT_EQ(saldo(9001), q("555.00"));
    EXPECT_EQ(saldo(9002), q("0.00"));
    // The cheque went to the bank with the consignment its form asks for; the cash stays.
    EXPECT_EQ(valor(q("select count(*) from consigna")), q("1"));
    EXPECT_EQ(valor(q("select count(*) from movimiento_caja where tido_cod = 61")), q("1"));
    EXPECT_EQ(efectivo() - antes, money("600"));
    EXPECT_EQ(filas(q("select fopa_id, dpca_numero, dpca_monto, dpca_tiposal from "
                      "documentos_pago_caja")),
              QStringList{q("2|123|300.00|71")});
    // A balanced voucher for the receipt and for its consignment.
    EXPECT_EQ(filas(q("select enco_tiporef, sum(code_debito) - sum(code_credito), "
                      "iif(sum(code_debito) > 0, 'S', 'N') from comprobante_encabezado e join "
                      "comprobante_detalle d on d.enco_consec = e.enco_consec group by "
                      "enco_tiporef order by enco_tiporef")),
              (QStringList{q("61|0.00|S"), q("71|0.00|S")}))
        << dialogos->texts().join(q(" | ")).toStdString();
    // The next receipt continues the series.
    EXPECT_EQ(ventana->CRecicaja->field(q("RECA_NUMERO")).asString(), q("000002"));
    EXPECT_EQ(ventana->CRecicaja->field(q("RECA_ID")).asInteger(), 0);
    EXPECT_TRUE(detalle().isEmpty());
    EXPECT_TRUE(pago().isEmpty());
}

TEST_F(RecicajaTest, SaveRefusalsTellWhyAndWriteNothing) {
    struct Caso {
        const char *nombre;
        std::function<void(RecicajaTest &)> preparar;
        const char *texto;
    } casos[] = {
        {"cero", [](RecicajaTest &) {}, "El monto del recibo no puede ser cero."},
        {"sin pagos", [](RecicajaTest &t) { escribir(t.ventana->ETotal, q("100")); },
         "Debe ingresar las formas de pago."},
        {"sumas distintas",
         [](RecicajaTest &t) {
             escribir(t.ventana->ETotal, q("100"));
             QTest::keyClick(t.ventana->GPago->view(), Qt::Key_Insert);
             t.celda(t.ventana->GPago, "RCPA_MONTO", "100.01");
         },
         "La suma de las formas de pago debe ser igual al monto recibido."},
        {"sin tercero",
         [](RecicajaTest &t) {
             escribir(t.ventana->ETotal, q("100"));
             QTest::keyClick(t.ventana->GPago->view(), Qt::Key_Insert);
             t.celda(t.ventana->GPago, "RCPA_MONTO", "100");
         },
         "Debe indicar un tercero para el recibo."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        abrir();
        c.preparar(*this);
        dialogos->calls.clear();
        tecla(Qt::Key_F2);
        EXPECT_EQ(dialogos->texts(), QStringList{q(c.texto)});
        EXPECT_EQ(valor(q("select count(*) from recibos_caja")), q("0"));
        EXPECT_TRUE(impresos.empty());
        ventana->cancelar();
        ventana.reset();
    }
}

TEST_F(RecicajaTest, FreeReceiptOfAPartyThatIsNoCustomer) {
    const QString nit = valor(q("select first 1 terc_nit from terceros where terc_clie = 'N' "
                                "order by terc_nit"));
    ASSERT_FALSE(nit.isEmpty());
    abrir();
    tercero(nit.toUtf8().constData());
    EXPECT_FALSE(ventana->PCliente->isVisible());
    EXPECT_FALSE(ventana->ETotal->isReadOnly());
    escribir(ventana->ETotal, q("250"));
    QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
    EXPECT_EQ(pago().field(q("RCPA_MONTO")).asCurrency(), money("250"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(filas(q("select terc_nit, reca_monto from recibos_caja")),
              QStringList{nit + q("|250.00")})
        << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(valor(q("select count(*) from recibos_caja_detalle")), q("0"));
    EXPECT_EQ(impresos.size(), 1u);
}

TEST_F(RecicajaTest, DocumentsTwiceOrOfAnotherCustomerAreRefused) {
    abrir();
    tercero("890200756");
    documento("000002");
    dialogos->calls.clear();
    documento("000002");
    EXPECT_EQ(dialogos->texts(), QStringList{q("El documento a pagar ya existe en este recibo.")});
    // Invoice 3 belongs to another customer.
    dialogos->calls.clear();
    documento("000003");
    EXPECT_EQ(dialogos->texts(), QStringList{q("El documento indicado pertenece a otro Cliente.")});
    tecla(Qt::Key_F2);
    EXPECT_EQ(detalle().recordCount(), 1);
    ventana->cancelar();
}

// The balance rule and F5 on a line whose document has balance B (the invoice of 500, or a
// credit of -50 stood in by the procedure's answer).
TEST_F(RecicajaTest, AbonoFollowsTheBalance) {
    abrir();
    tercero("890200756");
    ReglasRecibo &r = ventana->reglas();
    struct Caso {
        const char *nombre;
        const char *dtof, *abono;
        bool f5;
        const char *esperado;
    } casos[] = {
        {"abono sobre el saldo", "0", "520", false, "500"},
        {"descuento y abono", "10", "500", false, "490"},
        {"abono menor queda", "0", "100", false, "100"},
        {"F5 completa el saldo", "5", "0", true, "495"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        detalle().append();
        detalle().field(q("RCDE_TIPODOC")).setValue(31);
        detalle().field(q("RCDE_PREFIJO")).setValue(q("FV09"));
        detalle().field(q("RCDE_NUMERO")).setValue(q("000002"));
        detalle().field(q("RCDE_DTOF")).setValue(money(c.dtof));
        detalle().field(q("RCDE_ABONO")).setValue(money(c.abono));
        if (c.f5)
            r.pagados.calcule_abono();
        EXPECT_EQ(detalle().field(q("RCDE_ABONO")).asCurrency(), money(c.esperado));
        detalle().cancel();
    }
    // All amounts 0: F5 changes nothing.
    detalle().append();
    r.pagados.calcule_abono();
    EXPECT_EQ(detalle().field(q("RCDE_ABONO")).asCurrency(), Currency());
    detalle().cancel();
    ventana->cancelar();
}

TEST_F(RecicajaTest, RecoveryTouchesOnlyTheUsersOwnUnfinishedReceipt) {
    auto unfinished = [this](const char *usuario) {
        fdm->Talmera.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, "
                               "reca_numero, reca_fecha, terc_nit, reca_monto, reca_usuario) "
                               "values (0, 1, '0000', '000777', current_date, '890200756', 70, "
                               ":u)"),
                             {{q("u"), q(usuario)}});
        fdm->Talmera.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, "
                               "rcpa_monto) values (0, 1, 1, 70)"));
    };
    // Another cashier's: no question, untouched.
    unfinished("OTRA");
    abrir();
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    ventana->cancelar();
    ventana.reset();
    EXPECT_EQ(valor(q("select count(*) from recibos_caja_pago where reca_id = 0")), q("1"));

    // The user's own: Abort deletes it with its lines; Retry shows it.
    fdm->Talmera.execute(q("update recibos_caja set reca_usuario = 'ADMIN' where reca_id = 0"));
    dialogos->confirmAnswers = {true};
    abrir();
    EXPECT_EQ(ventana->CRecicaja->field(q("RECA_NUMERO")).asString(), q("000777"));
    EXPECT_EQ(pago().recordCount(), 1);
    ventana->cancelar();
    ventana.reset();
    dialogos->confirmAnswers = {false};
    abrir();
    EXPECT_EQ(dialogos->texts().last(),
              q("Se encontró un recibo previo que no está correctamente registrado. Desea "
                "Eliminarlo o Recuperarlo?"));
    EXPECT_EQ(valor(q("select count(*) from recibos_caja")), q("0"));
    EXPECT_EQ(valor(q("select count(*) from recibos_caja_pago")), q("0"));
    EXPECT_EQ(ventana->CRecicaja->field(q("RECA_NUMERO")).asString(),
              valor(q("select pref_actual from prefijos where tido_cod = 61 and pref_pre = "
                      "'0000'")));
    ventana->cancelar();
}

TEST_F(RecicajaTest, AutomaticChequeNumbersComeFromTheGenerator) {
    configurar("USAR NUMERACION CONSECUTIVA PARA LAS FORMAS DE PAGO", "SI");
    configurar("PREFIJO DEL BANCO PARA LAS FORMAS DE PAGO AUTOMATICAS", "AU");
    // A number stored before (typed or older) is passed.
    fdm->Talmera.execute(q("execute block as begin "
                           "insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                           "reca_fecha, terc_nit, reca_monto, reca_usuario) values (800, 1, "
                           "'0000', '000900', current_date, '890200756', 5, 'X'); "
                           "insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, "
                           "rcpa_banco, rcpa_cuenta, rcpa_numero, rcpa_monto) values (800, 1, 5, "
                           "'AU', '9999', '000041', 5); end"));
    abrir();
    escribir(ventana->ETotal, q("100"));
    QStringList numeros;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
        celda(ventana->GPago, "FOPA_ID", "C");
        numeros << pago().field(q("RCPA_BANCO")).asString() + q("/") +
                       pago().field(q("RCPA_CUENTA")).asString() + q("/") +
                       pago().field(q("RCPA_NUMERO")).asString();
        celda(ventana->GPago, "RCPA_MONTO", "50");
    }
    EXPECT_EQ(numeros, (QStringList{q("AU/9999/000042"), q("AU/9999/000043")}));
    ventana->cancelar();
}

} // namespace

namespace {

// Qt's own message boxes, offscreen: the recovery question, a refusal and the cancel question
// each open, are answered and leave the window working, with what was typed.
TEST_F(RecicajaTest, RealMessageBoxesLeaveTheWindowWorking) {
    fdm->setDialogs(std::make_unique<QtDialogs>());
    dialogos = nullptr;
    fdm->Talmera.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                           "reca_fecha, reca_monto, reca_usuario) values (0, 1, '0000', "
                           "'000555', current_date, 70, 'ADMIN')"));
    QStringList textos;
    QTimer contestador;
    contestador.setInterval(1);
    QObject::connect(&contestador, &QTimer::timeout, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja)
            return;
        textos << caja->text();
        if (QAbstractButton *abortar = caja->button(QMessageBox::Abort))
            abortar->click();
        else if (QAbstractButton *no = caja->button(QMessageBox::No))
            no->click();
        else
            caja->accept();
    });
    contestador.start();
    ventana = std::make_unique<Tfrecicaja>();
    ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    asentar();
    tecla(Qt::Key_F2);
    const QString prefijo = ventana->CRecicaja->field(q("PREF_PRE")).asString();
    const QString numero = ventana->CRecicaja->field(q("RECA_NUMERO")).asString();
    escribir(ventana->ETotal, q("100"));
    QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
    ventana->GPago->view()->setFocus();
    tecla(Qt::Key_Escape);
    contestador.stop();
    EXPECT_EQ(textos,
              (QStringList{q("Se encontró un recibo previo que no está correctamente registrado. "
                             "Desea Eliminarlo o Recuperarlo?"),
                           q("El monto del recibo no puede ser cero."),
                           q("Si cancela ahora perderá los datos no grabados, continuar?")}));
    EXPECT_EQ(valor(q("select count(*) from recibos_caja")), q("0"));
    // No keeps what was typed.
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(ventana->CRecicaja->field(q("PREF_PRE")).asString(), prefijo);
    EXPECT_EQ(ventana->CRecicaja->field(q("RECA_NUMERO")).asString(), numero);
    EXPECT_EQ(pago().recordCount(), 1);
    EXPECT_EQ(ventana->CRecicaja->field(q("RECA_MONTO")).asCurrency(), money("100"));
}

} // namespace

namespace {

// Answering No to dropping the documents keeps them, in the panel and at the bottom.
TEST_F(RecicajaTest, NoToCancellingKeepsTheDocuments) {
    abrir();
    tercero("890200756");
    documento("000002");
    dialogos->confirmAnswers = {false};
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(ventana->PCliente->isVisible());
    EXPECT_EQ(detalle().recordCount(), 1);
    tecla(Qt::Key_F2);
    ASSERT_FALSE(ventana->PCliente->isVisible());
    dialogos->confirmAnswers = {false};
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(detalle().recordCount(), 1);
    EXPECT_EQ(dialogos->texts(),
              (QStringList{q("Esta seguro de borrar las documentos a pagar digitados?"),
                           q("Esta seguro de borrar las documentos a pagar digitados?")}));
    ventana->cancelar();
}

// The documents listed are their customer's: another customer typed over them asks first. No
// keeps the customer and his documents; Yes takes the documents and the sums they gave away,
// and the new customer's documents are listed.
TEST_F(RecicajaTest, AnotherCustomerTypedOverDocumentsAsksFirst) {
    const QString pregunta = q("Esta seguro de borrar las documentos a pagar digitados?");
    abrir();
    tercero("890200756");
    documento("000002");
    tecla(Qt::Key_F2);
    ASSERT_EQ(ventana->CRecicaja->field(q("RECA_MONTO")).asCurrency(), money("500"))
        << dialogos->texts().join(q(" | ")).toStdString();
    const QString nombre = ventana->ENomTercero->text();
    struct Caso {
        bool si;
        const char *queda;
        int lineas;
        const char *monto;
    } casos[] = {{false, "890200756", 1, "500"}, {true, "800123456", 0, "0"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.si);
        dialogos->calls.clear();
        dialogos->confirmAnswers = {c.si};
        tercero("800123456");
        EXPECT_EQ(dialogos->texts(), QStringList{pregunta});
        EXPECT_EQ(ventana->CRecicaja->field(q("TERC_NIT")).asString(), q(c.queda));
        EXPECT_EQ(ventana->ETercero->text(), q(c.queda));
        EXPECT_EQ(detalle().recordCount(), c.lineas);
        EXPECT_EQ(ventana->CRecicaja->field(q("RECA_MONTO")).asCurrency(), money(c.monto));
    }
    EXPECT_NE(ventana->ENomTercero->text(), nombre);
    EXPECT_TRUE(ventana->PCliente->isVisible());
    documento("000003");
    tecla(Qt::Key_F2);
    EXPECT_EQ(ventana->CRecicaja->field(q("RECA_MONTO")).asCurrency(), money("300"));
    EXPECT_EQ(detalle().recordCount(), 1);
    ventana->cancelar();
}

// A receipt with nothing typed closes without a question, at first and after a save; one with a
// party typed asks before it is lost.
TEST_F(RecicajaTest, ClosingAsksOnlyAboutWhatWasTyped) {
    const QString nit = valor(q("select first 1 terc_nit from terceros where terc_clie = 'N' "
                                "order by terc_nit"));
    abrir();
    EXPECT_FALSE(ventana->hay_cambios());
    tercero(nit.toUtf8().constData());
    escribir(ventana->ETotal, q("250"));
    QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
    tecla(Qt::Key_F2);
    ASSERT_EQ(impresos.size(), 1u) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_FALSE(ventana->hay_cambios());
    tercero(nit.toUtf8().constData());
    EXPECT_TRUE(ventana->hay_cambios());
    const size_t antes = dialogos->calls.size();
    dialogos->confirmAnswers = {false};
    ventana->close();
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(dialogos->calls.size(), antes + 1);
    ventana->cancelar();
}

// An interface that asks for review opens the posting review once the receipt is stored; its F2
// makes the voucher. Leaving the review with Esc leaves the receipt saved and its posting pending.
TEST_F(RecicajaTest, ReviewAskedOpensAfterTheSaveAndItsF2MakesTheVoucher) {
    fdm->Talmera.execute(q("update interfaz_caja set incj_confirmar = 'S' where tido_cod = 61"));
    contabiliza::instalar();
    std::vector<Qt::Key> salida{Qt::Key_F2, Qt::Key_Escape};
    int revisiones = 0;
    dialogos->onModal = [&](QWidget *w) -> int {
        auto *r = qobject_cast<Tfcontabiliza *>(w);
        if (!r)
            return 0;
        ++revisiones;
        QTest::keyClick(r->DBGrid1->view(), salida.at(revisiones - 1));
        return r->result();
    };
    abrir();
    for (const char *factura : {"000001", "000002"}) {
        tercero("890200756");
        documento(factura);
        tecla(Qt::Key_F2); // continue: one cash line for the whole amount
        tecla(Qt::Key_F2); // save
    }
    contabilizacion::revision = nullptr;
    EXPECT_EQ(revisiones, 2);
    EXPECT_EQ(valor(q("select count(*) from recibos_caja")), q("2"));
    EXPECT_EQ(filas(q("select r.reca_numero, count(e.enco_consec) from recibos_caja r left join "
                      "comprobante_encabezado e on e.enco_tiporef = 61 and e.enco_idref = "
                      "r.reca_id group by r.reca_numero order by r.reca_numero")),
              (QStringList{q("000001|1"), q("000002|0")}))
        << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_TRUE(dialogos->texts().last().contains(q("la contabilización queda pendiente")));
}

// A posting that fails after the receipt was stored is shown; the receipt stays saved, without
// voucher, and still goes to print.
TEST_F(RecicajaTest, PostingFailureLeavesTheReceiptSaved) {
    db::runInOneTransaction(
        fdm->Talmera,
        {q("create or alter procedure contabil_recicaja (id integer, interfaz integer) returns "
           "(errores integer, revisar varchar(1), idcnt integer) as begin errores = 1 / 0; "
           "suspend; end")});
    const QString nit = valor(q("select first 1 terc_nit from terceros where terc_clie = 'N' "
                                "order by terc_nit"));
    abrir();
    tercero(nit.toUtf8().constData());
    escribir(ventana->ETotal, q("80"));
    QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    ASSERT_EQ(dialogos->calls.size(), 1u) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(dialogos->calls[0].kind, ScriptedDialogs::Kind::Error);
    EXPECT_EQ(valor(q("select count(*) from recibos_caja where reca_monto = 80")), q("1"));
    EXPECT_EQ(valor(q("select count(*) from comprobante_encabezado")), q("0"));
    EXPECT_EQ(impresos.size(), 1u);
}

} // namespace

namespace {

// Documents picked in the customer portfolio arrive on activation: one at a time (refused the
// second time) or as a batch.
TEST_F(RecicajaTest, PortfolioPicksBecomeLines) {
    abrir();
    tercero("890200756");
    auto elegir = [] {
        fdm->tipo_doc_sel = q("31");
        fdm->nomtipo_doc_sel = q("FACTURA");
        fdm->prefijo_doc_sel = q("FV09");
        fdm->numero_doc_sel = q("000002");
    };
    elegir();
    ventana->FormActivate();
    detalle().checkBrowseMode();
    EXPECT_EQ(detalle().recordCount(), 1);
    EXPECT_EQ(detalle().field(q("RCDE_IDDOC")).asInteger(), 9002);
    elegir();
    ventana->FormActivate();
    EXPECT_EQ(dialogos->texts(), QStringList{q("El documento a pagar ya existe en este recibo.")});
    EXPECT_TRUE(fdm->nomtipo_doc_sel.isEmpty());

    // The batch names its documents by id; their numbers come from the invoices' own table.
    fdm->Talmera.execute(
        q("insert into facturas (fact_id, pref_pre, fact_numero) values (9001, 'FV09', '000001')"));
    fdm->Talmera.execute(q("insert into consolide_faltantes (cefa_id, cefa_item, cefa_tipodes, "
                           "cefa_tipoori, cefa_idori) values (7, 1, 61, 31, 9001)"));
    fdm->consolidado_sel = 7;
    ventana->FormActivate();
    EXPECT_EQ(fdm->consolidado_sel, 0);
    EXPECT_EQ(detalle().recordCount(), 2) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(reglas_caja::suma(detalle(), q("RCDE_ABONO")), money("1455"));
    ventana->cancelar();
}

} // namespace

namespace {

// Another cashier saved the number the series proposed while this receipt was typed: the
// receipt takes the series' next number instead of failing.
TEST_F(RecicajaTest, NumberTakenMeanwhileGoesToTheNext) {
    const QString nit = valor(q("select first 1 terc_nit from terceros where terc_clie = 'N' "
                                "order by terc_nit"));
    abrir();
    ASSERT_EQ(ventana->ENumero->text(), q("000001"));
    tercero(nit.toUtf8().constData());
    escribir(ventana->ETotal, q("40"));
    QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
    db::Connection otro;
    attachCompany(otro);
    otro.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                   "reca_fecha, terc_nit, reca_monto, reca_usuario) values (900, 1, '0000', "
                   "'000001', current_date, :nit, 0, 'OTRA')"),
                 {{q("nit"), nit}});
    otro.detach();
    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(filas(q("select reca_numero, reca_usuario from recibos_caja order by reca_numero")),
              (QStringList{q("000001|OTRA"), q("000002|ADMIN")}))
        << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(impresos.size(), 1u);
    EXPECT_EQ(ventana->ENumero->text(), q("000003"));
}

} // namespace

namespace {

// "Recibos de caja" of the main window opens the receipt as a child window, ready for keys.
TEST_F(RecicajaTest, OpensFromTheMainWindow) {
    if (TestTarget::serverMode()) {
        db::Connection admin;
        attachCompany(admin);
        DatabaseTest::serverUser(admin, q("ADMIN"), q("admin"));
    }
    auto principal = std::make_unique<Tfprincipal>(
        QStringList{q("ENTRADA"), q("ADMIN"), q("empresa1"),
                    clave_a_argumento(cifrar_clave(QByteArray("admin"))),
                    TestTarget::connectionString(dataDir())});
    fprincipal = principal.get();
    registrar_caja(principal->entradas());
    ASSERT_EQ(principal->ingresar(), Tfprincipal::Ingreso::Ingresado)
        << dialogos->texts().join(q(" | ")).toStdString();
    principal->resize(1100, 760);
    principal->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principal.get()));
    auto *w = qobject_cast<Tfrecicaja *>(principal->entradas().ejecutar(q("crear_recicaja")));
    ASSERT_TRUE(w) << dialogos->texts().join(q(" | ")).toStdString();
    asentar();
    EXPECT_EQ(w->windowTitle(), q("Recibos de caja"));
    EXPECT_EQ(principal->mdi()->activeSubWindow()->widget(), w);
    EXPECT_EQ(QApplication::focusWidget(), w->ETercero);
    escribir(w->ETercero, q("890200756"));
    asentar();
    EXPECT_TRUE(w->PCliente->isVisible());
    principal.reset();
    fprincipal = nullptr;
}

} // namespace

namespace {

// A number typed that a saved receipt holds, with no consultation to open (none registered
// here): the user is told the number is taken and the series' own number comes back.
TEST_F(RecicajaTest, TakenNumberIsToldAndTheProposedOneComesBack) {
    fdm->Talmera.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                           "reca_fecha, reca_monto, reca_usuario) values (901, 1, '0000', "
                           "'000005', current_date, 0, 'OTRA')"));
    abrir();
    const QString propuesto = ventana->CRecicaja->field(q("RECA_NUMERO")).asString();
    ASSERT_FALSE(propuesto.isEmpty());
    ASSERT_NE(propuesto, q("000005"));
    escribir(ventana->ENumero, q("5"));
    EXPECT_EQ(ventana->CRecicaja->field(q("RECA_NUMERO")).asString(), propuesto);
    EXPECT_EQ(ventana->ENumero->text(), propuesto);
    EXPECT_EQ(dialogos->texts(), QStringList{q("Documento 000005 previamente registrado.")});
    ventana->cancelar();
}

} // namespace

namespace {

// The checks of a payment line: negative amounts, incomplete documents, empty lines, and a
// document the register already holds.
TEST_F(RecicajaTest, PaymentLineChecks) {
    // A transfer of an earlier receipt stays in register 1.
    fdm->Talmera.execute(q("execute block as begin "
                           "insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                           "reca_fecha, terc_nit, reca_monto, reca_usuario) values (902, 1, "
                           "'0000', '000009', current_date, '890200756', 10, 'OTRA'); "
                           "insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, "
                           "rcpa_banco, rcpa_cuenta, rcpa_numero, rcpa_monto) values (902, 1, 5, "
                           "'07', '88', '5', 10); end"));
    abrir();
    escribir(ventana->ETotal, q("100"));
    QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
    dialogos->calls.clear();
    celda(ventana->GPago, "RCPA_MONTO", "-5");
    EXPECT_EQ(pago().field(q("RCPA_MONTO")).asCurrency(), Currency());
    // A cash line of 0 goes without a word (the key that posted it adds no line yet).
    QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
    EXPECT_TRUE(pago().isEmpty());
    QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
    EXPECT_EQ(pago().recordCount(), 1);
    EXPECT_EQ(pago().field(q("RCPA_MONTO")).asCurrency(), money("100"));
    celda(ventana->GPago, "FOPA_ID", "TRA"); // the transfer
    celda(ventana->GPago, "RCPA_BANCO", "07");
    celda(ventana->GPago, "RCPA_CUENTA", "88");
    celda(ventana->GPago, "RCPA_NUMERO", "5");
    EXPECT_EQ(pago().field(q("RCPA_NUMERO")).asString(), QString());
    tecla(Qt::Key_F2);
    EXPECT_EQ(dialogos->texts(),
              (QStringList{q("El monto de la forma de pago no puede ser negativo."),
                           q("El documento de pago ya esta en caja."),
                           q("Debe digitar los datos completos de la forma de pago")}));
    EXPECT_EQ(valor(q("select count(*) from recibos_caja")), q("1"));
}

} // namespace

namespace {

// A document the customer's receivables cannot pay is told why and leaves no line.
TEST_F(RecicajaTest, DocumentLookupRefusals) {
    {
        // Invoice 4 paid in full by an earlier receipt.
        db::Transaction tr(fdm->Talmera);
        tr.execute(q("execute procedure registre_doc_cartera(31, 9004, 'FV09', '000004', "
                     "'890200756', '01', current_date - 12, current_date + 18, 'Factura', 100, 0, "
                     "0, 0, 0, null, 'N')"));
        tr.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                     "reca_fecha, terc_nit, reca_monto, cobr_cod, reca_usuario) values (903, 1, "
                     "'0000', '000010', current_date - 8, '890200756', 100, 1, 'OTRA')"));
        tr.execute(q("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, "
                     "rcde_iddoc, rcde_prefijo, rcde_numero, rcde_abono) values (903, 1, 31, "
                     "9004, 'FV09', '000004', 100)"));
        tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) "
                     "values (903, 1, 1, 100)"));
        tr.commit();
    }
    struct Caso {
        const char *numero;
        QDate fecha;
        const char *texto;
    } casos[] = {
        {"000003", QDate::currentDate(), "El documento indicado pertenece a otro Cliente."},
        {"000001", QDate::currentDate().addDays(-13),
         "La fecha del abono es anterior al documento."},
        {"000004", QDate::currentDate(), "Documento totalmente cancelado."},
        {"000099", QDate::currentDate(), "No se encontró el documento indicado."},
    };
    abrir();
    tercero("890200756");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero);
        ventana->CRecicaja->field(q("RECA_FECHA")).setValue(c.fecha);
        dialogos->calls.clear();
        documento(c.numero);
        EXPECT_EQ(dialogos->texts(), QStringList{q(c.texto)});
        EXPECT_EQ(detalle().field(q("RCDE_IDDOC")).asInteger(), 0);
        detalle().cancel();
    }
    EXPECT_TRUE(detalle().isEmpty());
    ventana->cancelar();
}

} // namespace

namespace {

// A customer without a collector leaves the field empty for the user, and the receipt is not
// saved without one; a collector not listed is refused.
TEST_F(RecicajaTest, CollectorRules) {
    fdm->Talmera.execute(q("update clientes set cobr_cod = null where terc_nit = '890200756'"));
    abrir();
    tercero("890200756");
    EXPECT_TRUE(ventana->CRecicaja->field(q("COBR_COD")).isNull());
    documento("000002");
    // "F2: Continuar" asks for him with the panel still open and the keyboard on his field.
    tecla(Qt::Key_F2);
    EXPECT_EQ(dialogos->texts(), QStringList{q("Debe indicar un Cobrador para el recibo.")});
    EXPECT_TRUE(ventana->PCliente->isVisible());
    EXPECT_TRUE(static_cast<QWidget *>(ventana->CBCobrador) == QApplication::focusWidget() ||
                ventana->CBCobrador->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(valor(q("select count(*) from recibos_caja")), q("0"));
    dialogos->calls.clear();
    ventana->CRecicaja->field(q("COBR_COD")).setValue(99);
    EXPECT_EQ(dialogos->texts(), QStringList{q("El Cobrador 99 está inactivo o no existe.")});
    EXPECT_TRUE(ventana->CRecicaja->field(q("COBR_COD")).isNull());
    ventana->CRecicaja->field(q("COBR_COD")).setValue(2);
    tecla(Qt::Key_F2);
    ASSERT_FALSE(ventana->PCliente->isVisible());
    tecla(Qt::Key_F2);
    EXPECT_EQ(valor(q("select cobr_cod from recibos_caja")), q("2"))
        << dialogos->texts().join(q(" | ")).toStdString();
    ventana.reset();

    // In branch 3 collector 2 is the only active one: he is proposed.
    fdm->sucursal = 3;
    abrir();
    tercero("890200756");
    EXPECT_EQ(ventana->CRecicaja->field(q("COBR_COD")).asInteger(), 2);
    ventana->cancelar();
    fdm->sucursal = 0;
}

} // namespace

namespace {

// A user of a branch sees its series and registers only; a branch without a series of
// receipts closes the window after saying so.
TEST_F(RecicajaTest, BranchUserSeesItsSeriesAndRegisters) {
    fdm->sucursal = 3;
    abrir();
    EXPECT_EQ(ventana->CRecicaja->field(q("PREF_PRE")).asString(), q("CE01"));
    EXPECT_FALSE(ventana->CBPrefijo->isEnabled());
    EXPECT_EQ(ventana->CRecicaja->field(q("CAJA_ID")).asInteger(), 3);
    EXPECT_EQ(ventana->CCajas->recordCount(), 1);
    ventana->cancelar();
    ventana.reset();
    fdm->sucursal = 1;
    auto w = std::make_unique<Tfrecicaja>();
    EXPECT_FALSE(w->abierta());
    EXPECT_EQ(dialogos->texts(), QStringList{q("Debe crear antes un prefijo válido para el "
                                               "documento.")});
    fdm->sucursal = 0;
}

} // namespace

namespace {

// "?" in the party's edit and F6 open the search of third parties; its pick becomes the party.
TEST_F(RecicajaTest, PartySearchPicksTheParty) {
    abrir();
    dialogos->onModal = [](QWidget *w) {
        auto *lista = qobject_cast<Tfterceros *>(w);
        if (!lista) {
            ADD_FAILURE() << "not the list of third parties";
            return 0;
        }
        EXPECT_TRUE(lista->CTerceros->locate(q("TERC_NIT"), q("890200756")));
        lista->SBSeleccionaClick();
        return lista->result();
    };
    escribir(ventana->ETercero, q("?SURT"));
    asentar();
    EXPECT_EQ(ventana->CRecicaja->field(q("TERC_NIT")).asString(), q("890200756"));
    EXPECT_TRUE(ventana->PCliente->isVisible());
    ventana->cancelar();
}

} // namespace

namespace {

// The series' interfaces are read when it is chosen and again when the window is activated: the
// only one is used at the save without asking; once there are several, the save asks, and a
// chooser left without a choice writes nothing.
TEST_F(RecicajaTest, TheSeriesOnlyInterfaceNeedsNoQuestionSeveralAsk) {
    const QString nit = valor(q("select first 1 terc_nit from terceros where terc_clie = 'N' "
                                "order by terc_nit"));
    abrir();
    int preguntas = 0;
    dialogos->onModal = [&](QWidget *w) {
        ++preguntas;
        EXPECT_EQ(w->windowTitle(), q("Interfaz contable"));
        return 0;
    };
    tercero(nit.toUtf8().constData());
    escribir(ventana->ETotal, q("30"));
    QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
    tecla(Qt::Key_F2);
    EXPECT_EQ(preguntas, 0);
    EXPECT_EQ(impresos.size(), 1u) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(valor(q("select count(*) from recibos_caja")), q("1"));

    fdm->Talmera.execute(q("insert into interfaz_caja (incj_id, tido_cod, pref_pre, incj_nombre, "
                           "tico_cod, prco_pre) values (500, 61, '0000', 'OTRA', 'RC', '0000')"));
    ventana->FormActivate();
    tercero(nit.toUtf8().constData());
    escribir(ventana->ETotal, q("40"));
    QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
    tecla(Qt::Key_F2);
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(impresos.size(), 1u);
    EXPECT_EQ(valor(q("select count(*) from recibos_caja")), q("1"));
}

} // namespace
