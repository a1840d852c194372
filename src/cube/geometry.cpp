/*
 * geometry.cpp -- the cube geometry of the current problem.
 *
 * The binary variables come first, each an aligned pair of parts (value 0 at
 * the even bit, value 1 at the odd bit), so every data word before the one
 * holding the last binary part carries sixteen binary variables and nothing
 * else; the multiple-valued variables follow, the output variable last.  The
 * record `cube` precomputes the part and word ranges of every variable, the
 * masks the word-parallel loops need, the full and empty cubes and ten
 * scratch cubes.  `cdata` holds per-variable statistics of the cube list
 * last counted; its arrays are sized here.
 *
 * The reader owns `part_count`; the geometry only writes the binary entries
 * (2 each) and reads the absolute value of the others.
 */
#include "cube.h"

cube_struct cube;
cdata_struct cdata;

/* Number of entries of cube.var_part_mask allocated by cube_setup.  Kept
   apart from num_vars because a caller may change num_vars before tearing
   the old geometry down. */
static int var_mask_count = 0;

/* Zero-filled ints, at least one so the pointer is never null. */
static int *int_array(int n)
{
    return VEL_ALLOC(int, n > 0 ? n : 1);
}

/* Builds the whole geometry from num_vars, num_binary_vars and the part
   counts of the multiple-valued variables, and sizes the cdata arrays.
   Stops the run when the variable counts are inconsistent or the cube would
   be wider than a set can be. */
void cube_setup(void)
{
    const int nv = cube.num_vars, nb = cube.num_binary_vars;
    if (nb < 0 || nb > nv)
        fatal(MSG_READ_CUBE_TOO_LARGE);

    long long parts = 0;
    for (int v = 0; v < nv; v++) {
        if (v < nb)
            cube.part_count[v] = 2;
        long long c = cube.part_count[v];
        parts += c < 0 ? -c : c;
    }
    set_check_parts(parts);

    cube.num_multi_vars = nv - nb;
    cube.output_var = cube.num_multi_vars > 0 ? nv - 1 : -1;
    cube.num_parts = 0;
    cube.part_first = int_array(nv);
    cube.part_last = int_array(nv);
    cube.word_first = int_array(nv);
    cube.word_last = int_array(nv);
    for (int v = 0; v < nv; v++) {
        int c = cube.part_count[v];
        cube.part_first[v] = cube.num_parts;
        cube.word_first[v] = WHICH_WORD(cube.num_parts);
        cube.num_parts += c < 0 ? -c : c;
        cube.part_last[v] = cube.num_parts - 1;
        cube.word_last[v] = ((cube.num_parts - 1) >> 5) + 1;
    }

    const int np = cube.num_parts;
    cube.var_part_mask = VEL_ALLOC(set, nv > 0 ? nv : 1);
    var_mask_count = nv;
    cube.var_sparse = int_array(nv);
    cube.binary_part_mask = set_new(np);
    cube.mv_part_mask = set_new(np);
    for (int v = 0; v < nv; v++) {
        set mask = set_new(np);
        for (int i = cube.part_first[v]; i <= cube.part_last[v]; i++)
            set_insert(mask, i);
        cube.var_part_mask[v] = mask;
        if (v < nb) {
            set_or(cube.binary_part_mask, cube.binary_part_mask, mask);
            cube.var_sparse[v] = 0;
        } else {
            set_or(cube.mv_part_mask, cube.mv_part_mask, mask);
            cube.var_sparse[v] = 1;
        }
    }

    if (nb != 0) {
        cube.input_tail_word = cube.word_last[nb - 1];
        cube.input_tail_mask = cube.binary_part_mask[cube.input_tail_word] & 0x55555555u;
    } else {
        cube.input_tail_word = -1;
        cube.input_tail_mask = 0;
    }

    cube.scratch = VEL_ALLOC(set, CUBE_SCRATCH_COUNT);
    for (int i = 0; i < CUBE_SCRATCH_COUNT; i++)
        cube.scratch[i] = set_new(np);
    cube.all_parts = set_fill(set_new(np), np);
    cube.no_parts = set_new(np);

    cdata.zeros_per_part = int_array(np);
    cdata.zeros_per_var = int_array(nv);
    cdata.active_parts_per_var = int_array(nv);
    cdata.var_unate = int_array(nv);
}

/* Releases everything cube_setup allocated and nulls the pointers; the
   scalars and the reader's part_count stay as they are.  Harmless when no
   geometry is set up. */
void setdown_cube(void)
{
    VEL_FREE(cube.part_first);
    VEL_FREE(cube.part_last);
    VEL_FREE(cube.word_first);
    VEL_FREE(cube.word_last);
    VEL_FREE(cube.var_sparse);
    VEL_FREE(cube.binary_part_mask);
    VEL_FREE(cube.mv_part_mask);
    VEL_FREE(cube.all_parts);
    VEL_FREE(cube.no_parts);
    if (cube.var_part_mask != 0) {
        for (int v = 0; v < var_mask_count; v++)
            VEL_FREE(cube.var_part_mask[v]);
        VEL_FREE(cube.var_part_mask);
    }
    var_mask_count = 0;
    if (cube.scratch != 0) {
        for (int i = 0; i < CUBE_SCRATCH_COUNT; i++)
            VEL_FREE(cube.scratch[i]);
        VEL_FREE(cube.scratch);
    }
    VEL_FREE(cdata.zeros_per_part);
    VEL_FREE(cdata.zeros_per_var);
    VEL_FREE(cdata.active_parts_per_var);
    VEL_FREE(cdata.var_unate);
}

/* Zeros both records, part_count included, releasing nothing: for use only
   after the host has released every block wholesale. */
void cube_forget(void)
{
    cube = cube_struct();
    cdata = cdata_struct();
    var_mask_count = 0;
}

int var_parts_in(set p, int v)
{
    const set mask = cube.var_part_mask[v];
    int n = 0;
    for (int w = cube.word_first[v], last = cube.word_last[v]; w <= last; w++)
        n += count_ones(p[w] & mask[w]);
    return n;
}

int part_variable(int i)
{
    if (i < 2 * cube.num_binary_vars)
        return i >> 1;
    int lo = cube.num_binary_vars, hi = cube.num_vars - 1;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (cube.part_first[mid] <= i)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}
