/*
 * indep.cpp -- a lower bound from pairwise disjoint rows.
 *
 * Rows that share no column each need a column of their own, so the size
 * of any set of pairwise disjoint rows bounds the cost of a cover from
 * below.  The rows are chosen greedily: repeatedly the remaining row that
 * meets the fewest remaining rows (itself included) is taken, the first in
 * ascending order on ties, and it and every row meeting it are dropped.
 * The row taken first is thus the one that rules out the fewest others.
 *
 * This is the greedy choice on the row-intersection matrix (an element
 * (r, s) for every pair of rows that meet), where taking a row deletes the
 * rows and columns of its neighbours.  Rather than build that matrix, which
 * holds many times the elements of A and would be built afresh at every
 * node of the search, the count of each row's remaining neighbours is kept
 * in an array and lowered as its neighbours drop out.  Each row's
 * neighbourhood is walked twice at most: once for its first count and once
 * when it drops out.
 *
 * The next row to take is kept at the root of a tournament tree over the
 * rows in ascending order (fewest remaining neighbours wins, the earlier
 * row on ties), so a choice costs no scan of all rows and each lowered
 * count costs a walk up the tree.
 *
 * The rows' marks hold their ranks in A's row list while this runs, which
 * index the arrays.
 */
#include "mincov.h"

#include "../../host/host.h"

/* Scratch state of one call, indexed by row rank. */
struct indep_state {
    sparse_matrix *A;
    int *degree; /* remaining rows meeting it; -1 dropping now, -2 dropped */
    int *seen;   /* the visit that last reached it, against repeats */
    int visit;
    int leaves; /* a power of two, at least 2 and the number of rows */
    int *tree;  /* node k holds the winning rank below it, or -1; leaves
                   start at index leaves */
};

/* The rank to take first of a and b (either -1 or dropped): fewer
   remaining neighbours, then the lower rank. */
static int winner(const indep_state *s, int a, int b)
{
    if (a < 0 || s->degree[a] < 0)
        return b < 0 || s->degree[b] < 0 ? -1 : b;
    if (b < 0 || s->degree[b] < 0)
        return a;
    if (s->degree[a] != s->degree[b])
        return s->degree[a] < s->degree[b] ? a : b;
    return a < b ? a : b;
}

/* Replay the matches above rank q after its count has dropped (or q has
   dropped out).  Once a match keeps a winner other than q, nothing above it
   changes. */
static void replay(indep_state *s, int q)
{
    for (int k = (s->leaves + q) / 2; k >= 1; k /= 2) {
        int old = s->tree[k];
        s->tree[k] = winner(s, s->tree[2 * k], s->tree[2 * k + 1]);
        if (s->tree[k] == old && old != q)
            break;
    }
}

/* Visit every remaining row (degree >= 0) meeting p, p included, once;
   count them, and lower their degree when drop is set. */
static int meet_remaining(indep_state *s, const sparse_row *p, int drop)
{
    int visit = ++s->visit, n = 0;
    for (const sparse_element *e = p->first; e; e = e->next_in_row)
        for (const sparse_element *f = s->A->col_table[e->col]->first; f; f = f->next_in_col) {
            int q = s->A->row_table[f->row]->mark;
            if (s->seen[q] == visit || s->degree[q] < 0)
                continue;
            s->seen[q] = visit;
            n++;
            if (drop) {
                s->degree[q]--;
                replay(s, q);
            }
        }
    return n;
}

/* Drop best and the remaining rows meeting it, lowering the counts of the
   rows that stay. */
static void drop_neighbourhood(indep_state *s, const sparse_row *best)
{
    sparse_matrix *A = s->A;
    for (const sparse_element *e = best->first; e; e = e->next_in_row)
        for (const sparse_element *f = A->col_table[e->col]->first; f; f = f->next_in_col) {
            int q = A->row_table[f->row]->mark;
            if (s->degree[q] >= 0) {
                s->degree[q] = -1;
                replay(s, q);
            }
        }
    for (const sparse_element *e = best->first; e; e = e->next_in_row)
        for (const sparse_element *f = A->col_table[e->col]->first; f; f = f->next_in_col) {
            const sparse_row *x = A->row_table[f->row];
            if (s->degree[x->mark] != -1)
                continue;
            s->degree[x->mark] = -2;
            meet_remaining(s, x, 1);
        }
}

cover_solution *sm_maximal_independent_set(sparse_matrix *A)
{
    cover_solution *indep = solution_alloc();
    if (A->row_count == 0)
        return indep;

    int n = A->row_count;
    indep_state s;
    s.A = A;
    s.leaves = 2;
    while (s.leaves < n)
        s.leaves *= 2;
    s.degree = VEL_ALLOC(int, 2 * (size_t)n + 2 * (size_t)s.leaves);
    s.seen = s.degree + n;
    s.tree = s.seen + n;
    s.visit = 0;
    sparse_row **by_rank = VEL_ALLOC(sparse_row *, n);
    int rank = 0;
    for (sparse_row *p = A->row_head; p; p = p->next) {
        by_rank[rank] = p;
        p->mark = rank++;
    }
    for (const sparse_row *p = A->row_head; p; p = p->next)
        s.degree[p->mark] = meet_remaining(&s, p, 0);
    for (int i = 0; i < s.leaves; i++)
        s.tree[s.leaves + i] = i < n ? i : -1;
    for (int k = s.leaves - 1; k >= 1; k--)
        s.tree[k] = winner(&s, s.tree[2 * k], s.tree[2 * k + 1]);

    for (int best; (best = s.tree[1]) >= 0;) {
        indep->cost++;
        sm_row_insert(indep->columns, by_rank[best]->number);
        drop_neighbourhood(&s, by_rank[best]);
    }
    vel_free(by_rank);
    vel_free(s.degree);
    return indep;
}
