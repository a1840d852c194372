/*
 * host_r.cpp -- the R flavour of the host services: memory, R's console,
 * R's interrupts and errors, routine registration.
 *
 * Memory comes from R's checked allocator.  When it fails, R raises its
 * error ("could not allocate memory") and jumps out of the run, so the
 * failure is the host's to handle, not the core's.
 *
 * R's jumps.  Whatever R raises while the core runs (the allocator's
 * error, an error of the console or of a connection the console is sunk
 * into) is caught by host_guard, which runs the run inside
 * R_UnwindProtect: the entry's clean-up releases the run, every block and
 * stream, then the jump goes on.
 *
 * Interrupts.  R_CheckUserInterrupt raises a pending interrupt with R's
 * own jump, and an elapsed time limit (setTimeLimit) as an error; neither
 * may cross the core's frames.  The check is therefore called inside
 * R_ToplevelExec, which catches the jump and reports it by returning
 * FALSE, and inside that within R_tryCatchError, which takes an error's
 * condition and keeps it.  Either stops the run.  The interrupt or the
 * error is thereby used up, so once the run has unwound it is signalled
 * again, as R would have: an interrupt goes to the interrupt handlers
 * (tryCatch(interrupt = ...)) and, when none takes it, the evaluation is
 * aborted to the top level; an error is raised again as the very condition
 * R made, so that tryCatch(error = ...) sees it.
 */
#define R_NO_REMAP
#include <R.h>
#include <R_ext/Print.h>
#include <R_ext/Rdynload.h>
#include <R_ext/RS.h>
#include <R_ext/Utils.h>
#include <Rinternals.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "host.h"
#include "host_raw.h"
#include "value.h"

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

void vel_flush(void)
{
    R_FlushConsole();
}

/* Rprintf ends a text at its first NUL, so the pieces between NUL bytes go
   out one by one, none longer than R's own print buffer holds. */
void host_raw_print(const char *text, size_t n)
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

struct guard_call {
    void (*body)(void *);
    void (*cleanup)(void *);
    void *data;
};

static SEXP guard_body(void *p)
{
    guard_call *g = (guard_call *)p;
    g->body(g->data);
    return R_NilValue;
}

static void guard_cleanup(void *p, Rboolean jump)
{
    guard_call *g = (guard_call *)p;
    if (jump)
        g->cleanup(g->data);
}

void host_guard(void (*body)(void *), void (*cleanup)(void *), void *data)
{
    guard_call g = {body, cleanup, data};
    R_UnwindProtect(guard_body, &g, guard_cleanup, &g, NULL);
}

/* The condition of an error raised by the last check, kept from R's
   collector until it is raised again; null when there is none. */
static SEXP stopping_error = NULL;

static SEXP check_user_interrupt_body(void *)
{
    R_CheckUserInterrupt();
    return R_NilValue;
}

static SEXP keep_error(SEXP cond, void *)
{
    R_PreserveObject(cond);
    stopping_error = cond;
    return R_NilValue;
}

static void check_user_interrupt(void *)
{
    R_tryCatchError(check_user_interrupt_body, NULL, keep_error, NULL);
}

int host_raw_interrupt_pending(void)
{
    if (!R_ToplevelExec(check_user_interrupt, NULL))
        return 1;
    return stopping_error != NULL;
}

/* R keeps its pending interrupt itself: there is no request of ours to
   forget, only an error kept by a run that did not get to raise it. */
void host_raw_interrupt_clear(void)
{
    if (stopping_error != NULL) {
        R_ReleaseObject(stopping_error);
        stopping_error = NULL;
    }
}

