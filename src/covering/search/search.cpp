/*
 * search.cpp -- the exact covering search: branch and bound with
 * Lagrangian bounds, a warm start, a stop at the run's limit, and memory
 * that does not grow with the depth.
 *
 * The matrix is first reduced as the greedy solver reduces it (column
 * dominance, essential columns, row dominance, to a fixpoint) and split
 * into independent blocks, each solved on its own (blocks that appear
 * deeper in the search are not split off).  A block starts with an
 * incumbent: the caller's cover (in the exact modes the greedy solver's)
 * restricted to the block and completed, or the Lagrangian greedy of
 * primal.cpp, whichever is smaller; when the root bound falls short of
 * it, the caller's seed (in the exact modes the heuristic minimizer's
 * cover) is asked for too.  The search then proves it minimum or improves
 * it.  At the root the Lagrangian greedy also runs every few
 * subgradient steps, from the multipliers of that step, and when a gap is
 * left the local search of local.cpp walks from the incumbent; when the
 * search is still open after a few hundred nodes, a much longer walk
 * follows, then the large neighbourhood search of neighbourhood.cpp, and
 * the search starts again from the root; while it runs, the neighbourhood
 * search goes on now and then in a copy of the block, and a smaller cover
 * it finds becomes the search's incumbent.  With an LP solver (lp.h) and
 * a gap still open after the local search, the block's linear relaxation
 * with its cuts (relaxation.cpp) lifts the root bound, and the nodes whose
 * Lagrangian bound comes near the cut solve it too, from their parent's
 * basis (a node whose fixing by reduced costs left every column at the
 * value of its solution takes that solution again), and branch on the
 * column strong branching picks.  Now and then
 * such a node's LP solution also draws a neighbourhood for a better
 * cover (neighbourhood.cpp): where it agrees with the incumbent the
 * columns are fixed, and a short search in a copy of the block looks
 * among the rest.  A restarted search still open after LEVEL_WORK turns
 * to its bound: it proves, level by level, that no cover is smaller than
 * the root's bound plus one, plus two, and so on, each level a search in
 * a copy of the block that cuts off every node whose bound reaches the
 * level and runs none of the helpers, then goes on from the node where it
 * turned, with the bound it proved (a bound one below the incumbent also
 * ends the LP neighbourhoods).
 *
 * A node returns at once when the incumbent meets the bound proven for
 * the block (the root's, or the levels'); it propagates forced columns (an
 * uncovered row with one open column takes it), returns when its taken
 * columns reach the incumbent or cover everything, excludes its dominated
 * columns (dominated_columns.cpp),
 * tests the disjoint-row bound, then the Lagrangian bound
 * (from the multipliers the previous node left), and fixes columns by
 * their reduced costs, repeating (with fewer steps) while fixing changes
 * the node.  It branches on a column of the uncovered row with the fewest
 * open columns: the column of smallest reduced cost (the one the
 * relaxation wants most), ties to the lowest row and column, so the same
 * matrix always gives the same search.  The column is taken first, then
 * excluded; a node whose bound the incumbent reaches is done.  The
 * Lagrangian greedy runs at every 16th node to improve the incumbent from
 * the node's multipliers.
 *
 * The whole search works in one copy of the problem (problem.cpp), fixing
 * and undoing columns along a trail; the exclusion branch reuses its
 * node's frame, so the recursion depth is the number of columns taken on
 * the path, at most the incumbent's size.
 *
 * When the run's time or work limit is reached the search stops and
 * returns its incumbent, always a cover; the lower bound it reports is
 * then the least bound of the nodes its path leaves open, or the bound
 * its levels proved (at least the root's) when that is higher.  Every
 * part of it looks at the limit (vel_limit_hit) at its own checkpoints,
 * the nodes, the subgradient steps, the walks, the neighbourhoods, the
 * budget of the reruns, so the search clears the run's jump target while
 * it runs and is never cut in the middle.
 *
 * Of several minimum covers the search may find another than the earlier
 * exact search of mincov.cpp, whose choice the exact modes have always
 * written.  So a proven minimum is replaced by that search's: the start
 * itself when it is minimum, else the earlier search run with the minimum
 * as its bound, within a budget; past the budget the search's own cover
 * stands.  That rerun cuts off its nodes by the Lagrangian bound
 * (mincov/prune.cpp), which changes its work and never its result.  The
 * result is checked against the caller's matrix as the greedy solver's
 * is.
 */
