/*
 * test_covering_search.cpp -- the exact covering search (search.cpp and
 * its parts) against a brute-force minimum on random matrices that do not
 * come from logic: up to 20 columns, several blocks, dominated rows and
 * columns.  The lower bounds are checked at the root and at random nodes
 * (sets of taken and excluded columns), reduced-cost fixing and the
 * exclusion of dominated columns must keep a cover below the incumbent
 * whenever the node has one, and a run's limit
 * already passed must give a valid cover flagged unproven.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../../src/covering/search/internal.h"
#include "../../src/covering/search/lp.h"
#include "../../src/covering/search/search.h"
#include "test_covering_support.h"

using namespace covering_test;

namespace
{

class CoveringSearch : public CoveringTest
{
};

/* A random matrix of the given shape: blocks side by side over disjoint
   columns, dominated rows (a copy of a row with one more column) and
   dominated columns (a column with some of another's rows). */
struct shape {
    int rows, cols;
    int density; /* percent of 1-entries */
    int blocks;
    int dominated; /* rows and columns added that another dominates */
};

std::vector<uint32_t> random_rows(const shape &sh, Rng &rng)
{
    std::vector<uint32_t> rows;
    int per_block = sh.cols / sh.blocks;
    for (int r = 0; r < sh.rows; r++) {
        int b = r % sh.blocks;
        uint32_t mask = 0;
        for (int c = b * per_block; c < (b + 1) * per_block; c++)
            if (rng.below(100) < sh.density)
                mask |= 1u << c;
        if (!mask)
            mask = 1u << (b * per_block + rng.below(per_block));
        rows.push_back(mask);
    }
    for (int d = 0; d < sh.dominated && !rows.empty(); d++) {
        uint32_t base = rows[rng.below((int)rows.size())];
        rows.push_back(base | 1u << rng.below(sh.cols));
        /* a column holding part of another column's rows */
        int from = rng.below(sh.cols), to = rng.below(sh.cols);
        for (uint32_t &r : rows)
            if ((r >> from & 1u) && rng.below(2))
                r |= 1u << to;
    }
    return rows;
}

sparse_matrix *matrix_of(const std::vector<uint32_t> &rows, int cols)
{
    std::vector<ints> layout;
    for (uint32_t mask : rows) {
        ints r;
        for (int c = 0; c < cols; c++)
            if (mask >> c & 1u)
                r.push_back(3 * c + 1);
        layout.push_back(r);
    }
    return build_rows(layout);
}

/* The taken and excluded columns of P's node as masks (bit[j] is local
   column j's). */
void state_masks(const cover_problem *P, const std::vector<uint32_t> &bit, uint32_t *taken,
                 uint32_t *excluded)
{
    for (int j = 0; j < P->ncols; j++) {
        if (P->col_state[j] == COL_TAKEN)
            *taken |= bit[j];
        if (P->col_state[j] == COL_EXCLUDED)
            *excluded |= bit[j];
    }
}

/* The mask bit of each local column of P: matrix column 3c + 1 is bit c. */
std::vector<uint32_t> column_bits(const cover_problem *P)
{
    std::vector<uint32_t> bit(P->ncols);
    for (int j = 0; j < P->ncols; j++)
        bit[j] = 1u << (P->col_number[j] - 1) / 3;
    return bit;
}

/* Make every column P's incumbent. */
void incumbent_of_every_column(cover_problem *P)
{
    for (int j = 0; j < P->ncols; j++)
        P->best[j] = 1;
    P->best_cost = P->ncols;
}

/* P's incumbent in the caller's column numbers. */
ints incumbent_columns(const cover_problem *P)
{
    ints got;
    for (int j = 0; j < P->ncols; j++)
        if (P->best[j])
            got.push_back(P->col_number[j]);
    return got;
}

const shape shapes[] = {
    {4, 4, 50, 1, 0},   {8, 8, 30, 1, 2},   {12, 10, 25, 1, 3}, {16, 12, 30, 2, 2},
    {20, 14, 20, 1, 4}, {24, 16, 25, 2, 4}, {30, 18, 15, 3, 5}, {28, 20, 20, 1, 6},
    {40, 20, 12, 4, 6}, {36, 20, 30, 2, 3}, {50, 20, 10, 1, 8},
};

} // namespace

