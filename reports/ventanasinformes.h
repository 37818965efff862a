#pragma once

class Entradas;

// Registers the searches, consultations and reports the main window's entries open. Their
// entries stay disabled until their windows are registered here.
void registrar_informes(Entradas &entradas);
