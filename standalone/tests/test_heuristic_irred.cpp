/*
 * Tests of irredundant: the split into relatively essential, totally and
 * partially redundant cubes against a minterm evaluator; the covering
 * table, whose rows a choice of cubes satisfies exactly when that choice
 * keeps the function; and the irredundant result, equivalent modulo the
 * don't-cares with no cube removable.
 */
#include "test_heuristic_reference.h"

using namespace heur_ref;

namespace {

struct irred_case {
    int nbin;
    // One size per variable beyond the binary ones, the last being the output variable; {3, 2}
    // with nbin 2 gives 2 * 2 * 3 * 2 = 24 minterms.
    std::vector<int> mv;
    int pct_on, pct_dc;
};

const irred_case random_cases[] = {
    {4, {1}, 45, 15}, /* single output */
    {5, {1}, 35, 20}, /* single output */
    {3, {3}, 40, 15}, /* three outputs */
    {2, {3, 2}, 40, 15}, /* a three-valued input, two outputs */
};

/* A redundant cover of f: the union of three random covers of the ON-set,
   each cube grown inside ON plus don't-care; and a cover of the
   don't-cares. */
void make_cover(const function &f, std::mt19937 &rng, tcover &F, tcover &D)
{
    // F and D are results only: what the caller had in them is dropped.
    F.clear();
    for (int k = 0; k < 3; k++) {
        // The last argument runs 20, 40, 60, so the three passes are drawn with different settings
        // and overlap, which is what supplies the redundant cubes.
        tcover part = random_cover(f, 1, 6, rng, 20 + 20 * k);
        F.insert(F.end(), part.begin(), part.end());
    }
    // Mixes the passes, so a cube's position says nothing about the pass it came from. The rng is
    // seeded by the caller, which keeps a failing seed repeatable.
    std::shuffle(F.begin(), F.end(), rng);
    D = random_cover(f, 2, 2, rng, 30);
}

// The values index want[] and want_pos[] in the split test, so they must stay 0, 1, 2 and match
// the size of those arrays.
enum cube_class { CLASS_E, CLASS_RT, CLASS_RP };

// Classifies by minterms alone, as the reference for irred_split_cover. A cube that the rest of F
// and D cannot cover is CLASS_E. Of the others, those covered by the CLASS_E cubes and D are
// CLASS_RT, the remainder CLASS_RP. Two identical cubes cover each other, so neither can be
// CLASS_E.
std::vector<cube_class> classify(const space &s, const tcover &F, const tcover &D)
{
    std::vector<char> dc = cover_minterms(s, D);
    std::vector<cube_class> cls(F.size());
    tcover E;
    for (size_t i = 0; i < F.size(); i++) {
        // Passing i leaves the cube itself out of its own covering; otherwise every cube would
        // count as redundant.
        cls[i] = covered_by_others(s, F[i], F, (int)i, dc) ? CLASS_RP : CLASS_E;
        if (cls[i] == CLASS_E) E.push_back(F[i]);
    }
    // Needs a second pass because E must be complete before a cube is judged against it. The index
    // -1 excludes nothing, as a redundant cube is never in E. With F = 0-, -1, 1- and D = 11, the
    // middle cube is first CLASS_RP, then becomes CLASS_RT since 0- and 1- are both in E.
    for (size_t i = 0; i < F.size(); i++)
        if (cls[i] == CLASS_RP && covered_by_others(s, F[i], E, -1, dc)) cls[i] = CLASS_RT;
    return cls;
}

// Copies the table in its own list order, without sorting, so comparisons with expected rows also
// fix the order of rows and columns.
std::vector<std::vector<int>> table_rows(const sparse_matrix *A)
{
    std::vector<std::vector<int>> rows;
    for (sparse_row *r = A->row_head; r != 0; r = r->next) {
        rows.push_back({});
        for (sparse_element *e = r->first; e != 0; e = e->next_in_row)
            rows.back().push_back(e->col);
    }
    return rows;
}

} // namespace

