/*
 * test_pla_helpers.h -- shared pieces of the PLA and symbolic tests.
 *
 * PlaTest reads PLA text through a temporary file, captures what the
 * reader prints, catches fatal errors (releasing every block as the entry
 * does), and checks at the end that nothing was left allocated.
 *
 * The reference for "the same function" is independent of the code under
 * test: Fn is a truth table over every (input minterm, output) pair of a
 * geometry the test states itself.  It is built either from a cover of the
 * library (reading its bits one part at a time) or from cubes written by
 * hand in a plain positional notation: one character per binary input
 * ("0", "1", "-", "?"), one "0"/"1" per part of each multiple-valued input,
 * then one "0"/"1" per output; blanks are ignored.
 */
#ifndef VELMIN_TEST_PLA_HELPERS_H
#define VELMIN_TEST_PLA_HELPERS_H

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "../../src/cube/cube.h"
#include "../../src/host/host.h"
#include "../../src/pla/pla.h"
#include "../../src/pla/symbolic.h"
#include "../../src/run/context.h"

/* The geometry as the tests see it: binary inputs, then the sizes of the
   multiple-valued inputs, then the number of outputs. */
struct Shape {
    int binary;
    std::vector<int> mv;
    int outputs;

    int input_vars() const { return binary + (int)mv.size(); }
    int parts() const
    {
        int n = 2 * binary + outputs;
        for (int s : mv)
            n += s;
        return n;
    }
    int first(int v) const
    {
        if (v < binary)
            return 2 * v;
        int n = 2 * binary;
        for (int k = binary; k < v; k++)
            n += mv[k - binary];
        return n;
    }
    int size(int v) const { return v < binary ? 2 : mv[v - binary]; }
    int output_first() const { return parts() - outputs; }
};

inline bool part_of(const word_t *c, int i)
{
    return ((c[1 + i / 32] >> (i % 32)) & 1u) != 0;
}

/* A truth table: entry (minterm index * outputs + output). */
typedef std::vector<char> Fn;

inline int minterm_count(const Shape &s)
{
    int n = 1;
    for (int v = 0; v < s.input_vars(); v++)
        n *= s.size(v);
    return n;
}

/* The value of input variable v in minterm m (mixed radix, variable 0 most
   significant). */
inline int minterm_value(const Shape &s, int m, int v)
{
    for (int k = s.input_vars() - 1; k > v; k--)
        m /= s.size(k);
    return m % s.size(v);
}

/* A cube as one flag per part. */
typedef std::vector<char> PartVec;

inline Fn fn_of_parts(const Shape &s, const std::vector<PartVec> &cubes)
{
    int mt = minterm_count(s);
    Fn f((size_t)mt * s.outputs, 0);
    for (const PartVec &c : cubes)
        for (int m = 0; m < mt; m++) {
            bool in = true;
            for (int v = 0; v < s.input_vars() && in; v++)
                in = c[s.first(v) + minterm_value(s, m, v)] != 0;
            if (!in)
                continue;
            for (int o = 0; o < s.outputs; o++)
                if (c[s.output_first() + o])
                    f[(size_t)m * s.outputs + o] = 1;
        }
    return f;
}

inline Fn fn_of_cover(const Shape &s, set_family *F)
{
    std::vector<PartVec> cubes;
    for (int i = 0; F != nullptr && i < F->count; i++) {
        PartVec c(s.parts());
        for (int j = 0; j < s.parts(); j++)
            c[j] = part_of(GETSET(F, i), j);
        cubes.push_back(c);
    }
    return fn_of_parts(s, cubes);
}

/* Cubes in the positional notation of the header comment. */
inline Fn fn_of_text(const Shape &s, const std::vector<std::string> &lines)
{
    std::vector<PartVec> cubes;
    for (const std::string &line : lines) {
        std::string t;
        for (char ch : line)
            if (ch != ' ')
                t += ch;
        PartVec c(s.parts());
        size_t k = 0;
        for (int v = 0; v < s.binary; v++, k++) {
            c[2 * v] = t[k] == '0' || t[k] == '-';
            c[2 * v + 1] = t[k] == '1' || t[k] == '-';
        }
        for (int j = 2 * s.binary; j < s.parts(); j++, k++)
            c[j] = t[k] == '1';
        EXPECT_EQ(k, t.size()) << "bad reference cube " << line;
        cubes.push_back(c);
    }
    return fn_of_parts(s, cubes);
}

inline Fn fn_or(const Fn &a, const Fn &b)
{
    Fn r(a.size());
    for (size_t i = 0; i < a.size(); i++)
        r[i] = a[i] || b[i];
    return r;
}

inline Fn fn_not(const Fn &a)
{
    Fn r(a.size());
    for (size_t i = 0; i < a.size(); i++)
        r[i] = !a[i];
    return r;
}

inline Fn fn_and(const Fn &a, const Fn &b)
{
    Fn r(a.size());
    for (size_t i = 0; i < a.size(); i++)
        r[i] = a[i] && b[i];
    return r;
}

/* The geometry the library has set up, checked against the shape. */
inline void expect_geometry(const Shape &s)
{
    ASSERT_EQ(cube.num_binary_vars, s.binary);
    ASSERT_EQ(cube.num_vars, s.input_vars() + 1);
    ASSERT_EQ(cube.num_parts, s.parts());
    for (int v = 0; v < s.input_vars(); v++)
        ASSERT_EQ(cube.part_first[v], s.first(v)) << "variable " << v;
    ASSERT_EQ(cube.part_first[cube.num_vars - 1], s.output_first());
}