#include "search.h"

#include <climits>

#include "../../host/host.h"
#include "../mincov/mincov.h"
#include "internal.h"
#include "lp.h"

/* Subgradient steps at the root of a block, and at every other node; a
   node whose fixing by reduced costs changed it goes on from multipliers
   that are already good, with fewer steps.  A node's bound decides
   whether its subtree is searched at all, so steps there pay: with 100
   the same proofs took two to ten times the nodes.  A block of more rows
   than ROOT_ITERATIONS gets a step per row at its root: a step moves every
   multiplier, and on blocks of 5 000 and 12 000 rows 1 000 steps stopped
   short of the relaxation's ceiling (the steps end anyway once the step
   factor has decayed). */
static const int ROOT_ITERATIONS = 1000;
static const int NODE_ITERATIONS = 200, REFIX_ITERATIONS = 60;
/* With the LP solved near the cut, a node's subgradient steps need only
   tell how near it is: they start from the duals of an LP close by. */
static const int LP_NODE_ITERATIONS = 30;
/* The initial step factor at the root and at other nodes (which start
   from multipliers already near their best). */
static const double ROOT_STEP = 2.0, NODE_STEP = 0.5;
/* The root's subgradient steps between two runs of the Lagrangian greedy:
   the multipliers on the way to the bound give different covers. */
static const int ROOT_GREEDY_EVERY = 25;
/* The local search (local.cpp) at the root of a block whose bound leaves a
   gap: at most LOCAL_STEPS steps, ending after ROOT_PATIENCE steps per
   column without a better cover.  A block whose search is not over after
   EARLY_NODES nodes is hard: it gets a walk of LONG_PATIENCE steps per
   column (at most LONG_STEPS), and its search starts again from the root
   with the incumbent that walk leaves. */
static const long LOCAL_STEPS = 2000000, LONG_STEPS = 20000000;
static const int ROOT_PATIENCE = 50, LONG_PATIENCE = 500;
static const long EARLY_NODES = 500;
/* The nodes the large neighbourhood search of a hard block may spend on
   its neighbourhoods: as many as the search before it.  On a random
   10-input table it found the minimum, one below the walk's cover, after
   390 of them, and the search that followed took a quarter of the time
   it took to find that minimum itself. */
static const long NEIGHBOURHOOD_NODES = EARLY_NODES;
/* The search that follows runs the neighbourhood search again, in a copy
   of the block, when its nodes reach FIRST_HELP, then twice as many, and
   so on, each time for an eighth of them: at most a quarter more nodes,
   and a table whose better covers lie further away finds them later in
   the search. */
static const long FIRST_HELP = 4 * EARLY_NODES;
static const long HELP_SHARE = 8;
/* What the greedy solver (mincov.cpp) may spend on a start, and its exact
   search on finding the minimum it would have returned: the elements,
   rows and columns of its nodes' matrices, summed.  Beyond MAX_ELEMENTS a
   matrix is too large for its nodes (each tests every column for
   dominance), and neither runs. */
static const long GREEDY_WORK = 10000000;
static const long MAX_ELEMENTS = 100000;
/* Past LP_MAX_ELEMENTS a block's search does without the LP: on mult6
   (216 830 elements) the root LP alone was not solved in a minute, and on
   rand_truth_i12_o3 (a block of about 50 000) it left the search too few
   nodes to reach the long walk and the neighbourhood search, whose covers
   were smaller.  The random 10-input tables it proves have blocks of
   about 9 000, mult5 of 24 000. */