TEST(HeuristicIrredundant, SplitAndTableMatchTheMinterms)
{
    for (const irred_case &tc : random_cases) {
        for (unsigned seed = 1; seed <= 8; seed++) {
            SCOPED_TRACE(testing::Message() << "nbin " << tc.nbin << " seed " << seed);
            // Taken before space_setup, so the comparison at the end covers the geometry as well
            // as the families, the table and the position arrays.
            long before = vel_alloc_count();
            space s = space_setup(tc.nbin, tc.mv);
            std::mt19937 rng(seed * 104729u + (unsigned)tc.nbin);
            function f = random_function(s, rng, tc.pct_on, tc.pct_dc);
            tcover F, D;
            make_cover(f, rng, F, D);
            std::vector<cube_class> cls = classify(s, F, D);

            set_family *Ff = to_family(F), *Df = to_family(D);
            set_family *E, *Rt, *Rp;
            int *E_pos, *Rp_pos;
            // The three families and both position arrays become the caller's to free. Ff and Df
            // remain the caller's too: Df is used again for the table.
            irred_split_cover(Ff, Df, &E, &Rt, &Rp, &E_pos, &Rp_pos);

            tcover want[3];
            std::vector<int> want_pos[3];
            for (size_t i = 0; i < F.size(); i++) {
                // Filling in order of i makes the comparisons below demand that each part keeps
                // the cubes in input order, with positions ascending.
                want[cls[i]].push_back(F[i]);
                want_pos[cls[i]].push_back((int)i);
            }
            EXPECT_EQ(from_family(E), want[CLASS_E]);
            EXPECT_EQ(from_family(Rt), want[CLASS_RT]);
            EXPECT_EQ(from_family(Rp), want[CLASS_RP]);
            EXPECT_EQ(std::vector<int>(E_pos, E_pos + E->count), want_pos[CLASS_E]);
            EXPECT_EQ(std::vector<int>(Rp_pos, Rp_pos + Rp->count), want_pos[CLASS_RP]);

            // Columns are named by Rp_pos, that is by position in F, not by index within Rp.
            sparse_matrix *table = irred_derive_table(Df, E, Rp, Rp_pos);
            // Building the table must not leave this flag set on the cubes of Rp.
            for (int i = 0; i < Rp->count; i++) EXPECT_FALSE(TESTP(GETSET(Rp, i), FLAG_REDUNDANT));
            std::vector<std::vector<int>> rows = table_rows(table);
            int n = Rp->count;
            // All 2^n choices are tried, so the bound caps the work at 4096 choices per table;
            // larger tables get only the checks above.
            if (n <= 12) {
                /* a choice S of Rp cubes meets every row exactly when E, S
                   and D still cover F */
                std::vector<char> dc = cover_minterms(s, D);
                std::vector<char> fixed = cover_minterms(s, want[CLASS_E]);
                // What E and D cover is there whatever the choice, so only the other minterms of F
                // can depend on S.
                for (int m = 0; m < s.minterms; m++) fixed[m] |= dc[m];
                std::vector<char> need = cover_minterms(s, F);
                // Bit j of S selects cube j of Rp. With n = 0 the single empty choice is still
                // tried, which checks that E and D alone keep F.
                for (unsigned S = 0; S < (1u << n); S++) {
                    bool rows_met = true;
                    // A row is met when at least one of its columns belongs to a chosen cube. For
                    // Rp_pos {0, 1} and the single row {0, 1}, S = 0 fails and S = 1, 2, 3 pass.
                    // An empty row could never be met.
                    for (const std::vector<int> &row : rows) {
                        bool met = false;
                        for (int col : row)
                            for (int j = 0; j < n; j++)
                                if ((S >> j & 1u) && Rp_pos[j] == col) met = true;
                        if (!met) rows_met = false;
                    }
                    tcover chosen;
                    for (int j = 0; j < n; j++)
                        if (S >> j & 1u) chosen.push_back(want[CLASS_RP][j]);
                    std::vector<char> have = cover_minterms(s, chosen);
                    bool kept = true;
                    for (int m = 0; m < s.minterms; m++)
                        if (need[m] && !have[m] && !fixed[m]) kept = false;
                    ASSERT_EQ(rows_met, kept) << "choice " << S << " of " << n;
                }
            }

            sm_free(table);
            vel_free(E_pos);
            vel_free(Rp_pos);
            sf_free(E);
            sf_free(Rt);
            sf_free(Rp);
            sf_free(Ff);
            sf_free(Df);
            space_teardown();
            EXPECT_EQ(vel_alloc_count(), before);
        }
    }
}

