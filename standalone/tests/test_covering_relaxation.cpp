/*
 * test_covering_relaxation.cpp -- the exact search with the linear
 * relaxation of the LP solver (relaxation.cpp, lp_clp.cpp), against a
 * brute-force minimum on small random matrices: every bound a node of the
 * search computes, with the LP solved at every node and the root's cuts
 * in it, is at most the node's own minimum; the LP bound, the fixing by
 * its reduced costs and the strong-branching probes at random nodes keep
 * a cover of the minimum's size; and a run's limit reached in the middle of an LP solve
 * gives a valid cover and leaves no model and no block behind.
 *
 * In a build without an LP solver the searches run with their Lagrangian
 * bounds alone and must give the same minimum; the tests of the LP's own
 * parts are then skipped.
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

class CoveringRelaxation : public CoveringTest
{
  protected:
    void TearDown() override
    {
        EXPECT_EQ(lp_live_models(), 0) << "LP model left behind";
        CoveringTest::TearDown();
    }
};

/* Random rows of width columns each (distinct) over cols columns: few
   rows or columns dominate others, so the search has to branch. */
std::vector<uint32_t> random_rows(int nrows, int cols, int width, Rng &rng)
{
    std::vector<uint32_t> rows;
    for (int r = 0; r < nrows; r++) {
        uint32_t mask = 0;
        while (__builtin_popcount(mask) < width)
            mask |= 1u << rng.below(cols);
        rows.push_back(mask);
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
                r.push_back(2 * c + 3);
        layout.push_back(r);
    }
    return build_rows(layout);
}

/* P's own rows as masks over its local columns, and its node's taken and
   excluded columns. */
std::vector<uint32_t> local_rows(const cover_problem *P)
{
    std::vector<uint32_t> rows;
    for (int i = 0; i < P->nrows; i++) {
        uint32_t mask = 0;
        for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++)
            mask |= 1u << P->row_cols[k];
        rows.push_back(mask);
    }
    return rows;
}

void node_masks(const cover_problem *P, uint32_t *taken, uint32_t *excluded)
{
    *taken = *excluded = 0;
    for (int j = 0; j < P->ncols; j++) {
        if (P->col_state[j] == COL_TAKEN)
            *taken |= 1u << j;
        if (P->col_state[j] == COL_EXCLUDED)
            *excluded |= 1u << j;
    }
}

/* The search's bound hook: each bound against the node's brute-force
   minimum. */
struct bound_check {
    long bounds, violations;
    std::string first;
};

void check_bound(void *ctx, const cover_problem *P, double bound)
{
    bound_check *c = (bound_check *)ctx;
    c->bounds++;
    uint32_t taken, excluded;
    node_masks(P, &taken, &excluded);
    int minimum = restricted_minimum(local_rows(P), taken, excluded, P->ncols);
    if (cp_ceil_bound(bound) > minimum) {
        if (c->violations++ == 0)
            c->first = "bound " + std::to_string(bound) + " above the minimum " +
                       std::to_string(minimum) + " of the node";
    }
}

struct shape {
    int rows, cols, width;
};
const shape shapes[] = {{10, 8, 2},  {16, 10, 3}, {24, 12, 3}, {30, 14, 3},
                        {40, 16, 4}, {40, 18, 3}, {50, 20, 4}, {60, 20, 3}};

} // namespace

/* With the LP near the cut and at every node (and the cuts of the root
   in it), the search proves the brute-force minimum, and no bound of any
   node exceeds that node's own minimum. */
TEST_F(CoveringRelaxation, EveryNodeBoundIsAtMostTheNodesMinimum)
{
    long bounds = 0, solves = 0, probes = 0, cuts = 0;
    for (int mode : {COVER_LP_NEAR, COVER_LP_EVERY})
        for (const shape &sh : shapes)
            for (int seed = 1; seed <= 20; seed++) {
                Rng rng((uint64_t)seed * 6007 + (uint64_t)sh.rows * 37 + (uint64_t)sh.cols);
                std::vector<uint32_t> rows = random_rows(sh.rows, sh.cols, sh.width, rng);
                int minimum = restricted_minimum(rows, 0, 0, sh.cols);
                sparse_matrix *A = matrix_of(rows, sh.cols);
                matrix_spec layout = contents(A);
                std::string where = std::to_string(sh.rows) + "x" + std::to_string(sh.cols) +
                                    " seed " + std::to_string(seed) + " mode " +
                                    std::to_string(mode);
                bound_check check = {0, 0, ""};
                cover_search cs = {};
                cs.lp_mode = mode;
                cs.on_bound = check_bound;
                cs.bound_ctx = &check;
                sparse_row *cover = sm_exact_cover(A, &cs);
                EXPECT_EQ(cover->count, minimum) << where;
                EXPECT_TRUE(covers(layout, columns_of(cover))) << where;
                EXPECT_EQ(cs.proven, 1) << where;
                EXPECT_EQ(cs.lower_bound, minimum) << where;
                EXPECT_LE(cs.root_bound, minimum) << where;
                EXPECT_EQ(check.violations, 0) << where << ": " << check.first;
                EXPECT_EQ(contents(A), layout) << where;
                bounds += check.bounds;
                solves += cs.lp_solves;
                probes += cs.lp_probes;
                cuts += cs.lp_cuts;
                sm_row_free(cover);
                sm_free(A);
            }
    EXPECT_GT(bounds, 300);
    if (lp_available()) {
        EXPECT_GT(solves, 500);
        EXPECT_GT(probes, 300);
        EXPECT_GT(cuts, 1000);
    } else {
        EXPECT_EQ(solves, 0);
    }
}

