/*
 * init.cpp -- registration of the routines R may call through .C.
 *
 * vel_main is the package's one entry.  vel_alloc_outstanding reports the
 * host layer's count of live blocks, so that the tests can check that every
 * call, finished or failed, releases what it allocated.
 */
#define R_NO_REMAP
#include <R.h>
#include <R_ext/Rdynload.h>
#include <Rinternals.h>

#include <climits>

#include "entry.h"
#include "host.h"

static void vel_alloc_outstanding(int *count)
{
    long n = vel_alloc_count();
    *count = n > INT_MAX ? INT_MAX : (int)n;
}

/* Through void (*)(void), the generic function type, so that the cast to
   R's DL_FUNC is not taken for a mistake. */
#define C_ROUTINE(f) ((DL_FUNC)(void (*)(void))(f))

static R_NativePrimitiveArgType vel_main_types[] = {STRSXP, STRSXP};
static R_NativePrimitiveArgType vel_alloc_outstanding_types[] = {INTSXP};

static const R_CMethodDef c_methods[] = {
    {"vel_main", C_ROUTINE(vel_main), 2, vel_main_types},
    {"vel_alloc_outstanding", C_ROUTINE(vel_alloc_outstanding), 1, vel_alloc_outstanding_types},
    {NULL, NULL, 0, NULL}};

extern "C" void R_init_velmin(DllInfo *dll)
{
    R_registerRoutines(dll, c_methods, NULL, NULL, NULL);
    R_useDynamicSymbols(dll, FALSE);
}