TEST(HeuristicIrredundant, ResultIsEquivalentAndIrredundant)
{
    for (const irred_case &tc : random_cases) {
        for (unsigned seed = 1; seed <= 8; seed++) {
            SCOPED_TRACE(testing::Message() << "nbin " << tc.nbin << " seed " << seed);
            long before = vel_alloc_count();
            space s = space_setup(tc.nbin, tc.mv);
            std::mt19937 rng(seed * 15485863u + (unsigned)tc.nbin);
            function f = random_function(s, rng, tc.pct_on, tc.pct_dc);
            tcover F, D;
            make_cover(f, rng, F, D);
            std::vector<cube_class> cls = classify(s, F, D);

            set_family *Df = to_family(D);
            // The family built from F is handed over: only the returned G is freed below, and the
            // allocation count confirms that nothing else is left. Df stays with the caller.
            set_family *G = irredundant(to_family(F), Df);
            tcover out = from_family(G);
            std::vector<char> dc = cover_minterms(s, D);

            /* a subsequence of F, E included, with the flags set */
            size_t j = 0;
            // Walks F once while j advances through the result on each match. A result cube that
            // is foreign or out of order never matches, so j stops short of out.size() and the
            // check after the loop fails.
            for (size_t i = 0; i < F.size(); i++) {
                // Matching is by value, so a kept duplicate is credited to its earliest copy.
                // Identical cubes share a class, so the expectations below still hold.
                bool here = j < out.size() && out[j] == F[i];
                if (cls[i] == CLASS_E) {
                    EXPECT_TRUE(here) << "essential cube " << i << " lost";
                }
                if (cls[i] == CLASS_RT) {
                    EXPECT_FALSE(here) << "redundant cube " << i << " kept";
                }
                if (!here) continue;
                set p = GETSET(G, (int)j);
                EXPECT_TRUE(TESTP(p, FLAG_ACTIVE));
                // The flag must be set on the relatively essential cubes and clear on the
                // partially redundant ones that were kept.
                EXPECT_EQ(TESTP(p, FLAG_REL_ESSENTIAL), cls[i] == CLASS_E);
                j++;
            }
            EXPECT_EQ(j, out.size()) << "result is not a subsequence of the input";
            EXPECT_EQ(G->active_count, G->count);

            // Only losses need checking here: a subsequence of F cannot cover anything that F did
            // not.
            std::vector<char> need = cover_minterms(s, F), have = cover_minterms(s, out);
            for (int m = 0; m < s.minterms; m++)
                EXPECT_TRUE(!need[m] || have[m] || dc[m]) << "minterm " << m << " lost";
            for (size_t i = 0; i < out.size(); i++)
                EXPECT_FALSE(covered_by_others(s, out[i], out, (int)i, dc))
                    << "cube " << i << " is redundant";

            sf_free(G);
            sf_free(Df);
            space_teardown();
            EXPECT_EQ(vel_alloc_count(), before);
        }
    }
}