static const long LP_MAX_ELEMENTS = 30000;
/* The neighbourhood of an LP solution: the nodes its search may visit,
   the LP nodes between two of them, and the subgradient steps at its
   nodes (at first and after fixing by reduced costs).  With them, three
   random 10-input tables whose minimum the search had not found in 300 s
   found it and were proven in 2 to 4 minutes; 200 nodes at every LP node
   found none of them, and neighbourhoods that grew rarer after each that
   found nothing missed one.  With the search's own 200 steps a node,
   nine tenths of the time went to those steps. */
static const long AGREEMENT_NODES = 1000;
static const long AGREEMENT_EVERY = 16;
static const int AGREEMENT_ITERATIONS = 30, AGREEMENT_REFIX_ITERATIONS = 10;
/* The work (vel_work_done) the restarted search of a hard block may do
   before it turns to proving its bound level by level: about 18 s of it
   on a random 10-input table.  With it, on five hard tables that no
   solver here proves in 300 s, and one that cbc proves in 277 s, the
   bound after 300 s rose by one to three, with the same covers but one a
   cube larger, and the tables proven in under two minutes took as long
   or less; with the levels from the start, tables proven in 5 to 50 s
   took twice as long or more. */
static const long long LEVEL_WORK = 40000000;

struct search_run {
    cover_problem *P;
    /* Subgradient steps at a node, and after fixing by reduced costs. */
    int node_iterations, refix_iterations;
    long nodes;
    long node_limit; /* 0: none */
    int stopped;     /* at the run's limit */
    int capped;      /* at the node limit, or the levels reached the incumbent */
    long extra_nodes; /* of the neighbourhoods' searches */
    /* The bound proven for the block: the root's, raised by the levels
       (0 in the searches of the neighbourhoods and the levels); an
       incumbent that meets it ends the search. */
    int root;
    /* The neighbourhood search of a hard block: where it goes on from,
       and, during the search, a copy of the block it works in (0: none)
       and the node count at which it runs next. */
    cp_neighbourhood_cursor cursor;
    cover_problem *helper;
    long next_help;
    /* The block's linear relaxation (null: the Lagrangian bounds alone),
       and the bytes of the bases its frames hold. */
    cp_relaxation *relax;
    size_t basis_bytes;
    /* With the relaxation: a copy of the block at its root for the
       neighbourhoods of the LP's solutions (the neighbourhood search's
       copy too, once it runs), and the LP node at which the next one
       runs. */
    cover_problem *lp_copy;
    long next_agreement;
    void (*on_bound)(void *ctx, const cover_problem *P, double bound);
    void *bound_ctx;
    /* The block's own search: per frame on the search's path, the ceiling
       of its node's last bound (INT_MAX before its first; null, and not
       kept, for the neighbourhoods' searches), and, once the run's limit
       stopped the search, the lower bound it reports. */
    int *frame_bound;
    int depth;
    int stop_bound;
    /* The run's work at which the search turns to the levels (0: never),
       the root's multipliers they start from, and the nodes of the
       levels' searches. */
    long long level_work;
    const double *root_u;
    long level_nodes;
};

/* A run of the search on P with nothing done yet. */
static search_run new_run(cover_problem *P, long node_limit)
{
    search_run S = {};
    S.P = P;
    S.node_iterations = NODE_ITERATIONS;
    S.refix_iterations = REFIX_ITERATIONS;
    S.node_limit = node_limit;
    return S;
}

static void help_incumbent(search_run *S);
static void search_agreement(search_run *S);
static int levels_aside(search_run *S);

/* Reduce and bound the current node.  Returns 1 with the node's bound in
   *L when it must be branched on, 0 when it is done (no cover below the
   incumbent, or its cover recorded).  *pick is the column strong
   branching chose, or -1; *solved is 1 when the node's LP was solved. */
