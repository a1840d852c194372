/*
 * host_r.cpp -- the R flavour of the host services: R's checked allocator
 * and R's console.
 *
 * R_chk_calloc and R_chk_realloc raise an R error instead of returning
 * null; that error leaves the call through R's own jump, and the entry's
 * next call finds the blocks still registered and releases them.
 *
 * Interrupts.  R_CheckUserInterrupt raises a pending interrupt with R's
 * own jump, which must not cross the core's frames; it is therefore called
 * inside R_ToplevelExec, which catches the jump and reports it by
 * returning FALSE, with no R handler run.  (An error raised by an event
 * handler that the check runs is caught the same way and stops the run
 * too.)  The interrupt is thereby used up, so once the run has unwound it
 * is signalled again, as R does: the interrupt condition goes to the
 * handlers (tryCatch(interrupt = ...)), and when none takes it the
 * evaluation is aborted to the top level.
 */
#define R_NO_REMAP
#include <R.h>
#include <R_ext/Print.h>
#include <R_ext/Rdynload.h>
#include <R_ext/RS.h>
#include <R_ext/Utils.h>
#include <Rinternals.h>

#include <cstdarg>
#include <cstring>

#include "host.h"
#include "host_raw.h"

void *host_raw_calloc(size_t bytes)
{
    return R_chk_calloc(1, bytes);
}

void *host_raw_realloc(void *p, size_t bytes)
{
    return R_chk_realloc(p, bytes);
}

void host_raw_free(void *p)
{
    R_chk_free(p);
}

void vel_printf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Rvprintf(fmt, ap);
    va_end(ap);
}

void vel_flush(void)
{
    R_FlushConsole();
}

/* Rprintf ends a text at its first NUL, so the pieces between NUL bytes go
   out one by one, none longer than R's own print buffer holds. */
void vel_print_text(const char *text, size_t n)
{
    const size_t piece = 4096;
    size_t at = 0;
    while (at < n) {
        size_t len = strnlen(text + at, n - at < piece ? n - at : piece);
        if (len > 0)
            Rprintf("%.*s", (int)len, text + at);
        at += len;
        if (at < n && text[at] == '\0')
            at++;
    }
}

static void check_user_interrupt(void *)
{
    R_CheckUserInterrupt();
}

int host_raw_interrupt_pending(void)
{
    return R_ToplevelExec(check_user_interrupt, NULL) ? 0 : 1;
}

/* R keeps its pending interrupt itself: there is no request of ours to
   forget. */
void host_raw_interrupt_clear(void)
{
}

void host_raw_interrupt_resume(void)
{
    SEXP cls = PROTECT(Rf_allocVector(STRSXP, 2));
    SET_STRING_ELT(cls, 0, Rf_mkChar("interrupt"));
    SET_STRING_ELT(cls, 1, Rf_mkChar("condition"));
    SEXP cond = PROTECT(Rf_allocVector(VECSXP, 0));
    Rf_setAttrib(cond, R_ClassSymbol, cls);
    SEXP signal = PROTECT(Rf_lang2(Rf_install("signalCondition"), cond));
    Rf_eval(signal, R_BaseEnv);
    SEXP restart = PROTECT(Rf_mkString("abort"));
    SEXP abort = PROTECT(Rf_lang2(Rf_install("invokeRestart"), restart));
    Rf_eval(abort, R_BaseEnv);
    UNPROTECT(5);
}

/* R copies the definitions it is given, so the table built here may go
   once registered. */
void host_register_routines(void *dll, const host_routine *routines)
{
    enum { MAX_ROUTINES = 16, MAX_ARGS = 8 };
    static R_NativePrimitiveArgType types[MAX_ROUTINES][MAX_ARGS];
    R_CMethodDef methods[MAX_ROUTINES + 1] = {};
    int n = 0;
    for (; routines[n].name != 0; n++) {
        if (n == MAX_ROUTINES || routines[n].arg_count > MAX_ARGS)
            Rf_error("velmin: routine table too large");
        for (int k = 0; k < routines[n].arg_count; k++)
            types[n][k] = routines[n].arg_types[k] == HOST_ARG_INT ? INTSXP : STRSXP;
        methods[n].name = routines[n].name;
        methods[n].fun = (DL_FUNC)routines[n].fn;
        methods[n].numArgs = routines[n].arg_count;
        methods[n].types = types[n];
    }
    R_registerRoutines((DllInfo *)dll, methods, NULL, NULL, NULL);
    R_useDynamicSymbols((DllInfo *)dll, FALSE);
}
