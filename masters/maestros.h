#pragma once

class Entradas;

// Registers the cash master windows the main window's entries open: "Crear caja", "Cajas",
// "Cajeros", "Formas de pago" and "Tarjetas débito y crédito"; and the pickers of concepts and
// disbursement classes, cash registers and collectors the other areas ask for.
void registrar_maestros(Entradas &entradas);