/* A cube of the current geometry in the positional notation. */
inline set make_cube(const Shape &s, const std::string &line)
{
    std::string t;
    for (char ch : line)
        if (ch != ' ')
            t += ch;
    set c = set_new(s.parts());
    size_t k = 0;
    for (int v = 0; v < s.binary; v++, k++) {
        if (t[k] == '0' || t[k] == '-')
            set_insert(c, 2 * v);
        if (t[k] == '1' || t[k] == '-')
            set_insert(c, 2 * v + 1);
    }
    for (int j = 2 * s.binary; j < s.parts(); j++, k++)
        if (t[k] == '1')
            set_insert(c, j);
    return c;
}

inline set_family *make_cover(const Shape &s, const std::vector<std::string> &lines)
{
    set_family *F = sf_new((int)lines.size(), s.parts());
    for (const std::string &l : lines) {
        set c = make_cube(s, l);
        sf_addset(F, c);
        set_free(c);
    }
    return F;
}

/* A cube of the current geometry back in the positional notation. */
inline std::string cube_text(const Shape &s, const word_t *c)
{
    std::string t;
    for (int v = 0; v < s.binary; v++)
        t += "?01-"[part_of(c, 2 * v) + 2 * part_of(c, 2 * v + 1)];
    for (int v = s.binary; v < s.input_vars(); v++) {
        if (!t.empty())
            t += ' ';
        for (int j = s.first(v); j < s.first(v) + s.size(v); j++)
            t += part_of(c, j) ? '1' : '0';
    }
    if (!t.empty())
        t += ' ';
    for (int j = s.output_first(); j < s.parts(); j++)
        t += part_of(c, j) ? '1' : '0';
    return t;
}

inline std::vector<std::string> cover_text(const Shape &s, set_family *F)
{
    std::vector<std::string> out;
    for (int i = 0; F != nullptr && i < F->count; i++)
        out.push_back(cube_text(s, GETSET(F, i)));
    return out;
}

/* A temporary file holding text, positioned at its start. */
inline FILE *text_file(const std::string &text)
{
    FILE *fp = tmpfile();
    fwrite(text.data(), 1, text.size(), fp);
    rewind(fp);
    return fp;
}

inline std::string file_text(FILE *fp)
{
    std::string s;
    rewind(fp);
    int c;
    while ((c = getc(fp)) != EOF)
        s += (char)c;
    return s;
}

struct ReadResult {
    int rc = 0;
    bool fatal = false;
    std::string out;
};

class PlaTest : public testing::Test
{
  protected:
    PLA *P = nullptr;
    long start_blocks = 0;

    void SetUp() override
    {
        run_defaults(vel_run);
        start_blocks = vel_alloc_count();
    }

    void TearDown() override
    {
        release();
        EXPECT_EQ(vel_alloc_count(), start_blocks) << "allocations left behind";
    }

    /* What the entry releases at the end of a run. */
    void release()
    {
        free_PLA(P);
        P = nullptr;
        VEL_FREE(cube.part_count);
        setdown_cube();
        sf_cleanup();
    }

    /* What the entry does after fatal: every block released wholesale. */
    void release_after_fatal()
    {
        vel_alloc_release_all();
        cube_forget();
        sf_forget();
        P = nullptr;
    }

    /* Read text with read_pla; a fatal error is caught and everything
       released. */
    ReadResult read(const std::string &text, int type = TYPE_F | TYPE_D, int need_dc = 1,
                    int need_off = 1)
    {
        return read_with(text, [&](FILE *fp) { return read_pla(fp, need_dc, need_off, type, &P); });
    }

    /* The parse alone (read_pla_parse), keeping what `keep` asks for. */
    ReadResult parse(const std::string &text, int keep, int type = TYPE_F | TYPE_D)
    {
        return read_with(text, [&](FILE *fp) { return read_pla_parse(fp, type, keep, &P); });
    }

    /* Read text with `step`, which reads the file into P; a fatal error is
       caught and everything released. */
    template <class Step> ReadResult read_with(const std::string &text, Step step)
    {
        release();
        /* Each read stands for a call of its own, which starts with .vosk
           off. */
        vel_run->vosk = 0;
        ReadResult r;
        FILE *fp = text_file(text);
        volatile int rc = 0;
        volatile bool jumped = false;
        testing::internal::CaptureStdout();
        if (setjmp(ex_buf__) == 0)
            rc = step(fp);
        else
            jumped = true;
        r.out = testing::internal::GetCapturedStdout();
        fclose(fp);
        r.rc = rc;
        r.fatal = jumped;
        if (jumped)
            release_after_fatal();
        return r;
    }

    /* Read text that must read without error. */
    std::string read_ok(const std::string &text, int type = TYPE_F | TYPE_D)
    {
        ReadResult r = read(text, type);
        EXPECT_FALSE(r.fatal) << text << "---\n" << r.out;
        EXPECT_EQ(r.rc, 1) << text << "---\n" << r.out;
        return r.out;
    }

    /* Write the record with fprint_pla and return the text. */
    std::string write(int output_type)
    {
        FILE *fp = tmpfile();
        fprint_pla(fp, P, output_type);
        std::string s = file_text(fp);
        fclose(fp);
        return s;
    }

    /* Run f with the console captured; returns what was printed. */
    template <class F> std::string console(F f)
    {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
};

#endif
