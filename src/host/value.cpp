/*
 * value.cpp -- building and releasing trees of host values.
 */
#include "value.h"

#include <cstring>

#include "host.h"
#include "host_raw.h"

/* Host values live outside the allocation registry: the arguments of a
   typed call exist before its run starts, and its results after the run
   has released everything it held.  Whoever builds a tree frees it
   (hv_free); a run keeps the trees it builds where its unwinding finds
   them.  The R flavour's raw allocator never returns null; the plain one
   may, and then the run in progress stops. */
static void *raw_calloc(size_t n, size_t size)
{
    if (size != 0 && n > (size_t)-1 / size)
        fatal(MSG_MEMORY_REQUEST_TOO_LARGE);
    void *p = host_raw_calloc(n * size > 0 ? n * size : 1);
    if (p == 0)
        fatal(MSG_OUT_OF_MEMORY);
    return p;
}

#define HV_ALLOC(type, n) ((type *)raw_calloc((size_t)(n), sizeof(type)))

static void raw_free(void *p)
{
    if (p != 0)
        host_raw_free(p);
}

static host_value *hv_new(int kind, int n)
{
    host_value *v = HV_ALLOC(host_value, 1);
    v->kind = kind;
    v->length = n;
    switch (kind) {
    case HV_LIST:
        v->items = HV_ALLOC(host_value *, n + 1);
        v->names = HV_ALLOC(char *, n + 1);
        break;
    case HV_INT:
    case HV_LOGICAL:
        v->ints = HV_ALLOC(int, n + 1);
        break;
    case HV_REAL:
        v->reals = HV_ALLOC(double, n + 1);
        break;
    default:
        v->strings = HV_ALLOC(char *, n + 1);
        break;
    }
    return v;
}

host_value *hv_list(int n)
{
    return hv_new(HV_LIST, n);
}

host_value *hv_ints(int n)
{
    return hv_new(HV_INT, n);
}

host_value *hv_logicals(int n)
{
    return hv_new(HV_LOGICAL, n);
}

host_value *hv_reals(int n)
{
    return hv_new(HV_REAL, n);
}

host_value *hv_strings(int n)
{
    return hv_new(HV_STRING, n);
}

host_value *hv_int_matrix(int nrow, int ncol)
{
    host_value *v = hv_new(HV_INT, nrow * ncol);
    v->is_matrix = 1;
    v->nrow = nrow;
    v->ncol = ncol;
    return v;
}

host_value *hv_int(int x)
{
    host_value *v = hv_ints(1);
    v->ints[0] = x;
    return v;
}

host_value *hv_logical(int x)
{
    host_value *v = hv_logicals(1);
    v->ints[0] = x;
    return v;
}

host_value *hv_real(double x)
{
    host_value *v = hv_reals(1);
    v->reals[0] = x;
    return v;
}

host_value *hv_string(const char *s)
{
    host_value *v = hv_strings(1);
    hv_set_string(v, 0, s);
    return v;
}

static char *copy(const char *s)
{
    size_t n = strlen(s) + 1;
    char *t = HV_ALLOC(char, n);
    memcpy(t, s, n);
    return t;
}

void hv_set(host_value *L, int i, const char *name, host_value *v)
{
    hv_free(L->items[i]);
    raw_free(L->names[i]);
    L->items[i] = v;
    L->names[i] = name != 0 ? copy(name) : 0;
}

void hv_set_string(host_value *v, int i, const char *s)
{
    raw_free(v->strings[i]);
    v->strings[i] = s != 0 ? copy(s) : 0;
}

const host_value *hv_get(const host_value *L, const char *name)
{
    if (L == 0 || L->kind != HV_LIST)
        return 0;
    for (int i = 0; i < L->length; i++)
        if (L->names[i] != 0 && strcmp(L->names[i], name) == 0)
            return L->items[i];
    return 0;
}

void hv_free(host_value *v)
{
    if (v == 0)
        return;
    if (v->kind == HV_LIST) {
        for (int i = 0; i < v->length; i++) {
            hv_free(v->items[i]);
            raw_free(v->names[i]);
        }
        raw_free(v->items);
        raw_free(v->names);
    } else if (v->kind == HV_STRING) {
        for (int i = 0; i < v->length; i++)
            raw_free(v->strings[i]);
        raw_free(v->strings);
    } else {
        raw_free(v->ints);
        raw_free(v->reals);
    }
    raw_free(v);
}