TEST(HeuristicIrredundant, HandWorkedCovers)
{
    struct hand_case {
        std::vector<const char *> F, D;
        std::vector<cube_class> cls;
        // Compared only when given, or when Rp is empty and the table must have no rows; the cycle
        // case therefore leaves its rows unchecked.
        std::vector<std::vector<int>> rows;
        std::vector<int> kept; /* positions in F; empty: any one choice */
    } cases[] = {
        /* empty cover */
        {{}, {}, {}, {}, {}},
        /* every cube relatively essential */
        {{"00 1", "11 1"}, {}, {CLASS_E, CLASS_E}, {}, {0, 1}},
        /* two identical cubes: the first gives a row of both, the second
           none, since the first covers its space; one stays */
        {{"0- 1", "0- 1", "11 1"}, {}, {CLASS_RP, CLASS_RP, CLASS_E}, {{0, 1}}, {}},
        /* the consensus cube is covered by the essential cube and D */
        {{"0- 1", "-1 1", "1- 1"}, {"11 1"}, {CLASS_E, CLASS_RT, CLASS_E}, {}, {0, 2}},
        /* a cycle: each of the middle cubes is covered by its neighbours */
        {{"00- 1", "0-1 1", "-11 1", "11- 1", "1-0 1", "-00 1"},
         {},
         {CLASS_RP, CLASS_RP, CLASS_RP, CLASS_RP, CLASS_RP, CLASS_RP},
         {},
         {}},
    };
    for (const hand_case &hc : cases) {
        long before = vel_alloc_count();
        // The number of binary variables is the length of the text before the blank: "00- 1" gives
        // 3. An empty cover has no text to measure, so it takes 2.
        int nbin = hc.F.empty() ? 2 : (int)(strchr(hc.F[0], ' ') - hc.F[0]);
        space s = space_setup(nbin, {1});
        tcover F, D;
        for (const char *t : hc.F) F.push_back(parse(s, t));
        for (const char *t : hc.D) D.push_back(parse(s, t));
        EXPECT_EQ(classify(s, F, D), hc.cls);

        set_family *Ff = to_family(F), *Df = to_family(D);
        set_family *E, *Rt, *Rp;
        int *Rp_pos;
        // No positions are requested for E, so there is no such array to free.
        irred_split_cover(Ff, Df, &E, &Rt, &Rp, 0, &Rp_pos);
        sparse_matrix *table = irred_derive_table(Df, E, Rp, Rp_pos);
        if (!hc.rows.empty() || Rp->count == 0) {
            EXPECT_EQ(table_rows(table), hc.rows);
        }
        sm_free(table);
        vel_free(Rp_pos);
        sf_free(E);
        sf_free(Rt);
        sf_free(Rp);

        // Ff survived the split and is now given up to irredundant; the returned family takes its
        // place and is the one freed.
        Ff = irredundant(Ff, Df);
        tcover out = from_family(Ff);
        // Without a fixed answer only the coverage and irredundancy checks below apply. The six
        // cubes of the cycle, for instance, have irredundant choices of three cubes and of four.
        if (!hc.kept.empty() || F.empty()) {
            tcover want;
            for (int i : hc.kept) want.push_back(F[i]);
            EXPECT_EQ(out, want);
        }
        std::vector<char> dc = cover_minterms(s, D);
        std::vector<char> need = cover_minterms(s, F), have = cover_minterms(s, out);
        for (int m = 0; m < s.minterms; m++) EXPECT_TRUE(!need[m] || have[m] || dc[m]);
        for (size_t i = 0; i < out.size(); i++)
            EXPECT_FALSE(covered_by_others(s, out[i], out, (int)i, dc));
        sf_free(Ff);
        sf_free(Df);
        space_teardown();
        EXPECT_EQ(vel_alloc_count(), before);
    }
}

/* Columns are the positions handed in beside Rp, whatever their size:
   positions beyond the 16-bit range come out unchanged. */
TEST(HeuristicIrredundant, TableColumnsAreFullPositions)
{
    long before = vel_alloc_count();
    space s = space_setup(2, {1});
    set_family *Rp = to_family({parse(s, "0- 1"), parse(s, "0- 1"), parse(s, "00 1")});
    // Both are empty, so no part of Rp is covered beforehand. They need cube.num_parts, hence the
    // space must be set up first.
    set_family *E = sf_new(1, cube.num_parts), *D = sf_new(1, cube.num_parts);
    // Cut to 16 bits, 70000 would become 4464 and 131071 would collide with 65535.
    int pos[3] = {65535, 70000, 131071};
    sparse_matrix *table = irred_derive_table(D, E, Rp, pos);
    // Minterm 01 lies only in the two identical cubes, so one of them must stay. Either also
    // covers 00, so the third cube adds no further condition and its position does not appear.
    std::vector<std::vector<int>> want = {{65535, 70000}};
    EXPECT_EQ(table_rows(table), want);
    sm_free(table);
    sf_free(Rp);
    sf_free(E);
    sf_free(D);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}