/* The search's cover is a minimum, in the caller's column numbers, and the
   matrix is left as it was; proven, with the bounds at most the minimum. */
TEST_F(CoveringSearch, ResultIsAProvenMinimumOnRandomMatrices)
{
    for (const shape &sh : shapes)
        for (int seed = 1; seed <= 12; seed++) {
            Rng rng((uint64_t)seed * 7919 + (uint64_t)sh.rows * 131 + (uint64_t)sh.cols);
            std::vector<uint32_t> rows = random_rows(sh, rng);
            int minimum = restricted_minimum(rows, 0, 0, sh.cols);
            sparse_matrix *A = matrix_of(rows, sh.cols);
            matrix_spec before = contents(A);
            std::string where = std::to_string(sh.rows) + "x" + std::to_string(sh.cols) +
                                " seed " + std::to_string(seed);

            cover_search cs = {};
            sparse_row *cover = sm_exact_cover(A, &cs);
            ints got = columns_of(cover);
            EXPECT_EQ((int)got.size(), minimum) << where;
            EXPECT_TRUE(covers(before, got)) << where;
            for (int c : got)
                EXPECT_EQ(c % 3, 1) << where;
            EXPECT_EQ(cs.proven, 1) << where;
            EXPECT_EQ(cs.stopped, 0) << where;
            EXPECT_EQ(cs.lower_bound, minimum) << where;
            EXPECT_LE(cs.root_bound, minimum) << where;
            EXPECT_EQ(contents(A), before) << where;

            /* A warm start of any cover, here the greedy one, ends at a
               minimum too. */
            cover_search warm = {};
            sparse_row *greedy = sm_minimum_cover(A, 1);
            warm.warm = greedy;
            sparse_row *again = sm_exact_cover(A, &warm);
            EXPECT_EQ(again->count, minimum) << where;
            EXPECT_TRUE(covers(before, columns_of(again))) << where;
            sm_row_free(again);
            sm_row_free(greedy);

            /* The earlier exact search rerun knowing the minimum, whose nodes
               the Lagrangian bound cuts off, returns the very cover of its
               full search. */
            sparse_row *full = sm_minimum_cover(A, 0);
            sparse_row *rerun =
                sm_budget_search(A, 0, minimum, minimum + 1, 1L << 40, (size_t)1 << 30);
            ASSERT_NE(rerun, nullptr) << where;
            EXPECT_EQ(columns_of(rerun), columns_of(full)) << where;
            sm_row_free(rerun);
            sm_row_free(full);
            sm_row_free(cover);
            sm_free(A);
        }
}

/* At random nodes: the disjoint-row bound and the Lagrangian bound (from
   the starting multipliers and after many steps) are at most the node's
   minimum, and reduced-cost fixing against an incumbent keeps a cover
   below the incumbent whenever the node holds one. */
