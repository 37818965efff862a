/*
 * Defines the four global data-module pointers, null until set.
 */
#include "modulossuite.h"

Tfdmfact *fdmfact = nullptr;
TfdmInv *fdmInv = nullptr;
TfdmArt *fdmArt = nullptr;
Tfdmcmp *fdmcmp = nullptr;