void host_raw_interrupt_resume(void)
{
    if (stopping_error != NULL) {
        SEXP cond = stopping_error;
        stopping_error = NULL;
        PROTECT(cond);
        R_ReleaseObject(cond);
        SEXP stop = PROTECT(Rf_lang2(Rf_install("stop"), cond));
        Rf_eval(stop, R_BaseEnv);
        UNPROTECT(2);
        return;
    }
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

/* ---- typed values and .Call ---------------------------------------- */

/* An R object as a host value: lists (with names), character, logical,
   integer and double vectors, integer matrices; anything else, and NULL,
   as null. */
static host_value *value_of_r(SEXP x)
{
    int n = Rf_length(x);
    host_value *v = 0;
    switch (TYPEOF(x)) {
    case VECSXP: {
        v = hv_list(n);
        SEXP names = Rf_getAttrib(x, R_NamesSymbol);
        for (int i = 0; i < n; i++) {
            const char *name =
                names != R_NilValue ? CHAR(STRING_ELT(names, i)) : (const char *)0;
            hv_set(v, i, name, value_of_r(VECTOR_ELT(x, i)));
        }
        break;
    }
    case STRSXP:
        v = hv_strings(n);
        for (int i = 0; i < n; i++)
            if (STRING_ELT(x, i) != NA_STRING)
                hv_set_string(v, i, Rf_translateChar(STRING_ELT(x, i)));
        break;
    case LGLSXP:
        v = hv_logicals(n);
        for (int i = 0; i < n; i++)
            v->ints[i] = LOGICAL(x)[i] == NA_LOGICAL ? HV_NA : LOGICAL(x)[i];
        break;
    case INTSXP: {
        SEXP dim = Rf_getAttrib(x, R_DimSymbol);
        if (TYPEOF(dim) == INTSXP && Rf_length(dim) == 2)
            v = hv_int_matrix(INTEGER(dim)[0], INTEGER(dim)[1]);
        else
            v = hv_ints(n);
        const int *xs = INTEGER(x);
        for (int i = 0; i < n; i++)
            v->ints[i] = xs[i] == NA_INTEGER ? HV_NA : xs[i];
        break;
    }
    case REALSXP:
        v = hv_reals(n);
        for (int i = 0; i < n; i++)
            v->reals[i] = REAL(x)[i];
        break;
    default:
        break;
    }
    return v;
}

/* A host value as a new R object (unprotected; the caller protects it). */
static SEXP r_of_value(const host_value *v)
{
    if (v == 0)
        return R_NilValue;
    SEXP x = R_NilValue;
    switch (v->kind) {
    case HV_LIST: {
        x = PROTECT(Rf_allocVector(VECSXP, v->length));
        SEXP names = PROTECT(Rf_allocVector(STRSXP, v->length));
        int named = 0;
        for (int i = 0; i < v->length; i++) {
            SET_VECTOR_ELT(x, i, r_of_value(v->items[i]));
            SET_STRING_ELT(names, i, Rf_mkChar(v->names[i] ? v->names[i] : ""));
            named |= v->names[i] != 0;
        }
        if (named)
            Rf_setAttrib(x, R_NamesSymbol, names);
        UNPROTECT(2);
        return x;
    }
    case HV_STRING:
        x = PROTECT(Rf_allocVector(STRSXP, v->length));
        for (int i = 0; i < v->length; i++)
            SET_STRING_ELT(x, i, v->strings[i] ? Rf_mkChar(v->strings[i]) : NA_STRING);
        break;
    case HV_LOGICAL:
        x = PROTECT(Rf_allocVector(LGLSXP, v->length));
        for (int i = 0; i < v->length; i++)
            LOGICAL(x)[i] = v->ints[i] == HV_NA ? NA_LOGICAL : v->ints[i];
        break;
    case HV_INT:
        x = PROTECT(Rf_allocVector(INTSXP, v->length));
        for (int i = 0; i < v->length; i++)
            INTEGER(x)[i] = v->ints[i] == HV_NA ? NA_INTEGER : v->ints[i];
        if (v->is_matrix) {
            SEXP dim = PROTECT(Rf_allocVector(INTSXP, 2));
            INTEGER(dim)[0] = v->nrow;
            INTEGER(dim)[1] = v->ncol;
            Rf_setAttrib(x, R_DimSymbol, dim);
            UNPROTECT(1);
        }
        break;
    default:
        x = PROTECT(Rf_allocVector(REALSXP, v->length));
        for (int i = 0; i < v->length; i++)
            REAL(x)[i] = v->reals[i];
        break;
    }
    UNPROTECT(1);
    return x;
}

/* One .Call: the arguments become a host value, the routine runs, its
   result becomes an R object.  Both trees are freed whatever happens: an
   R error raised on the way (an allocation that fails while converting,
   say) jumps through the clean-up. */
struct typed_call {
    host_value *(*fn)(const host_value *);
    SEXP args;
    host_value *in, *out;
};

static SEXP typed_call_body(void *p)
{
    typed_call *c = (typed_call *)p;
    c->in = value_of_r(c->args);
    c->out = c->fn(c->in);
    return r_of_value(c->out);
}

static void typed_call_cleanup(void *p, Rboolean)
{
    typed_call *c = (typed_call *)p;
    hv_free(c->in);
    hv_free(c->out);
    c->in = c->out = 0;
}

enum { MAX_CALLS = 4 };
static host_value *(*call_fns[MAX_CALLS])(const host_value *);

static SEXP run_typed_call(int k, SEXP args)
{
    typed_call c = {call_fns[k], args, 0, 0};
    SEXP token = PROTECT(R_MakeUnwindCont());
    SEXP result = R_UnwindProtect(typed_call_body, &c, typed_call_cleanup, &c, token);
    UNPROTECT(1);
    return result;
}

/* .Call needs a C function per routine: one trampoline per slot. */
static SEXP call_0(SEXP a) { return run_typed_call(0, a); }
static SEXP call_1(SEXP a) { return run_typed_call(1, a); }
static SEXP call_2(SEXP a) { return run_typed_call(2, a); }
static SEXP call_3(SEXP a) { return run_typed_call(3, a); }
static SEXP (*const trampolines[MAX_CALLS])(SEXP) = {call_0, call_1, call_2, call_3};

/* R copies the definitions it is given, so the tables built here may go
   once registered. */
void host_register_routines(void *dll, const host_routine *routines,
                            const host_call_routine *calls)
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
    R_CallMethodDef call_methods[MAX_CALLS + 1] = {};
    for (int k = 0; calls != 0 && calls[k].name != 0; k++) {
        if (k == MAX_CALLS)
            Rf_error("velmin: routine table too large");
        call_fns[k] = calls[k].fn;
        call_methods[k].name = calls[k].name;
        call_methods[k].fun = (DL_FUNC)(void (*)(void))trampolines[k];
        call_methods[k].numArgs = 1;
    }
    R_registerRoutines((DllInfo *)dll, methods, call_methods, NULL, NULL);
    R_useDynamicSymbols((DllInfo *)dll, FALSE);
}