TEST_F(CoveringSearch, NodeBoundsAndFixingNeverCutAMinimum)
{
    int nodes = 0, fixed_some = 0, dominated_some = 0;
    for (const shape &sh : shapes)
        for (int seed = 1; seed <= 8; seed++) {
            Rng rng((uint64_t)seed * 104729 + (uint64_t)sh.rows * 17 + (uint64_t)sh.cols);
            std::vector<uint32_t> rows = random_rows(sh, rng);
            sparse_matrix *A = matrix_of(rows, sh.cols);
            cover_problem *P = cp_build(A);
            std::vector<uint32_t> bit = column_bits(P);
            cp_init_multipliers(P);
            for (int trial = 0; trial < 12; trial++) {
                std::string where = std::to_string(sh.rows) + "x" + std::to_string(sh.cols) +
                                    " seed " + std::to_string(seed) + " node " +
                                    std::to_string(trial);
                uint32_t taken = 0, excluded = 0;
                for (int j = 0; j < P->ncols; j++) {
                    int roll = rng.below(100);
                    if (trial > 0 && roll < 10) {
                        taken |= bit[j];
                        cp_take(P, j);
                    } else if (trial > 0 && roll < 25) {
                        excluded |= bit[j];
                        cp_exclude(P, j);
                    }
                }
                int feasible = cp_propagate(P);
                int minimum = restricted_minimum(rows, taken, excluded, sh.cols);
                if (minimum > sh.cols) {
                    EXPECT_FALSE(feasible) << where;
                    cp_undo(P, 0);
                    continue;
                }
                ASSERT_TRUE(feasible) << where << ": propagation lost a cover";
                nodes++;
                EXPECT_LE(P->taken + cp_disjoint_rows(P), minimum) << where;
                double L = cp_lagrangian_bound(P, 0, 1.0, sh.cols + 1, 0);
                EXPECT_LE(cp_ceil_bound(L), minimum) << where << " (start)";
                L = cp_lagrangian_bound(P, 300, 2.0, minimum + 1, 0);
                EXPECT_LE(cp_ceil_bound(L), minimum) << where << " (optimised)";

                /* Excluding the dominated columns, and taking the columns
                   that leaves forced, until neither changes the node, keeps
                   a cover of the minimum size and leaves no free column
                   whose uncovered rows another free column holds. */
                {
                    int mark = P->trail_len;
                    int still = 1;
                    while (still && cp_exclude_dominated(P) > 0) {
                        dominated_some++;
                        still = cp_propagate(P);
                    }
                    EXPECT_TRUE(still) << where << " (dominance)";
                    uint32_t t2 = 0, x2 = 0;
                    state_masks(P, bit, &t2, &x2);
                    EXPECT_EQ(restricted_minimum(rows, t2, x2, sh.cols), minimum)
                        << where << " (dominance)";
                    std::vector<uint64_t> uncovered(P->ncols, 0);
                    for (size_t r = 0; r < rows.size(); r++)
                        for (int j = 0; j < P->ncols; j++)
                            if ((rows[r] & t2) == 0 && (rows[r] & bit[j]))
                                uncovered[j] |= 1ull << r;
                    for (int j = 0; j < P->ncols; j++) {
                        if (P->col_state[j] != COL_FREE)
                            continue;
                        EXPECT_NE(uncovered[j], 0u) << where << " column " << j;
                        for (int d = 0; d < P->ncols; d++) {
                            if (d != j && P->col_state[d] == COL_FREE) {
                                EXPECT_NE(uncovered[j] & ~uncovered[d], 0u)
                                    << where << " column " << j << " inside " << d;
                            }
                        }
                    }
                    cp_undo(P, mark);
                }

                /* Incumbents just above the minimum and far above it: the
                   fixed node must still hold a cover of the minimum size. */
                for (int incumbent : {minimum + 1, minimum + 3}) {
                    int mark = P->trail_len;
                    P->best_cost = incumbent;
                    L = cp_lagrangian_bound(P, 100, 2.0, incumbent, 0);
                    if (cp_fix_by_reduced_cost(P, L) > 0)
                        fixed_some++;
                    int still = cp_propagate(P);
                    uint32_t t2 = 0, x2 = 0;
                    state_masks(P, bit, &t2, &x2);
                    EXPECT_TRUE(still) << where << " incumbent " << incumbent;
                    EXPECT_EQ(restricted_minimum(rows, t2, x2, sh.cols), minimum)
                        << where << " incumbent " << incumbent;
                    cp_undo(P, mark);
                }
                cp_undo(P, 0);
                EXPECT_EQ(P->taken, 0);
                EXPECT_EQ(P->uncovered, P->nrows);
            }
            cp_free(P);
            sm_free(A);
        }
    EXPECT_GT(nodes, 500);
    EXPECT_GT(fixed_some, 50); /* the fixing must be exercised */
    EXPECT_GT(dominated_some, 100);
}

/* Every triple of 7 columns is a row: a minimum cover leaves out at most
   two columns (5), while the linear relaxation is worth 7/3, so the root
   cannot close the gap.  A run's limit already reached returns a cover at
   once, flagged unproven with a lower bound below it; without a limit the
   search proves 5. */
