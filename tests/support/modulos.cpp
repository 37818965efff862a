#include "support/modulos.h"

#include "dm.h"
#include "shell/aplicacion.h"

void ModulosTest::SetUp() {
    DatabaseTest::SetUp();
    if (HasFatalFailure())
        return;
    modulos = std::make_unique<QObject>();
    crear_modulos(modulos.get());
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogos = scripted.get();
    fdm->setDialogs(std::move(scripted));
    fdm->directorio_instalacion = dataDir();
}

void ModulosTest::TearDown() {
    modulos.reset();
    fdm = nullptr;
    dialogos = nullptr;
}

void ModulosTest::conectar(const QString &usuario) {
    // The owner, as on the server: fixtures write rights and settings, which only the
    // administrator role may; what each role may do is tested on its own.
    fdm->Talmera.attach(companyDatabase(), TestTarget::adminUser(), TestTarget::adminPassword());
    fdm->usuario = usuario;
}
