/*
 * irred.cpp -- an irredundant subcover, chosen by solving a covering
 * problem rather than by deleting redundant cubes one at a time.
 *
 * The cubes of F fall into three classes against the don't-care set D:
 *   E   relatively essential: not covered by the other cubes of F plus D;
 *       always kept;
 *   Rt  totally redundant: covered by E plus D; always dropped;
 *   Rp  partially redundant: the rest; some of them must stay.
 * Which cubes of Rp to keep is a covering problem.  For every cube p of Rp
 * the cofactor of D, E and Rp against p is split, by the unate recursive
 * paradigm, into subspaces that are unate; in a unate subspace the cover is
 * a tautology only through a cube that fills it, so the row of that leaf
 * lists p and every cube of Rp that fills it: one of them must stay.  Cubes
 * of D and E count as certainly present, and so does every cube of Rp
 * already processed, since its own rows make sure its space stays covered;
 * a subspace filled by a cube that is certainly present needs no row.  The
 * still optional cubes are the ones that carry FLAG_REDUNDANT.
 *
 * Columns of the table are positions of the cubes in F.  They travel beside
 * the copies in E and Rp as plain int arrays, not in the 16-bit sort key of
 * the cube headers, so that covers of more than 65 536 cubes (an 18-input
 * parity function has 131 072) can be split and made irredundant.  A cube
 * of a cube list refers into the family it came from, so the position of a
 * cube of Rp met in the recursion is found from its slot in Rp.
 *
 * Most cubes of a good cover are relatively essential, so the two
 * classifying tests go through tautology_or_point: a point of the cube
 * outside the other cubes, when a greedy search finds one, answers at once.
 *
 * The exact minimizer reuses irred_split_cover and irred_derive_table on the
 * table of all primes.
 */
#include "heuristic.h"

#include "../covering/matrix/matrix.h"
#include "../covering/mincov/mincov.h"

/* What the row finder needs besides the current subspace: the table being
   filled, the optional cubes (Rp) with their positions in F, and the column
   of the Rp cube whose space is being analysed. */
struct irred_table {
    sparse_matrix *table;
    set_family *Rp;
    const int *Rp_pos;
    int column;
};

static int position_in_F(const irred_table *t, set p)
{
    size_t slot = (size_t)(p - t->Rp->data) / (size_t)t->Rp->words_per_set;
    return t->Rp_pos[slot];
}

/* Keep in T, in order, only the members full in every unate variable (as
   recorded in cdata); the others cannot be part of a tautology of T. */
static void keep_full_in_unate(cube_list T)
{
    set unate_mask = set_clear(cube.scratch[0], cube.num_parts);
    for (int v = 0; v < cube.num_vars; v++)
        if (cdata.var_unate[v])
            set_or(unate_mask, unate_mask, cube.var_part_mask[v]);

    set cof = CUBELIST_CUBE(T);
    set with_cof = cube.scratch[1];
    set *out = CUBELIST_FIRST(T);
    set *pp, p;
    FOREACH_CUBELIST(T, pp, p)
    {
        if (setp_implies(unate_mask, set_or(with_cof, p, cof)))
            *out++ = p;
    }
    cubelist_terminate(T, out);
}

/*
 * irred_table_rows: add the rows of the subspace T (consumed).  A leaf row
 * holds the current column and every optional cube that fills the leaf.
 * Rows are numbered in the order leaves are reached.
 */
static void irred_table_rows(cube_list T, irred_table *t)
{
    vel_check_interrupt_work(cubelist_work(T));
    set cof = CUBELIST_CUBE(T);
    set *pp, p;
    FOREACH_CUBELIST(T, pp, p)
    {
        if (!TESTP(p, FLAG_REDUNDANT) && full_row(p, cof)) {
            cubelist_free(T);
            return;
        }
    }

    for (;;) {
        massive_count(T);
        if (cdata.unate_var_count == cdata.active_var_count) {
            sparse_matrix *A = t->table;
            int row = A->row_tail != 0 ? A->row_tail->number + 1 : 0;
            sm_insert(A, row, t->column);
            FOREACH_CUBELIST(T, pp, p)
            {
                if (TESTP(p, FLAG_REDUNDANT) && full_row(p, cof))
                    sm_insert(A, row, position_in_F(t, p));
            }
            cubelist_free(T);
            return;
        }
        if (cdata.unate_var_count == 0)
            break;
        keep_full_in_unate(T);
    }

    set cl = set_new(cube.num_parts), cr = set_new(cube.num_parts);
    int v = binate_split_select(T, cl, cr);
    irred_table_rows(scofactor(T, cl, v), t);
    irred_table_rows(scofactor(T, cr, v), t);
    cubelist_free(T);
    set_free(cl);
    set_free(cr);
}

