#pragma once

class Entradas;

// Registers the cash windows the main window's entries open: "Movimiento de caja",
// "Recálculo de saldos", the receipt and the disbursement, and the consultations of receipts,
// disbursements and bank consignments.
void registrar_caja(Entradas &entradas);