TEST_F(CoveringSearch, DeadlineGivesAValidUnprovenCover)
{
    std::vector<ints> rows;
    for (int a = 0; a < 7; a++)
        for (int b = a + 1; b < 7; b++)
            for (int c = b + 1; c < 7; c++)
                rows.push_back(ints{a, b, c});
    sparse_matrix *A = build_rows(rows);
    matrix_spec layout = contents(A);

    cover_search cs = {};
    vel_limit_arm(1, 0); /* long past */
    sparse_row *cut = sm_exact_cover(A, &cs);
    vel_limit_disarm();
    EXPECT_TRUE(covers(layout, columns_of(cut)));
    EXPECT_EQ(cs.stopped, 1);
    EXPECT_EQ(cs.proven, 0);
    EXPECT_LE(cs.lower_bound, 5);
    EXPECT_LT(cs.lower_bound, cut->count);
    sm_row_free(cut);

    cover_search full = {};
    sparse_row *cover = sm_exact_cover(A, &full);
    EXPECT_EQ(cover->count, 5);
    EXPECT_EQ(full.proven, 1);
    EXPECT_EQ(full.lower_bound, 5);
    EXPECT_EQ(full.root_bound, 3);
    EXPECT_GT(full.nodes, 0);
    sm_row_free(cover);
    sm_free(A);
}

/* Random rows of three or four columns, picked among such tables for a
   search that stays open past its first 500 nodes, and so goes through the
   long walk and the restart from the root: 150 rows out of 100 or 120
   columns without the LP, and 200 out of 100 with it (the LP closes the
   smaller ones before the restart).  Told to, the search then proves its
   bound level by level, at once or from a node deep in the restarted
   search, and goes on from there (with the LP, from the node's basis).
   The minimum is the earlier exact search's, and so is the cover
   written. */
TEST_F(CoveringSearch, LongSearchRestartsAndStillProvesTheMinimum)
{
    int long_runs = 0, levels_inside[2] = {0, 0};
    const struct {
        int cols, rows, seed, lp;
    } tables[] = {{100, 150, 4, 0}, {120, 150, 2, 0}, {120, 150, 4, 0}, {100, 200, 2, 1}};
    for (const auto &t : tables) {
        sparse_matrix *A = short_rows_table(t.cols, t.rows, t.seed);
        matrix_spec layout = contents(A);
        sparse_row *earlier = sm_minimum_cover(A, 0);
        /* The search as it runs, turning to the levels at once after its
           restart, and after a tenth or a third of the whole search's
           work more. */
        vel_interrupt_begin();
        cover_search whole_run = {};
        whole_run.lp_mode = t.lp ? COVER_LP_NEAR : COVER_LP_OFF;
        sm_row_free(sm_exact_cover(A, &whole_run));
        long long whole = vel_work_done();
        for (long long level_work : {0LL, 1LL, whole / 10, whole / 3}) {
            std::string where = "table " + std::to_string(t.cols) + "/" + std::to_string(t.rows) +
                                "/" + std::to_string(t.seed) + " level work " +
                                std::to_string(level_work);
            cover_search cs = {};
            cs.lp_mode = whole_run.lp_mode;
            cs.level_work = level_work;
            sparse_row *cover = sm_exact_cover(A, &cs);
            EXPECT_TRUE(covers(layout, columns_of(cover))) << where;
            EXPECT_EQ(cs.proven, 1) << where;
            EXPECT_EQ(cover->count, earlier->count) << where;
            EXPECT_EQ(cs.lower_bound, earlier->count) << where;
            EXPECT_LE(cs.root_bound, earlier->count) << where;
            EXPECT_EQ(columns_of(cover), columns_of(earlier)) << where;
            EXPECT_EQ(contents(A), layout) << where;
            long_runs += cs.nodes > 500 && level_work == 0 && !t.lp;
            levels_inside[t.lp] += cs.level_nodes > 0 && level_work > 1;
            sm_row_free(cover);
        }
        sm_row_free(earlier);
        sm_free(A);
    }
    EXPECT_GE(long_runs, 2);
    /* The levels in the middle of the search, and with the LP when the
       build has it. */
    EXPECT_GE(levels_inside[0], 2);
    if (lp_available()) {
        EXPECT_GE(levels_inside[1], 2);
    }
}

