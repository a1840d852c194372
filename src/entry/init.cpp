/*
 * init.cpp -- the routines R may call through .C, registered when the
 * package loads.
 *
 * vel_main is the package's specified entry; vel_run_status tells what its
 * last call achieved, which its R wrapper returns.  vel_run is the typed
 * entry through .Call, which minimize() and read_pla() use,
 * vel_options gives the option table and vel_messages the messages of the
 * last run, which the wrapper of vel_main reads.  vel_alloc_outstanding reports the
 * host layer's count of live blocks, so that the tests can check that every
 * call, finished or failed, releases what it allocated.  The R side of the
 * registration is the host layer's; this table only names the routines.
 */
#include <climits>

#include "../covering/search/lp.h"
#include "../host/host.h"
#include "../host/value.h"
#include "entry.h"

/* The bits of vel_last_status: 1 when the last call wrote veltemp.out, 2
   when it failed. */
static void vel_run_status(int *status)
{
    *status = vel_last_status();
}

static void vel_alloc_outstanding(int *count)
{
    long n = vel_alloc_count();
    *count = n > INT_MAX ? INT_MAX : (int)n;
}

/* The LP solver of the build ("Clp 1.17.6", or "none"), which exact
   covering uses for its linear relaxation. */
static host_value *vel_lp_solver(const host_value *)
{
    return hv_string(lp_solver_name());
}

/* Through void (*)(void), the generic function type, so that the cast is
   not taken for a mistake. */
#define C_ROUTINE(f) ((void (*)(void))(f))

static const int vel_main_types[] = {HOST_ARG_STRING, HOST_ARG_STRING};
static const int vel_alloc_outstanding_types[] = {HOST_ARG_INT};
static const int vel_run_status_types[] = {HOST_ARG_INT};

static const host_routine c_routines[] = {
    {"vel_main", C_ROUTINE(vel_main), 2, vel_main_types},
    {"vel_run_status", C_ROUTINE(vel_run_status), 1, vel_run_status_types},
    {"vel_alloc_outstanding", C_ROUTINE(vel_alloc_outstanding), 1, vel_alloc_outstanding_types},
    {0, 0, 0, 0}};

struct _DllInfo;

static const host_call_routine call_routines[] = {
    {"vel_run", vel_run_typed},
    {"vel_options", vel_option_table},
    {"vel_messages", vel_last_messages},
    {"vel_lp_solver", vel_lp_solver},
    {0, 0}};

extern "C" void R_init_velmin(struct _DllInfo *dll)
{
    host_register_routines(dll, c_routines, call_routines);
}