static int settle_node(search_run *S, double *L, int *pick, int *solved)
{
    cover_problem *P = S->P;
    int iterations = S->relax ? LP_NODE_ITERATIONS : S->node_iterations;
    int solved_at = -1; /* the trail's length at the node's last optimal LP */
    *pick = -1;
    for (;;) {
        *solved = 0;
        /* An incumbent that meets the block's proven bound ends the
           search, whatever this node's own bound. */
        if (P->best_cost <= S->root || !cp_propagate(P) || P->taken >= P->best_cost)
            return 0;
        if (P->uncovered == 0) {
            cp_record_taken(P);
            return 0;
        }
        if (cp_exclude_dominated(P) > 0)
            continue; /* rows may be left with one open column */
        if (P->taken + cp_disjoint_rows(P) >= P->best_cost)
            return 0;
        *L = cp_lagrangian_bound(P, iterations, NODE_STEP, P->best_cost, 0);
        if (S->on_bound)
            S->on_bound(S->bound_ctx, P, *L);
        iterations = S->relax ? LP_NODE_ITERATIONS : S->refix_iterations;
        if (cp_ceil_bound(*L) >= P->best_cost)
            return 0;
        if (S->nodes % 16 == 1 && cp_greedy(P) && cp_ceil_bound(*L) >= P->best_cost)
            return 0;
        if (S->relax && cp_relaxation_wanted(S->relax, P, *L, S->nodes == 1)) {
            *L = cp_relaxation_bound(S->relax, P, *L, solved, solved_at);
            if (*solved)
                solved_at = P->trail_len;
            if (*solved && S->lp_copy && S->relax->lp_nodes >= S->next_agreement &&
                cp_ceil_bound(*L) < P->best_cost && P->best_cost > S->root + 1)
                search_agreement(S);
            if (S->on_bound)
                S->on_bound(S->bound_ctx, P, *L);
            if (cp_ceil_bound(*L) >= P->best_cost)
                return 0;
        }
        if (cp_fix_by_reduced_cost(P, *L) > 0)
            continue;
        if (!*solved || vel_limit_hit)
            return 1;
        int branch = cp_relaxation_branch(S->relax, P, *L, pick);
        if (branch == 0)
            return 0;
        if (branch != 2)
            return 1;
        *pick = -1;
    }
}

/* The branching column: in the uncovered row with the fewest open columns,
   the free column of smallest reduced cost. */
static int branching_column(const cover_problem *P)
{
    int row = cp_branching_row(P);
    int pick = -1;
    for (int k = P->row_start[row]; k < P->row_start[row + 1]; k++) {
        int j = P->row_cols[k];
        if (P->col_state[j] == COL_FREE && (pick < 0 || P->reduced[j] < P->reduced[pick]))
            pick = j;
    }
    return pick;
}

/* The bytes of LP bases the frames on the search's path may hold; past
   them a frame keeps none, and its exclusion branch starts from the basis
   the model was left with. */
static const size_t BASIS_BYTES = (size_t)64 << 20;

/* A copy of the model's basis for the frame, or null past BASIS_BYTES. */
static unsigned char *save_basis(search_run *S, size_t *size)
{
    *size = (size_t)lp_basis_size(S->relax->lp);
    if (S->basis_bytes + *size > BASIS_BYTES)
        return 0;
    unsigned char *basis = VEL_ALLOC(unsigned char, *size + 1);
    S->basis_bytes += *size;
    lp_save_basis(S->relax->lp, basis);
    return basis;
}

/* The lower bound of the stopped search: every cover it has not yet
   ruled out lies below some frame on its path, in the branch that frame
   has still to search or in the one it is searching (the exclusion
   branch reuses the frame, whose last bound holds for it too); a frame
   that has not yet bounded its node is covered by its parent's.  The
   least of those bounds, at most the incumbent's size, when it is above
   the bound already proven (S->root); S->root when no frame has one. */
static int open_bound(const search_run *S)
{
    int least = INT_MAX;
    for (int d = 0; S->frame_bound && d < S->depth; d++)
        if (S->frame_bound[d] < least)
            least = S->frame_bound[d];
    if (least == INT_MAX)
        return S->root;
    if (least > S->P->best_cost)
        least = S->P->best_cost;
    return least > S->root ? least : S->root;
}