namespace
{
struct seed_probe {
    int calls;
    ints columns;
};

sparse_row *probe_seed(void *ctx)
{
    seed_probe *probe = (seed_probe *)ctx;
    probe->calls++;
    sparse_row *row = sm_row_alloc();
    for (int c : probe->columns)
        sm_row_insert(row, c);
    return row;
}
} // namespace

/* The seed is asked for once when the root leaves a gap, and not at all
   when the root proves its start; a seed that is only part of a cover is
   completed, so the result is a minimum cover whatever the seed holds. */
TEST_F(CoveringSearch, SeedIsAskedOnlyWhenTheRootLeavesAGap)
{
    std::vector<ints> triples;
    for (int a = 0; a < 7; a++)
        for (int b = a + 1; b < 7; b++)
            for (int c = b + 1; c < 7; c++)
                triples.push_back(ints{a, b, c});
    const std::vector<ints> disjoint = {{0, 1}, {2, 3}, {4}};
    struct {
        const std::vector<ints> *rows;
        ints seed;
        int calls, minimum;
    } cases[] = {
        {&triples, {0, 1, 2, 3, 4}, 1, 5},
        {&triples, {6}, 1, 5},
        {&triples, {}, 1, 5},
        {&disjoint, {1, 3, 4}, 0, 3},
    };
    for (const auto &k : cases) {
        sparse_matrix *A = build_rows(*k.rows);
        matrix_spec layout = contents(A);
        seed_probe probe = {0, k.seed};
        cover_search cs = {};
        cs.seed = probe_seed;
        cs.seed_ctx = &probe;
        sparse_row *cover = sm_exact_cover(A, &cs);
        EXPECT_EQ(probe.calls, k.calls);
        EXPECT_EQ(cover->count, k.minimum);
        EXPECT_TRUE(covers(layout, columns_of(cover)));
        EXPECT_EQ(cs.proven, 1);
        EXPECT_EQ(cs.seed_cover, nullptr);
        sm_row_free(cover);
        sm_free(A);
    }
}

/* The local search from a poor incumbent (every column) ends with a cover
   never larger than it started, often the minimum, and stops at once when
   the incumbent already meets the target. */
TEST_F(CoveringSearch, LocalSearchKeepsACoverAndNeverWorsensIt)
{
    int reached = 0, cases = 0;
    for (const shape &sh : shapes)
        for (int seed = 1; seed <= 6; seed++) {
            Rng rng((uint64_t)seed * 104729 + (uint64_t)sh.rows * 17 + (uint64_t)sh.cols);
            std::vector<uint32_t> rows = random_rows(sh, rng);
            int minimum = restricted_minimum(rows, 0, 0, sh.cols);
            sparse_matrix *A = matrix_of(rows, sh.cols);
            matrix_spec layout = contents(A);
            cover_problem *P = cp_build(A);
            incumbent_of_every_column(P);
            cp_local_search(P, 5000, 50, 0);
            ints got = incumbent_columns(P);
            EXPECT_EQ((int)got.size(), P->best_cost);
            EXPECT_TRUE(covers(layout, got));
            EXPECT_GE(P->best_cost, minimum);
            reached += P->best_cost == minimum;
            cases++;

            int before = P->best_cost;
            EXPECT_EQ(cp_local_search(P, 5000, 50, before), 0);
            EXPECT_EQ(P->best_cost, before);
            cp_free(P);
            sm_free(A);
        }
    EXPECT_GT(reached, cases * 9 / 10);
}