/* At random nodes below a root with its cuts, with incumbents above the
   minimum: the LP's bound is at most the node's minimum, fixing by its reduced costs keeps a cover of
   that size, the solution taken again after that fixing bounds the node
   as a new solve does, and strong branching neither ends the node nor
   fixes a column against every minimum cover. */
TEST_F(CoveringRelaxation, LpBoundFixingAndProbesNeverCutAMinimum)
{
    if (!lp_available())
        GTEST_SKIP() << "no LP solver in this build";
    int nodes = 0, fixed = 0, probed_fix = 0, branched = 0, cuts = 0, reused = 0;
    for (const shape &sh : shapes)
        for (int seed = 1; seed <= 6; seed++) {
            Rng rng((uint64_t)seed * 7717 + (uint64_t)sh.rows * 13 + (uint64_t)sh.cols);
            std::vector<uint32_t> base = random_rows(sh.rows, sh.cols, sh.width, rng);
            sparse_matrix *A = matrix_of(base, sh.cols);
            cover_problem *P = cp_build(A);
            std::vector<uint32_t> rows = local_rows(P);
            cp_init_multipliers(P);
            cp_relaxation *R = cp_relaxation_new(P, 1);
            ASSERT_NE(R, nullptr);
            /* The root's cuts, valid at every node below. */
            double root = cp_relaxation_cut_root(R, P, cp_lagrangian_bound(P, 50, 2.0, P->ncols, 0));
            EXPECT_LE(cp_ceil_bound(root), restricted_minimum(rows, 0, 0, P->ncols));
            cuts += R->ncuts;
            for (int trial = 0; trial < 10; trial++) {
                for (int j = 0; j < P->ncols; j++) {
                    int roll = rng.below(100);
                    if (trial > 0 && roll < 10)
                        cp_take(P, j);
                    else if (trial > 0 && roll < 22)
                        cp_exclude(P, j);
                }
                int feasible = cp_propagate(P);
                uint32_t taken, excluded;
                node_masks(P, &taken, &excluded);
                int minimum = restricted_minimum(rows, taken, excluded, P->ncols);
                if (!feasible || minimum > P->ncols) {
                    cp_undo(P, 0);
                    continue;
                }
                nodes++;
                std::string where = std::to_string(sh.rows) + "x" + std::to_string(sh.cols) +
                                    " seed " + std::to_string(seed) + " node " +
                                    std::to_string(trial);
                for (int incumbent : {minimum + 1, minimum + 2}) {
                    int mark = P->trail_len;
                    P->best_cost = incumbent;
                    for (int j = 0; j < P->ncols; j++)
                        P->best[j] = 1; /* a placeholder: only its size is read */
                    double L = cp_lagrangian_bound(P, 5, 1.0, incumbent, 0);
                    int solved = 0;
                    L = cp_relaxation_bound(R, P, L, &solved, -1);
                    int solved_at = solved ? P->trail_len : -1;
                    P->best_cost = incumbent; /* rounding may have found a smaller cover */
                    EXPECT_LE(cp_ceil_bound(L), minimum) << where;
                    fixed += cp_fix_by_reduced_cost(P, L) > 0;
                    ASSERT_TRUE(cp_propagate(P)) << where;
                    node_masks(P, &taken, &excluded);
                    EXPECT_EQ(restricted_minimum(rows, taken, excluded, P->ncols), minimum)
                        << where << " incumbent " << incumbent << " (reduced costs)";
                    if (solved && P->uncovered > 0) {
                        /* The columns the reduced costs fixed sit at 0 in the
                           solution: it is taken again, and it bounds the node
                           as a solve from scratch does. */
                        long before = R->reused;
                        double again = cp_relaxation_bound(R, P, L, &solved, solved_at);
                        P->best_cost = incumbent;
                        if (R->reused > before) {
                            reused++;
                            EXPECT_EQ(solved, 1) << where;
                            int fresh_solved = 0;
                            double fresh = cp_relaxation_bound(R, P, L, &fresh_solved, -1);
                            P->best_cost = incumbent;
                            EXPECT_EQ(fresh_solved, 1) << where;
                            EXPECT_NEAR(again, fresh, 1e-6) << where << " incumbent " << incumbent;
                        }
                        L = again;
                        /* A column taken at a fractional value moves the
                           solution: the LP is solved again. */
                        int frac = -1;
                        for (int j = 0; j < P->ncols && frac < 0 && solved; j++)
                            if (P->col_state[j] == COL_FREE && R->x[j] > 1e-3 && R->x[j] < 1 - 1e-3)
                                frac = j;
                        if (frac >= 0) {
                            int at = P->trail_len, moved_solved = 0;
                            long kept = R->reused;
                            cp_take(P, frac);
                            double moved = cp_relaxation_bound(R, P, L, &moved_solved, solved_at);
                            P->best_cost = incumbent;
                            EXPECT_EQ(R->reused, kept) << where;
                            node_masks(P, &taken, &excluded);
                            EXPECT_LE(cp_ceil_bound(moved),
                                      restricted_minimum(rows, taken, excluded, P->ncols))
                                << where;
                            cp_undo(P, at);
                            L = cp_relaxation_bound(R, P, L, &solved, -1);
                            P->best_cost = incumbent;
                        }
                        int pick = -1;
                        int branch = solved ? cp_relaxation_branch(R, P, L, &pick) : -1;
                        EXPECT_NE(branch, 0) << where << " incumbent " << incumbent;
                        if (branch == 1) {
                            branched++;
                            ASSERT_GE(pick, 0);
                            EXPECT_EQ(P->col_state[pick], COL_FREE) << where;
                        }
                        if (branch == 2) {
                            probed_fix++;
                            int still = cp_propagate(P);
                            node_masks(P, &taken, &excluded);
                            EXPECT_TRUE(still) << where;
                            EXPECT_EQ(restricted_minimum(rows, taken, excluded, P->ncols), minimum)
                                << where << " incumbent " << incumbent << " (probe)";
                        }
                    }
                    cp_undo(P, mark);
                }
                cp_undo(P, 0);
            }
            cp_relaxation_free(R);
            cp_free(P);
            sm_free(A);
        }
    EXPECT_GT(nodes, 200);
    EXPECT_GT(fixed, 50);
    EXPECT_GT(branched, 100);
    EXPECT_GT(probed_fix, 40);
    EXPECT_GT(cuts, 500);
    EXPECT_GT(reused, 20);
}