static void search(search_run *S)
{
    cover_problem *P = S->P;
    int mark = P->trail_len;
    unsigned char *basis = 0;
    size_t basis_size = 0;
    int slot = -1;
    if (S->frame_bound) {
        slot = S->depth++;
        S->frame_bound[slot] = INT_MAX;
    }
    for (;;) {
        S->nodes++;
        vel_check_interrupt_work(P->nrows / 8 + 1);
        if (vel_limit_hit) {
            S->stopped = 1;
            S->stop_bound = open_bound(S);
            break;
        }
        if (S->node_limit > 0 && S->nodes > S->node_limit) {
            S->capped = 1;
            break;
        }
        if (S->level_work > 0 && vel_work_done() >= S->level_work) {
            S->level_work = 0;
            if (!levels_aside(S)) {
                S->capped = !S->stopped;
                break;
            }
        }
        if (S->helper && S->nodes >= S->next_help)
            help_incumbent(S);
        double L;
        int pick, solved;
        if (!settle_node(S, &L, &pick, &solved))
            break;
        if (slot >= 0)
            S->frame_bound[slot] = cp_ceil_bound(L);
        if (pick < 0)
            pick = branching_column(P);
        /* The exclusion branch is solved from this node's basis. */
        if (solved && !basis)
            basis = save_basis(S, &basis_size);
        else if (solved)
            lp_save_basis(S->relax->lp, basis);
        int before = P->trail_len;
        cp_take(P, pick);
        search(S);
        cp_undo(P, before);
        if (S->stopped || S->capped || P->best_cost <= cp_ceil_bound(L) || P->best_cost <= S->root)
            break;
        if (solved && basis)
            lp_load_basis(S->relax->lp, basis);
        cp_exclude(P, pick);
    }
    if (basis) {
        vel_free(basis);
        S->basis_bytes -= basis_size;
    }
    if (slot >= 0)
        S->depth--;
    cp_undo(P, mark);
}

/* The search of a neighbourhood's node with the given subgradient steps a
   node; ctx is the block's search_run, whose nodes it adds to. */
static long neighbourhood_subtree(cover_problem *P, long node_limit, void *ctx, int iterations,
                                  int refix_iterations)
{
    search_run *S = (search_run *)ctx;
    search_run R = new_run(P, node_limit);
    R.node_iterations = iterations;
    R.refix_iterations = refix_iterations;
    search(&R);
    S->extra_nodes += R.nodes;
    return R.nodes;
}

static long search_subtree(cover_problem *P, long node_limit, void *ctx)
{
    return neighbourhood_subtree(P, node_limit, ctx, NODE_ITERATIONS, REFIX_ITERATIONS);
}

/* An LP solution's neighbourhood takes fewer steps a node: a node's bound
   there only has to keep the search within the neighbourhood's better
   covers, and most of the time went to those steps. */
static long search_agreement_subtree(cover_problem *P, long node_limit, void *ctx)
{
    return neighbourhood_subtree(P, node_limit, ctx, AGREEMENT_ITERATIONS,
                                 AGREEMENT_REFIX_ITERATIONS);
}

/* The neighbourhood search in the middle of a block's search: it works in
   the copy of the block, whose node stays at the root, from the
   incumbent, and hands back a smaller cover it finds. */
static void help_incumbent(search_run *S)
{
    cover_problem *P = S->P, *Q = S->helper;
    long budget = S->next_help / HELP_SHARE;
    S->next_help *= 2;
    cp_copy_incumbent(Q, P);
    cp_neighbourhood_search(Q, budget, S->root, search_subtree, S, &S->cursor);
    if (Q->best_cost < P->best_cost)
        cp_copy_incumbent(P, Q);
}

/* The neighbourhood of the node's LP solution (neighbourhood.cpp), in the
   block's copy, every AGREEMENT_EVERY nodes whose LP is solved, while the
   incumbent is at least two above the root's bound: one above, a better
   cover would meet the bound, which the search itself looks for (on the
   table it proves in 7 s the neighbourhoods took a third of the time). */
