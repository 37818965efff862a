#pragma once

#include "scripteddialogs.h"
#include "support/testdatabase.h"

#include <QObject>

#include <memory>

// The program's data modules for one test, with the scripted dialogs installed in fdm.
class ModulosTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Attaches fdm's company connection as the database administrator, working for the given
    // user.
    void conectar(const QString &usuario = QStringLiteral("ADMIN"));

    std::unique_ptr<QObject> modulos;
    ScriptedDialogs *dialogos = nullptr;
};

// The same, with fdm attached to the company as ADMIN before each test.
class ModulosConectadosTest : public ModulosTest {
protected:
    void SetUp() override {
        ModulosTest::SetUp();
        if (!HasFatalFailure())
            conectar();
    }
};
