/*
 * options.cpp -- definitions and reset of the option flags tabled in
 * options.h.
 */
#include "options.h"

#define VEL_OPTION_DEFINE(name, dflt, debug) int name = dflt;
VEL_OPTIONS(VEL_OPTION_DEFINE)
#undef VEL_OPTION_DEFINE

void options_reset(int debug)
{
#define VEL_OPTION_RESET(name, dflt, on_debug) name = (debug && (on_debug)) ? 1 : (dflt);
    VEL_OPTIONS(VEL_OPTION_RESET)
#undef VEL_OPTION_RESET
}