static void search_agreement(search_run *S)
{
    cp_agreement_search(S->lp_copy, S->P, S->relax->x, AGREEMENT_NODES, search_agreement_subtree, S);
    S->next_agreement = S->relax->lp_nodes + AGREEMENT_EVERY;
}

/* Prove the block's bound level by level: search for a cover below
   S->root + 1 as if the incumbent had that size, then below S->root + 2,
   and so on up to one below the incumbent.  Each search visits only the
   nodes whose bound is below its level, and runs none of the incumbent's
   helpers, so a low level is soon done; each done raises S->root.  A
   cover a level finds is one below it, and so a minimum.  The nodes
   start from the root's multipliers u.  A search the run's limit stops
   leaves S stopped with the levels proven so far. */
static void prove_levels(search_run *S, const double *u)
{
    cover_problem *P = S->P;
    int incumbent = P->best_cost;
    while (S->root + 1 < incumbent) {
        int level = S->root + 1;
        for (int i = 0; i < P->nrows; i++)
            P->u[i] = u[i];
        P->best_cost = level;
        search_run R = new_run(P, 0);
        R.relax = S->relax;
        R.on_bound = S->on_bound;
        R.bound_ctx = S->bound_ctx;
        search(&R);
        S->level_nodes += R.nodes;
        if (P->best_cost < level) {
            incumbent = P->best_cost;
            S->root = incumbent;
            break;
        }
        if (R.stopped || vel_limit_hit) {
            S->stopped = 1;
            S->stop_bound = S->root;
            break;
        }
        S->root = level;
    }
    P->best_cost = incumbent;
}

/* The levels in the middle of the restarted search: they are proven in
   the block's copy (S->helper, at its root) while the search waits at its
   node, which then goes on from there; searching again from the root would
   visit once more the nodes it has already searched.  The LP's basis is
   the node's again afterwards.  Returns 1 when the search is to go on: 0
   when the levels reached the incumbent (a minimum), or the run's limit
   stopped them. */
static int levels_aside(search_run *S)
{
    cover_problem *P = S->P, *Q = S->helper;
    cp_copy_incumbent(Q, P);
    unsigned char *basis = 0;
    size_t basis_size = 0;
    if (S->relax)
        basis = save_basis(S, &basis_size);
    search_run R = new_run(Q, 0);
    R.root = S->root;
    R.relax = S->relax;
    R.on_bound = S->on_bound;
    R.bound_ctx = S->bound_ctx;
    prove_levels(&R, S->root_u);
    if (basis) {
        lp_load_basis(S->relax->lp, basis);
        vel_free(basis);
        S->basis_bytes -= basis_size;
    }
    S->level_nodes += R.level_nodes;
    S->root = R.root;
    if (Q->best_cost < P->best_cost)
        cp_copy_incumbent(P, Q);
    if (R.stopped) {
        S->stopped = 1;
        S->stop_bound = open_bound(S);
        return 0;
    }
    return S->root < P->best_cost;
}

/* Complete the columns of cover (the caller's numbers) that are in P into
   a cover of P; it becomes the incumbent when smaller. */
static void start_block(cover_problem *P, const sparse_row *cover)
{
    char *start = VEL_ALLOC(char, P->ncols + 1);
    const sparse_element *e = cover->first;
    for (int j = 0; j < P->ncols; j++) {
        while (e && e->col < P->col_number[j])
            e = e->next_in_row;
        start[j] = e && e->col == P->col_number[j];
    }
    cp_complete(P, start);
    vel_free(start);
}

/* Solve one block B, adding its columns to result and its bounds, nodes
   and stop to cs; cs->warm, when given, seeds the block's incumbent. */