namespace
{
/* A smallest cover (a mask) containing taken and none of excluded, of at
   most limit columns; false when there is none. */
bool restricted_cover(const std::vector<uint32_t> &rows, uint32_t taken, uint32_t excluded,
                      int limit, uint32_t *cover)
{
    const uint32_t *open = 0;
    for (const uint32_t &r : rows)
        if ((r & taken) == 0) {
            open = &r;
            break;
        }
    if (__builtin_popcount(taken) > limit)
        return false;
    if (!open) {
        *cover = taken;
        return true;
    }
    bool found = false;
    uint32_t choices = *open & ~excluded;
    for (int c = 0; c < 32; c++) {
        if (!(choices >> c & 1u))
            continue;
        uint32_t got;
        if (restricted_cover(rows, taken | 1u << c, excluded, limit, &got)) {
            *cover = got;
            found = true;
            limit = __builtin_popcount(got) - 1;
        }
        excluded |= 1u << c;
    }
    return found;
}

/* The subtree search handed to the neighbourhood search: the node's best
   cover by enumeration.  It also checks the node: only incumbent columns
   are taken, some incumbent column is left free, nothing is excluded. */
struct neighbourhood_probe {
    const std::vector<uint32_t> *rows;
    std::vector<uint32_t> bit;
    int calls;
    int bad_nodes;
    std::vector<uint32_t> handed; /* the taken columns of each node */
};

long probe_subtree(cover_problem *P, long node_limit, void *ctx)
{
    neighbourhood_probe *probe = (neighbourhood_probe *)ctx;
    probe->calls++;
    uint32_t taken = 0, excluded = 0, incumbent = 0;
    state_masks(P, probe->bit, &taken, &excluded);
    for (int j = 0; j < P->ncols; j++)
        if (P->best[j])
            incumbent |= probe->bit[j];
    if ((taken & ~incumbent) || taken == incumbent || excluded || node_limit < 1)
        probe->bad_nodes++;
    probe->handed.push_back(taken);
    uint32_t cover;
    if (restricted_cover(*probe->rows, taken, excluded, P->best_cost - 1, &cover)) {
        for (int j = 0; j < P->ncols; j++)
            P->best[j] = (cover & probe->bit[j]) != 0;
        P->best_cost = __builtin_popcount(cover);
    }
    return 1;
}
} // namespace

/* The large neighbourhood search from a poor incumbent (every column), with
   an exact search of each neighbourhood: it ends with a cover, smaller
   whenever it says so and usually the minimum, hands the search only
   nodes that keep part of the incumbent, and leaves the node as it found
   it; it stops at its node budget, does nothing once the incumbent meets
   the target, and a call that goes on from the cursor of the one before
   hands the nodes that one call with both budgets would have. */
TEST_F(CoveringSearch, NeighbourhoodSearchKeepsACoverAndLeavesTheNode)
{
    int reached = 0, cases = 0;
    for (const shape &sh : shapes)
        for (int seed = 1; seed <= 6; seed++) {
            std::string where = std::to_string(sh.rows) + "x" + std::to_string(sh.cols) +
                                " seed " + std::to_string(seed);
            Rng rng((uint64_t)seed * 7907 + (uint64_t)sh.rows * 29 + (uint64_t)sh.cols);
            std::vector<uint32_t> rows = random_rows(sh, rng);
            int minimum = restricted_minimum(rows, 0, 0, sh.cols);
            sparse_matrix *A = matrix_of(rows, sh.cols);
            matrix_spec layout = contents(A);
            cover_problem *P = cp_build(A);
            neighbourhood_probe probe = {&rows, column_bits(P), 0, 0, {}};
            incumbent_of_every_column(P);

            cp_neighbourhood_cursor cursor = {0, 0};
            int improved = cp_neighbourhood_search(P, 200, 0, probe_subtree, &probe, &cursor);
            ints got = incumbent_columns(P);
            EXPECT_EQ((int)got.size(), P->best_cost) << where;
            EXPECT_TRUE(covers(layout, got)) << where;
            EXPECT_GE(P->best_cost, minimum) << where;
            EXPECT_EQ(improved, P->best_cost < P->ncols) << where;
            EXPECT_EQ(probe.bad_nodes, 0) << where;
            EXPECT_EQ(P->trail_len, 0) << where;
            EXPECT_EQ(P->taken, 0) << where;
            EXPECT_EQ(P->uncovered, P->nrows) << where;
            for (int j = 0; j < P->ncols; j++)
                EXPECT_EQ(P->col_state[j], COL_FREE) << where;
            reached += P->best_cost == minimum;
            cases++;

            probe.calls = 0;
            cursor = {0, 0};
            EXPECT_EQ(cp_neighbourhood_search(P, 1000, P->best_cost, probe_subtree, &probe,
                                              &cursor),
                      0);
            EXPECT_EQ(probe.calls, 0) << where;

            /* From a minimum cover nothing improves, so the nodes handed
               depend on the cursor alone. */
            if (P->best_cost == minimum && minimum > 1) {
                probe.handed.clear();
                cursor = {0, 0};
                cp_neighbourhood_search(P, 7, 0, probe_subtree, &probe, &cursor);
                std::vector<uint32_t> once = probe.handed;
                EXPECT_EQ(once.size(), 7u) << where;
                probe.handed.clear();
                cursor = {0, 0};
                cp_neighbourhood_search(P, 3, 0, probe_subtree, &probe, &cursor);
                EXPECT_EQ(probe.handed.size(), 3u) << where;
                cp_neighbourhood_search(P, 4, 0, probe_subtree, &probe, &cursor);
                EXPECT_EQ(probe.handed, once) << where;
            }
            cp_free(P);
            sm_free(A);
        }
    EXPECT_GT(reached, cases * 9 / 10);
}