/* Append a copy of p to *to and record pos, its position in F, at the
   copy's index in positions[]. */
static void append_with_position(set_family **to, int *positions, set p, int pos)
{
    positions[(*to)->count] = pos;
    *to = sf_addset(*to, p);
}

void irred_split_cover(set_family *F, set_family *D, set_family **E, set_family **Rt,
                       set_family **Rp, int **E_pos, int **Rp_pos)
{
    int n = F->count > 0 ? F->count : 1;
    int *e_pos = VEL_ALLOC(int, n), *r_pos = VEL_ALLOC(int, n), *rp_pos = VEL_ALLOC(int, n);
    *E = sf_new(10, cube.num_parts);
    *Rt = sf_new(10, cube.num_parts);
    *Rp = sf_new(10, cube.num_parts);
    set_family *R = sf_new(10, cube.num_parts);

    cube_list FD = cube2list(F, D);
    part_columns *C = cubelist_columns(FD);
    int i = 0;
    set p, last;
    FOREACH_SET(F, p, last)
    {
        if (tautology_or_point(cofactor_by_columns(FD, C, p)))
            append_with_position(&R, r_pos, p, i);
        else
            append_with_position(E, e_pos, p, i);
        i++;
    }
    pcol_free(C);
    cubelist_free(FD);

    cube_list ED = cube2list(*E, D);
    C = cubelist_columns(ED);
    i = 0;
    FOREACH_SET(R, p, last)
    {
        if (tautology_or_point(cofactor_by_columns(ED, C, p)))
            *Rt = sf_addset(*Rt, p);
        else
            append_with_position(Rp, rp_pos, p, r_pos[i]);
        i++;
    }
    pcol_free(C);
    cubelist_free(ED);
    sf_free(R);
    vel_free(r_pos);

    if (E_pos != 0)
        *E_pos = e_pos;
    else
        vel_free(e_pos);
    if (Rp_pos != 0)
        *Rp_pos = rp_pos;
    else
        vel_free(rp_pos);
}

sparse_matrix *irred_derive_table(set_family *D, set_family *E, set_family *Rp,
                                  const int *Rp_pos)
{
    set p, last;
    FOREACH_SET(D, p, last) RESET(p, FLAG_REDUNDANT);
    FOREACH_SET(E, p, last) RESET(p, FLAG_REDUNDANT);
    FOREACH_SET(Rp, p, last) SET(p, FLAG_REDUNDANT);

    irred_table t;
    t.table = sm_alloc();
    t.Rp = Rp;
    t.Rp_pos = Rp_pos;

    cube_list L = cube3list(D, E, Rp);
    part_columns *C = cubelist_columns(L);
    int last_rows = 0, i = 0;
    FOREACH_SET(Rp, p, last)
    {
        t.column = Rp_pos[i++];
        irred_table_rows(cofactor_by_columns(L, C, p), &t);
        RESET(p, FLAG_REDUNDANT);
        if (t.table->row_count > last_rows + 1000) {
            sm_row_dominance(t.table);
            last_rows = t.table->row_count;
        }
    }
    pcol_free(C);
    cubelist_free(L);
    return t.table;
}

void mark_irredundant(set_family *F, set_family *D)
{
    set_family *E, *Rt, *Rp;
    int *E_pos, *Rp_pos;
    irred_split_cover(F, D, &E, &Rt, &Rp, &E_pos, &Rp_pos);
    sparse_matrix *table = irred_derive_table(D, E, Rp, Rp_pos);
    sparse_row *keep = sm_minimum_cover(table, 1);

    set p, last;
    FOREACH_SET(F, p, last) RESET(p, FLAG_ACTIVE | FLAG_REL_ESSENTIAL);
    for (int i = 0; i < E->count; i++)
        SET(GETSET(F, E_pos[i]), FLAG_ACTIVE | FLAG_REL_ESSENTIAL);
    for (sparse_element *e = keep->first; e != 0; e = e->next_in_row)
        SET(GETSET(F, e->col), FLAG_ACTIVE);
    F->active_count = E->count + keep->count;

    sf_free(E);
    sf_free(Rt);
    sf_free(Rp);
    vel_free(E_pos);
    vel_free(Rp_pos);
    sm_free(table);
    sm_row_free(keep);
}

set_family *irredundant(set_family *F, set_family *D)
{
    mark_irredundant(F, D);
    return sf_inactive(F);
}