/* A work limit and a deadline, each reached in the middle of an LP solve
   (the limits swept until a solve is cut): the search returns a valid
   cover, flagged unproven, and frees its model; the test's teardown checks
   that no block and no model is left. */
TEST_F(CoveringRelaxation, LimitInTheMiddleOfAnLpSolveLeavesNothing)
{
    if (!lp_available())
        GTEST_SKIP() << "no LP solver in this build";
    sparse_matrix *A = short_rows_table(300, 500, 4);
    matrix_spec layout = contents(A);
    for (int kind : {LIMIT_WORK, LIMIT_TIME}) {
        int cut_in_solve = 0;
        for (long long amount = 2000; amount < 2000000000LL && !cut_in_solve; amount += amount / 2) {
            cover_search cs = {};
            cs.lp_mode = COVER_LP_EVERY;
            vel_interrupt_begin();
            if (kind == LIMIT_WORK)
                vel_limit_arm(0, amount);
            else
                vel_limit_arm(vel_wall_time() + amount / 100, 0); /* microseconds */
            sparse_row *cover = sm_exact_cover(A, &cs);
            int hit = vel_limit_hit;
            vel_limit_disarm();
            EXPECT_TRUE(covers(layout, columns_of(cover))) << "limit " << amount;
            EXPECT_EQ(lp_live_models(), 0) << "limit " << amount;
            if (hit) {
                EXPECT_EQ(cs.stopped, 1) << "limit " << amount;
                EXPECT_EQ(cs.proven, 0) << "limit " << amount;
                EXPECT_LE(cs.lower_bound, cover->count) << "limit " << amount;
            }
            cut_in_solve = cs.lp_stopped > 0;
            sm_row_free(cover);
            if (!hit)
                break; /* the whole search fits under the limit */
        }
        EXPECT_TRUE(cut_in_solve) << (kind == LIMIT_WORK ? "work" : "time")
                                  << " limit never cut an LP solve";
    }
    sm_free(A);
}
