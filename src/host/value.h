/*
 * value.h -- typed values that cross between the core and its host.
 *
 * The typed entry takes its arguments and gives its results as a tree of
 * these: named lists, vectors of whole numbers, numbers, logical values
 * and strings, and whole-number matrices stored column by column.  They are
 * plain data built from the host's allocator; the R flavour turns a tree
 * into R objects (and R arguments into a tree) in one place, host_r.cpp,
 * so no other file needs to know R.
 *
 * Missing values: a string element that is null, a whole number or
 * logical element equal to HV_NA, a number that is NaN.
 */
#ifndef VELMIN_VALUE_H
#define VELMIN_VALUE_H

#include <climits>

enum { HV_LIST, HV_INT, HV_LOGICAL, HV_REAL, HV_STRING };
#define HV_NA INT_MIN

struct host_value {
    int kind;
    int length;
    int is_matrix; /* HV_INT: a matrix of nrow rows and ncol columns */
    int nrow, ncol;
    int *ints;          /* HV_INT, HV_LOGICAL */
    double *reals;      /* HV_REAL */
    char **strings;     /* HV_STRING; null elements are missing */
    host_value **items; /* HV_LIST */
    char **names;       /* HV_LIST: the name of every item, or null */
};

host_value *hv_list(int n);
host_value *hv_ints(int n);
host_value *hv_logicals(int n);
host_value *hv_reals(int n);
host_value *hv_strings(int n);
host_value *hv_int_matrix(int nrow, int ncol);
host_value *hv_int(int v);
host_value *hv_logical(int v);
host_value *hv_real(double v);
host_value *hv_string(const char *s);

/* Item i of list L gets value v (owned by L from now on) under name. */
void hv_set(host_value *L, int i, const char *name, host_value *v);
/* Element i of a string vector: a copy of s, or missing for null. */
void hv_set_string(host_value *v, int i, const char *s);
/* The item of L with the given name, or null. */
const host_value *hv_get(const host_value *L, const char *name);

/* Release v and everything it holds; null is ignored. */
void hv_free(host_value *v);

#endif
