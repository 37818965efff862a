/*
 * Names the application, keeps exceptions from leaving the event loop, and creates the data
 * modules. notify returns false quietly for AbortOperation and passes other std::exception errors
 * to fdm's ENoManejada. crear_modulos creates fdm before installing the dialog default and the
 * other modules.
 */
#include "aplicacion.h"

#include "accounting/dmcnt.h"
#include "cash/dmcja.h"
#include "db/dataseterror.h"
#include "dm.h"
#include "ui/dialogs.h"
#include "modulossuite.h"
#include "parties/dmter.h"
#include "receivables/dmbnc.h"
#include "receivables/dmcar.h"
#include "receivables/dmcxp.h"

TalmeraApplication::TalmeraApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tesorería - Talmera"));
    setOrganizationName(QStringLiteral("VTQ"));
}

bool TalmeraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::AbortOperation &) {
        return false;
    } catch (const std::exception &error) {
        // Before crear_modulos, fdm is null and such errors go unreported.
        if (fdm)
            fdm->ENoManejada(receiver, error);
        return false;
    }
}

void crear_modulos(QObject *owner)
{
    fdm = new Tfdm(owner);
    // Shared widgets (grids, navigators) reach fdm's dialogs, whichever service it holds.
    Dialogs::setDefault([] { return &fdm->dialogs(); });
    fdmcxp = new Tfdmcxp(owner);
    fdmfact = new Tfdmfact(owner);
    fdmInv = new TfdmInv(owner);
    fdmArt = new TfdmArt(owner);
    fdmcar = new Tfdmcar(owner);
    fdmcnt = new Tfdmcnt(owner);
    fdmcmp = new Tfdmcmp(owner);
    fdmcja = new Tfdmcja(owner);
    fdmbnc = new Tfdmbnc(owner);
    fdmter = new Tfdmter(owner);
}