static void solve_block(const sparse_matrix *B, cover_search *cs, sparse_row *result)
{
    cover_problem *P = cp_build(B);
    cp_init_multipliers(P);
    if (cs->warm)
        start_block(P, cs->warm);
    double L = 0;
    int root_steps = P->nrows > ROOT_ITERATIONS ? P->nrows : ROOT_ITERATIONS;
    L = cp_lagrangian_bound(P, root_steps, ROOT_STEP, P->best_cost, ROOT_GREEDY_EVERY);
    cp_greedy(P);
    /* The LP at every node (the tests' setting) starts at once; otherwise
       only when the seed and the local search leave a gap: on a table
       whose Lagrangian bound is already its minimum (sym12_4567), the
       root LP alone took longer than the whole search. */
    cp_relaxation *relax = 0;
    if (cs->lp_mode == COVER_LP_EVERY && !vel_limit_hit) {
        relax = cp_relaxation_new(P, 1);
        if (relax && cp_ceil_bound(L) < P->best_cost)
            L = cp_relaxation_cut_root(relax, P, L);
    }
    int root = cp_ceil_bound(L);
    if (root < P->best_cost && cs->seed && !vel_limit_hit) {
        if (!cs->seed_asked) {
            cs->seed_asked = 1;
            cs->seed_cover = cs->seed(cs->seed_ctx);
        }
        if (cs->seed_cover)
            start_block(P, cs->seed_cover);
    }
    if (root < P->best_cost)
        cp_local_search(P, LOCAL_STEPS, ROOT_PATIENCE, root);
    if (cs->lp_mode == COVER_LP_NEAR && root < P->best_cost && !vel_limit_hit &&
        P->col_start[P->ncols] <= LP_MAX_ELEMENTS) {
        relax = cp_relaxation_new(P, 0);
        if (relax) {
            L = cp_relaxation_cut_root(relax, P, L);
            root = cp_ceil_bound(L);
        }
    }
    if (root > P->best_cost)
        root = P->best_cost;

    search_run S = new_run(P, EARLY_NODES);
    S.root = root;
    S.relax = relax;
    S.on_bound = cs->on_bound;
    S.bound_ctx = cs->bound_ctx;
    if (root < P->best_cost) {
        S.frame_bound = VEL_ALLOC(int, P->ncols + 2);
        if (relax)
            S.lp_copy = cp_build(B);
        double *root_u = VEL_ALLOC(double, P->nrows + 1);
        for (int i = 0; i < P->nrows; i++)
            root_u[i] = P->u[i];
        search(&S);
        if (S.capped) {
            cp_local_search(P, LONG_STEPS, LONG_PATIENCE, root);
            if (root < P->best_cost)
                cp_neighbourhood_search(P, NEIGHBOURHOOD_NODES, root, search_subtree, &S,
                                        &S.cursor);
            for (int i = 0; i < P->nrows; i++)
                P->u[i] = root_u[i];
            S.node_limit = 0;
            S.capped = 0;
            if (root < P->best_cost) {
                S.helper = S.lp_copy ? S.lp_copy : cp_build(B);
                for (int i = 0; i < P->nrows; i++)
                    S.helper->u[i] = root_u[i];
                S.next_help = FIRST_HELP;
                S.level_work = vel_work_done() + (cs->level_work > 0 ? cs->level_work : LEVEL_WORK);
                S.root_u = root_u;
                /* Past its work the search proves the bound level by
                   level (levels_aside), then goes on. */
                search(&S); /* stops at once when the walk met the run's limit */
                if (!S.lp_copy)
                    cp_free(S.helper);
                S.helper = 0;
            }
        }
        vel_free(root_u);
        vel_free(S.frame_bound);
    }
    if (S.lp_copy)
        cp_free(S.lp_copy);
    cs->nodes += S.nodes + S.extra_nodes + S.level_nodes;
    cs->level_nodes += S.level_nodes;
    if (S.stopped) {
        cs->stopped = 1;
        cs->proven = 0;
        cs->lower_bound += S.stop_bound;
    } else {
        cs->lower_bound += P->best_cost;
    }
    cs->root_bound += root;
    if (relax) {
        cs->lp_solves += lp_solves(relax->lp);
        cs->lp_iterations += lp_iterations(relax->lp);
        cs->lp_probes += relax->probes;
        cs->lp_stopped += relax->stopped;
        cs->lp_cuts += relax->ncuts;
        cp_relaxation_free(relax);
    }
    for (int j = 0; j < P->ncols; j++)
        if (P->best[j])
            sm_row_insert(result, P->col_number[j]);
    cp_free(P);
}

