/*
 * test_pla_check.cpp -- cube text for the console, the summary, the
 * consistency check, verification and the intersection of covers.
 */
#include "test_pla_helpers.h"

#include "../../src/run/stats.h"

namespace
{

// Checks the text printed for cubes and covers, the verdicts of check_consistency and verify, and
// the covers made by cv_intersect. Each test first reads a small PLA text, which fills the record
// P and sets the global cube geometry, so a cover built by hand with make_cover has to follow a
// read of the same shape. Calls that print run inside console, so that their return value and
// their exact messages are tested together. The flags single_row_mv and verbose_debug in vel_run
// change what later calls print, so the order of the assignments within a test matters.
class PlaCheck : public PlaTest
{
};

/* ---- cube text ------------------------------------------------------ */

TEST_F(PlaCheck, CubeTextForms)
{
    read_ok(".i 3\n.o 2\n1-0 10\n");
    set c = GETSET(P->on_set, 0);
    EXPECT_STREQ(pc1(c), "1 - 0  10");
    // The flag takes effect when the text is made, not when the file is read: the same cube loses
    // its blanks between binary inputs without a second read, and pc1 and pc2 then agree.
    vel_run->single_row_mv = 0;
    EXPECT_STREQ(pc2(c), "1-0 10");
    EXPECT_STREQ(pc1(c), "1-0 10");

    vel_run->single_row_mv = 1;
    read_ok(".mv 4 1 4 3 2\n1 0110 111 01\n1 1111 010 10\n");
    // The cube was read with a 1, so its binary input holds part 1 but not part 0. Taking part 1
    // away leaves the input with no value at all, which prints as "?".
    set_remove(GETSET(P->on_set, 1), 1); /* "?": the reader drops such cubes */
    // In the single-row form a multiple-valued input is shown by the numbers of its present
    // values: 0110 becomes 12, and the full 111 becomes "-". The outputs stay one character each.
    EXPECT_STREQ(pc1(GETSET(P->on_set, 0)), "1 12- 01");
    EXPECT_STREQ(pc2(GETSET(P->on_set, 1)), "? -1 10");
    /* Two buffers: the first text survives the second call. */
    char *first = pc1(GETSET(P->on_set, 0));
    char *second = pc2(GETSET(P->on_set, 1));
    EXPECT_STREQ(first, "1 12- 01");
    EXPECT_STREQ(second, "? -1 10");
    vel_run->single_row_mv = 0;
    // With the flag off every input part is written out with no separator: 1, 0110 and 111 run
    // together as 10110111, and only the outputs stand apart.
    EXPECT_STREQ(pc1(GETSET(P->on_set, 0)), "10110111 01");

    /* Without binary variables a blank separates the multiple-valued ones. */
    vel_run->single_row_mv = 1;
    read_ok(".mv 3 0 3 2 1\n110 01 1\n");
    EXPECT_STREQ(pc1(GETSET(P->on_set, 0)), "01 1 1");
    char buf[64];
    // fmt_cube writes into the caller's buffer, unlike pc1 and pc2, so the size of buf has to suit
    // the cube.
    EXPECT_STREQ(fmt_cube(GETSET(P->on_set, 0), "~1", buf), "01 1 1");
    set_family *T = P->on_set;
    EXPECT_EQ(console([&] { cprint(T); }), "01 1 1\n");
}

TEST_F(PlaCheck, CubeTextOfLargeCubes)
{
    /* 200 binary inputs and a multiple-valued input of 3000 values, every
       other one present: far beyond a few hundred characters. */
    std::string text = ".mv 202 200 3000 1\n" + std::string(200, '1') + " ";
    // Present values are the odd ones, so the multiple-valued input is neither full nor empty and
    // each present value must be spelled out.
    for (int j = 0; j < 3000; j++)
        text += j % 2 ? '1' : '0';
    text += " 1\n";
    read_ok(text);
    std::string expect;
    for (int i = 0; i < 200; i++)
        expect += "1 ";
    // The numbers follow each other with no separator. The odd values below 3000 take 5 + 90 +
    // 1350 + 4000 = 5445 digits; with 400 characters for the binary inputs and 2 for the output
    // the text is 5847 characters long.
    for (int j = 1; j < 3000; j += 2)
        expect += std::to_string(j);
    expect += " 1";
    EXPECT_EQ(pc1(GETSET(P->on_set, 0)), expect);
    // The added 1 is the terminating zero, which the size reported for the current geometry must
    // leave room for.
    EXPECT_LE((int)expect.size() + 1, fmt_cube_size());
    EXPECT_EQ(console([&] { cprint(P->on_set); }), expect + "\n");
}

/* ---- summary --------------------------------------------------------- */

TEST_F(PlaCheck, SummaryOfABinaryFunction)
{
    // The pair is declared with inputs counted from 0, while the summary counts them from 1, so (0
    // 1) is expected back as (1 2).
    read_ok(".i 2\n.o 3\n.phase 101\n.pair 1 (0 1)\n10 1-1\n");
    P->file_name = pla_strdup("f.pla");
    std::string expect = "# PLA is f.pla with 2 inputs and 3 outputs\n";
    // The cost texts come from print_cost itself, so this test fixes only the labels and the order
    // of the three sets; the numbers are tested with the run statistics.
    expect += std::string("# ON-set cost is  ") + print_cost(P->on_set) + "\n";
    expect += std::string("# OFF-set cost is ") + print_cost(P->off_set) + "\n";
    expect += std::string("# DC-set cost is  ") + print_cost(P->dc_set) + "\n";
    expect += "# phase is - -  101\n# two-bit decoders: (1 2)\n";
    EXPECT_EQ(console([&] { PLA_summary(P); }), expect);
}

TEST_F(PlaCheck, SummaryOfAMultipleValuedFunction)
{
    /* The declarations stay in the record after their mapping. */
    read_ok(".mv 4 2 3 2\n.symbolic 0 1 ; ;\n.symbolic-output 1 ; ;\n10 100 11\n");
    // No file name is given here, which leaves two blanks between "is" and "with" in the first
    // line. Only that line and the two symbolic lines are compared; the rest of the summary is not
    // checked.
    std::string out = console([&] { PLA_summary(P); });
    /* After both mappings: no binary input left, the old 3-valued input,
       the new 4-valued input, and 2 new outputs + 1 old one. */
    EXPECT_EQ(out.substr(0, out.find('\n') + 1),
              "# PLA is  with 3 variables (0 binary, mv sizes 3 4 3)\n");
    EXPECT_NE(out.find("# symbolic:  0 1\n# output symbolic:  3\n"), std::string::npos) << out;
}

/* ---- consistency ----------------------------------------------------- */

TEST_F(PlaCheck, DerivedSetsAreConsistent)
{
    read_ok(".i 3\n.o 2\n1-0 1-\n01- -1\n--- 0~\n");
    EXPECT_EQ(console([&] { EXPECT_EQ(check_consistency(P, 0), 0); }), "");
    // A consistent function returns 0 in both modes, but under verbose_debug each check that
    // passes also reports itself.
    vel_run->verbose_debug = 1;
    EXPECT_EQ(console([&] { EXPECT_EQ(check_consistency(P, 0), 0); }),
              "ON-SET and OFF-SET are disjoint\nDC-SET and OFF-SET are disjoint\n"
              "Union of ON-SET, OFF-SET and DC-SET is the universe\n");
}

TEST_F(PlaCheck, OverlapsAndGaps)
{
    /* ON-set and DC-set overlap: only the verbose form notices. */
    read_ok(".i 2\n.o 1\n1- 1\n11 -\n");
    // Both cubes contain the minterm 11. With verbose 0 the overlap is neither reported nor
    // counted as an error.
    EXPECT_EQ(console([&] { EXPECT_EQ(check_consistency(P, 0), 0); }), "");
    EXPECT_EQ(console([&] { EXPECT_EQ(check_consistency(P, 1), 1); }),
              "Some minterm(s) belong to both the ON-SET and DC-SET !\n");
    vel_run->verbose_debug = 1;
    // A failed check does not end the run: the shared cube 1 1 is printed after its message, and
    // the remaining checks still follow and pass.
    EXPECT_EQ(console([&] { EXPECT_EQ(check_consistency(P, 1), 1); }),
              "Some minterm(s) belong to both the ON-SET and DC-SET !\n1 1  1\n"
              "ON-SET and OFF-SET are disjoint\nDC-SET and OFF-SET are disjoint\n"
              "Union of ON-SET, OFF-SET and DC-SET is the universe\n");
    vel_run->verbose_debug = 0;

    /* FR file whose ON-set and OFF-set meet. */
    read_ok(".i 2\n.o 1\n.type fr\n1- 1\n-1 0\n");
    // The cubes meet in 11. There is no second message about a gap, because the DC-set of an FR
    // file is derived as whatever the other two leave over.
    EXPECT_EQ(console([&] { EXPECT_EQ(check_consistency(P, 0), 1); }),
              "Some minterm(s) belong to both the ON-SET and OFF-SET !\n");

    /* FDR file leaving minterms unspecified; the gap is shown under
       verbose_debug. */
    read_ok(".i 2\n.o 1\n.type fdr\n1- 1\n01 -\n", TYPE_F | TYPE_D);
    // The cubes cover 10, 11 and 01. An FDR file has nothing derived, so 00 stays in no set.
    EXPECT_EQ(console([&] { EXPECT_EQ(check_consistency(P, 0), 1); }),
              "There are minterms left unspecified !\n");
    vel_run->verbose_debug = 1;
    std::string out = console([&] { EXPECT_EQ(check_consistency(P, 0), 1); });
    EXPECT_EQ(out.substr(0, out.find("There")),
              "ON-SET and OFF-SET are disjoint\nDC-SET and OFF-SET are disjoint\n");
    EXPECT_NE(out.find("There are minterms left unspecified !\n0 0  1\n"), std::string::npos)
        << out;

    /* OFF-set meeting the DC-set; a D file whose ON-set stays empty. */
    vel_run->verbose_debug = 0;
    read_ok(".i 2\n.o 1\n.type fdr\n1- 1\n0- -\n00 0\n01 0\n");
    // The ON-set holds 1- and the DC-set 0-, so nothing is unspecified; the two OFF-set cubes lie
    // wholly inside the DC-set and give the only message.
    EXPECT_EQ(console([&] { EXPECT_EQ(check_consistency(P, 0), 1); }),
              "Some minterm(s) belong to both the OFF-SET and DC-SET !\n");
    read_ok(".i 2\n.o 1\n.type d\n1- -\n");
    // The DC-set covers only 1-, so both minterms of 0- are left over.
    EXPECT_EQ(console([&] { EXPECT_EQ(check_consistency(P, 0), 1); }),
              "There are minterms left unspecified !\n");
}

TEST_F(PlaCheck, EmptyOnAndDcWithTheUniverseAsOffSet)
{
    read_ok(".i 2\n.o 1\n.type fdr\n-- 0\n");
    EXPECT_EQ(P->on_set->count, 0);
    // Empty sets are disjoint from everything, and the OFF-set alone fills the universe, so even
    // the verbose form has nothing to report.
    EXPECT_EQ(console([&] { EXPECT_EQ(check_consistency(P, 1), 0); }), "");
}

/* ---- verification ------------------------------------------------------ */

TEST_F(PlaCheck, Verify)
{
    Shape s{3, {}, 1};
    read_ok(".i 3\n.o 1\n11- 1\n0-1 1\n-00 -\n");
    set_family *copy = sf_save(P->on_set);
    EXPECT_EQ(console([&] { EXPECT_EQ(verify(P->on_set, copy, P->dc_set), 0); }), "");

    /* Equivalent modulo the DC-set. */
    set_family *G = make_cover(s, {"1-0 1", "11- 1", "0-1 1"});
    // The extra cube 1-0 holds 110, which 11- already covers, and 100, which is in the DC-set
    // through -00.
    EXPECT_EQ(console([&] { EXPECT_EQ(verify(G, copy, P->dc_set), 0); }), "");
    sf_free(G);

    /* Two cubes too large, one minterm missing. */
    G = make_cover(s, {"--- 1", "11- 1"});
    // G now covers everything, so only the first direction fails, for example at 010, which is in
    // neither the old cover nor the DC-set.
    EXPECT_EQ(console([&] { EXPECT_EQ(verify(G, copy, P->dc_set), 1); }),
              "some minterm in F is not covered by Fold u Dold\n");
    sf_free(G);
    G = make_cover(s, {"-1- 1", "111 1", "000 1"});
    // Both directions fail and both are reported: 010 is in G only, and 001 is in the old cover
    // only. The cube 000 does no harm, as -00 in the DC-set holds it.
    EXPECT_EQ(console([&] { EXPECT_EQ(verify(G, copy, P->dc_set), 1); }),
              "some minterm in F is not covered by Fold u Dold\n"
              "some minterm in Fold is not covered by F u Dold\n");
    vel_run->verbose_debug = 1;
    // The whole offending cube is printed, not just the missing minterm: 0-1 is shown although its
    // half 011 is covered by G.
    EXPECT_EQ(console([&] { EXPECT_EQ(verify(G, copy, P->dc_set), 1); }),
              "some minterm in F is not covered by Fold u Dold\n- 1 -  1\n"
              "some minterm in Fold is not covered by F u Dold\n0 - 1  1\n");
    /* The covers are not changed. */
    EXPECT_EQ(cover_text(s, G), (std::vector<std::string>{"-1- 1", "111 1", "000 1"}));
    EXPECT_EQ(cover_text(s, copy), (std::vector<std::string>{"11- 1", "0-1 1"}));
    sf_free(G);
    sf_free(copy);
}

/* ---- cv_intersect --------------------------------------------------- */

TEST_F(PlaCheck, IntersectionOfCovers)
{
    Shape s{3, {3}, 2};
    // This read is only there to set the geometry; its function is not used.
    read_ok(".mv 5 3 3 2\n111 111 11\n");
    set_family *A = make_cover(s, {"1-- 111 11", "0-- 110 10"});
    set_family *B = make_cover(s, {"-1- 011 01", "--0 100 11", "11- 111 10"});
    set_family *X = cv_intersect(A, B);
    // Pairs that share nothing must give no cube. The second cube of A has output 10 and the first
    // of B has 01, so they drop out, while the first cubes of both give 11- 011 01.
    EXPECT_EQ(fn_of_cover(s, X), fn_and(fn_of_cover(s, A), fn_of_cover(s, B)));
    /* No cube of the result lies in another. */
    for (int i = 0; i < X->count; i++)
        for (int j = 0; j < X->count; j++)
            if (i != j) {
                // Equal cubes imply each other, so this also fails when a duplicate is left in the
                // result.
                EXPECT_FALSE(setp_implies(GETSET(X, i), GETSET(X, j)));
            }
    sf_free(X);

    // This cube has no value of the multiple-valued input and no output, so every intersection
    // with it is empty.
    set_family *none = make_cover(s, {"000 000 00"});
    X = cv_intersect(A, none);
    EXPECT_EQ(X->count, 0);
    sf_free(X);
    sf_free(none);

    /* A with itself: A reduced by containment. */
    set_family *C = make_cover(s, {"1-- 111 11", "11- 111 10", "0-- 110 10", "0-- 110 10"});
    X = cv_intersect(C, C);
    // Of the four cubes, 11- 111 10 lies inside the first and the last repeats the third, which
    // leaves two.
    EXPECT_EQ(X->count, 2);
    EXPECT_EQ(fn_of_cover(s, X), fn_of_cover(s, C));
    sf_free(X);
    sf_free(C);
    sf_free(A);
    sf_free(B);
}

TEST_F(PlaCheck, IntersectionInManyBatches)
{
    /* 40 x 40 intersecting pairs: more than one batch of 500. */
    Shape s{6, {}, 2};
    read_ok(".i 6\n.o 2\n------ 11\n");
    // The seed is fixed, so each run builds the same covers. The lambda holds x by reference, so B
    // continues the sequence where A stopped instead of repeating it.
    uint32_t x = 99;
    auto cover = [&](int n) {
        std::vector<std::string> lines;
        for (int k = 0; k < n; k++) {
            std::string l;
            for (int v = 0; v < 6; v++) {
                x = x * 1103515245u + 12345u;
                // The low bits of such a generator repeat after a short period, so the upper half
                // is used. The dash appears twice, which leaves about half of the positions free
                // and lets many pairs intersect.
                l += "-01-"[(x >> 16) % 4];
            }
            x = x * 1103515245u + 12345u;
            // Every cube has the first output, so only the inputs can make a pair disjoint.
            l += std::string(" ") + ((x >> 16) % 2 ? "11" : "10");
            lines.push_back(l);
        }
        return make_cover(s, lines);
    };
    set_family *A = cover(40);
    set_family *B = cover(40);
    set_family *X = cv_intersect(A, B);
    EXPECT_EQ(fn_of_cover(s, X), fn_and(fn_of_cover(s, A), fn_of_cover(s, B)));
    for (int i = 0; i < X->count; i++)
        for (int j = 0; j < X->count; j++)
            if (i != j) {
                EXPECT_FALSE(setp_implies(GETSET(X, i), GETSET(X, j)));
            }
    sf_free(X);
    sf_free(A);
    sf_free(B);
}

} // namespace
