#pragma once

class Tfprincipal;

// Registers the cash master windows the main window's entries open: "Crear caja", "Cajas",
// "Cajeros", "Formas de pago" and "Tarjetas débito y crédito".
void registrar_maestros(Tfprincipal &principal);