static long matrix_elements(const sparse_matrix *A)
{
    long n = 0;
    for (const sparse_row *r = A->row_head; r; r = r->next)
        n += r->count;
    return n;
}

/* Memory the greedy solver may use beyond the matrix: 16 copies of it. */
static size_t greedy_bytes(const sparse_matrix *A)
{
    size_t one = (size_t)matrix_elements(A) * sizeof(sparse_element) +
                 (size_t)A->row_count * sizeof(sparse_row) +
                 (size_t)A->col_count * sizeof(sparse_col);
    return 16 * one + ((size_t)1 << 20);
}

sparse_row *sm_greedy_start(const sparse_matrix *A)
{
    if (matrix_elements(A) > MAX_ELEMENTS)
        return 0;
    jmp_buf *outer = vel_limit_target(0);
    sparse_row *start = sm_budget_search(A, 1, 0, A->col_count + 1, GREEDY_WORK, greedy_bytes(A));
    vel_limit_target(outer);
    return start;
}

sparse_row *sm_exact_cover(const sparse_matrix *A, cover_search *cs)
{
    cs->proven = 1;
    cs->lower_bound = cs->root_bound = 0;
    cs->nodes = cs->level_nodes = 0;
    cs->stopped = 0;
    cs->lp_solves = cs->lp_iterations = cs->lp_probes = cs->lp_stopped = cs->lp_cuts = 0;
    if (A->row_count <= 0)
        return sm_row_alloc();

    jmp_buf *outer = vel_limit_target(0);
    sm_pool_enter();
    sparse_matrix *work = sm_dup(A);
    cover_solution *select = solution_alloc();
    sm_reduce(work, select, A->col_count + 1);
    sparse_row *result = sm_row_dup(select->columns);
    cs->lower_bound = cs->root_bound = select->cost;
    solution_free(select);
    while (work && work->row_count > 0) {
        sparse_matrix *L, *R;
        sparse_matrix *block = work;
        work = 0;
        if (sm_block_partition(block, &L, &R)) {
            sm_free(block);
            block = L;
            work = R;
        }
        solve_block(block, cs, result);
        sm_free(block);
    }
    if (work)
        sm_free(work);
    if (cs->seed_cover) {
        sm_row_free(cs->seed_cover);
        cs->seed_cover = 0;
    }
    sm_pool_leave();

    /* Of several minimum covers, keep the one the greedy solver's exact
       search would return, so that a run with exact covering writes what
       it wrote before this search.  When the start is already minimum it
       is that cover (the greedy descent is the first branch that search
       follows, and it looks only for strictly smaller covers after it);
       otherwise that search finds it knowing the minimum, within a
       budget. */
    if (cs->proven && cs->warm && cs->warm->count == result->count) {
        sm_row_free(result);
        result = sm_row_dup(cs->warm);
    } else if (cs->proven) {
        sparse_row *first = 0;
        if (matrix_elements(A) <= MAX_ELEMENTS)
            first = sm_budget_search(A, 0, result->count, result->count + 1, GREEDY_WORK,
                                     greedy_bytes(A));
        if (first) {
            sm_row_free(result);
            result = first;
        }
    }
    if (cs->warm && cs->warm->count < result->count) {
        sm_row_free(result);
        result = sm_row_dup(cs->warm);
    }
    if (cs->lower_bound > result->count)
        cs->lower_bound = result->count;
    if (cs->proven)
        cs->lower_bound = result->count;
    vel_limit_target(outer);
    sm_verify_cover(A, result);
    return result;
}
