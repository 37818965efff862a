#include "maestros.h"

#include "caja.h"
#include "cajeros.h"
#include "formapago.h"
#include "nvacaja.h"
#include "principal.h"
#include "tarjetas.h"

namespace {

template <typename Ventana> FabricaVentana fabrica()
{
    return [](QWidget *parent) -> QWidget * { return new Ventana(parent); };
}

} // namespace

void registrar_maestros(Tfprincipal &principal)
{
    principal.registrar_ventana(QStringLiteral("crear_cajas"), fabrica<Tfnvacaja>());
    principal.registrar_ventana(QStringLiteral("buscar_cajas"), fabrica<Tfcaja>());
    principal.registrar_ventana(QStringLiteral("cajeros"), fabrica<Tfcajeros>());
    principal.registrar_ventana(QStringLiteral("formas_pago"), fabrica<Tfformapago>());
    principal.registrar_ventana(QStringLiteral("tarjetas"), fabrica<Tftarjetas>());
}
