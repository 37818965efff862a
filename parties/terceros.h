#pragma once

#include <QString>

class Entradas;
class QWidget;

// Opens "Nuevo tercero" beside the window `desde` (its workspace, else the main one).
void abrir_nuevo_tercero(QWidget *desde = nullptr);
// Opens "Modificar tercero" on the party `nit`; a party not on file is reported and nothing
// stays open. The window itself enables saving only with the right to create parties.
void abrir_modificar_tercero(const QString &nit, QWidget *desde = nullptr);
// Registers the third-party windows the main window opens by name, and the third-party picker
// of the other areas.
void registrar_terceros(Entradas &entradas);
