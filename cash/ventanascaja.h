#pragma once

class Entradas;

// Registers the cash position windows the main window's entries open: "Movimiento de caja" and
// "Recálculo de saldos".
void registrar_caja(Entradas &entradas);