namespace
{
/* The subtree search handed to the LP solution's neighbourhood: records
   the node's taken and excluded columns and finds its best cover below
   the incumbent by enumeration. */
struct agreement_probe {
    const std::vector<uint32_t> *rows;
    std::vector<uint32_t> bit;
    int calls;
    uint32_t taken, excluded;
};

long agreement_subtree(cover_problem *Q, long, void *ctx)
{
    agreement_probe *probe = (agreement_probe *)ctx;
    probe->calls++;
    probe->taken = probe->excluded = 0;
    state_masks(Q, probe->bit, &probe->taken, &probe->excluded);
    uint32_t cover;
    if (restricted_cover(*probe->rows, probe->taken, probe->excluded, Q->best_cost - 1, &cover)) {
        for (int j = 0; j < Q->ncols; j++)
            Q->best[j] = (cover & probe->bit[j]) != 0;
        Q->best_cost = __builtin_popcount(cover);
    }
    return 1;
}
} // namespace

/* The neighbourhood of an LP solution: the node handed to the search
   takes exactly the incumbent's columns the solution holds at 1 and
   excludes exactly the others it holds at 0; the incumbent ends as the
   better of itself and that node's minimum, always a cover; the copy it
   works in is left at its root. */
TEST_F(CoveringSearch, AgreementSearchFixesWhereLpAndIncumbentAgree)
{
    int improved_cases = 0;
    for (const shape &sh : shapes)
        for (int seed = 1; seed <= 6; seed++) {
            std::string where = std::to_string(sh.rows) + "x" + std::to_string(sh.cols) +
                                " seed " + std::to_string(seed);
            Rng rng((uint64_t)seed * 104729 + (uint64_t)sh.rows * 31 + (uint64_t)sh.cols);
            std::vector<uint32_t> rows = random_rows(sh, rng);
            sparse_matrix *A = matrix_of(rows, sh.cols);
            matrix_spec layout = contents(A);
            cover_problem *P = cp_build(A), *Q = cp_build(A);
            agreement_probe probe = {&rows, column_bits(P), 0, 0, 0};
            /* The incumbent: a cover of every column, less some that the
               rest still covers. */
            incumbent_of_every_column(P);
            for (int j = 0; j < P->ncols; j++) {
                if (rng.below(3) == 0)
                    continue;
                P->best[j] = 0;
                uint32_t held = 0;
                for (int k = 0; k < P->ncols; k++)
                    if (P->best[k])
                        held |= probe.bit[k];
                bool still = true;
                for (uint32_t r : rows)
                    still = still && (r & held) != 0;
                if (!still)
                    P->best[j] = 1;
            }
            P->best_cost = (int)incumbent_columns(P).size();
            uint32_t incumbent = 0, at_one = 0, at_zero = 0;
            std::vector<double> x(P->ncols);
            static const double values[] = {0.0, 1e-9, 0.25, 0.5, 1.0 - 1e-9, 1.0};
            for (int j = 0; j < P->ncols; j++) {
                x[j] = values[rng.below(6)];
                if (P->best[j])
                    incumbent |= probe.bit[j];
                if (x[j] > 0.999)
                    at_one |= probe.bit[j];
                if (x[j] < 0.001)
                    at_zero |= probe.bit[j];
            }
            int before = P->best_cost;
            int expected = std::min(
                before, restricted_minimum(rows, incumbent & at_one, ~incumbent & at_zero, before));

            int improved = cp_agreement_search(Q, P, x.data(), 100, agreement_subtree, &probe);
            EXPECT_EQ(probe.calls, 1) << where;
            EXPECT_EQ(probe.taken, incumbent & at_one) << where;
            EXPECT_EQ(probe.excluded, ~incumbent & at_zero & ((1u << sh.cols) - 1)) << where;
            EXPECT_EQ(P->best_cost, expected) << where;
            EXPECT_EQ(improved, expected < before) << where;
            ints got = incumbent_columns(P);
            EXPECT_EQ((int)got.size(), P->best_cost) << where;
            EXPECT_TRUE(covers(layout, got)) << where;
            EXPECT_EQ(Q->trail_len, 0) << where;
            EXPECT_EQ(Q->uncovered, Q->nrows) << where;
            for (int j = 0; j < Q->ncols; j++)
                EXPECT_EQ(Q->col_state[j], COL_FREE) << where;
            improved_cases += improved;
            cp_free(Q);
            cp_free(P);
            sm_free(A);
        }
    EXPECT_GT(improved_cases, 0);
}

