#pragma once

class Tfprincipal;

// Every window the program has built, registered with the main window's entries, and the
// services the areas lend each other (posting, voucher prints, the disbursement's class picker).
void registrar_ventanas(Tfprincipal &principal);