/* A search the run's limit stops reports the least bound of the nodes its
   path leaves open, or the level it has proven: never above the minimum
   (the unlimited search's), never below the root's, and above the root's
   once the search has got far enough.  The work limits are spread over
   the whole searches of two of the tables above, whose bound rises above
   the root's only near the end, and over those that turn to the levels
   at once after the restart, or in the middle of the restarted search. */
TEST_F(CoveringSearch, StoppedSearchBoundsByTheNodesLeftOpen)
{
    int above_root[3] = {0, 0, 0}, stops = 0;
    const struct {
        int cols, seed;
    } tables[] = {{100, 4}, {120, 4}};
    /* The limits, in 24ths of the whole search's work. */
    const int shares[] = {2, 8, 14, 20, 22, 23};
    for (const auto &t : tables) {
        sparse_matrix *A = short_rows_table(t.cols, 150, t.seed);
        matrix_spec layout = contents(A);
        long long plain_work = 0;
        for (int setting = 0; setting < 3; setting++) {
            long long level_work = setting < 2 ? setting : plain_work / 10;
            cover_search full = {};
            full.level_work = level_work;
            vel_interrupt_begin();
            sparse_row *best = sm_exact_cover(A, &full);
            long long whole = vel_work_done();
            if (setting == 0)
                plain_work = whole;
            ASSERT_EQ(full.proven, 1);
            int minimum = best->count;
            sm_row_free(best);
            for (int k : shares) {
                long long amount = whole * k / 24;
                cover_search cs = {};
                cs.level_work = level_work;
                vel_interrupt_begin();
                vel_limit_arm(0, amount);
                sparse_row *cover = sm_exact_cover(A, &cs);
                int hit = vel_limit_hit;
                vel_limit_disarm();
                std::string where = "table " + std::to_string(t.cols) + "/" +
                                    std::to_string(t.seed) + " level work " +
                                    std::to_string(level_work) + " limit " + std::to_string(amount);
                EXPECT_TRUE(covers(layout, columns_of(cover))) << where;
                if (cs.stopped) {
                    stops++;
                    EXPECT_LE(cs.lower_bound, minimum) << where;
                    EXPECT_GE(cs.lower_bound, cs.root_bound) << where;
                    above_root[setting] += cs.lower_bound > cs.root_bound;
                }
                EXPECT_TRUE(hit) << where;
                sm_row_free(cover);
            }
        }
        sm_free(A);
    }
    EXPECT_EQ(stops, 36);
    EXPECT_GE(above_root[0], 4);
    /* The levels raise the bound long before the search is done. */
    EXPECT_GE(above_root[1], 8);
    EXPECT_GE(above_root[2], above_root[0]);
}
