/*
 * test_pla_table.cpp -- a function given as a table of numbers builds the
 * record its PLA text reads into: the same geometry, labels, sets in the
 * same order and lines kept; a table whose parts do not fit is refused
 * whole, with nothing left allocated.
 */
#include "test_pla_helpers.h"

#include <string>
#include <vector>

namespace
{

/* A table held by the test: rows of cells as characters ("01-" for the
   inputs, "01-~" for the outputs), its names and type. */
struct Table {
    int inputs, outputs;
    std::vector<std::string> rows;
    const char *type;
};

class PlaTable : public PlaTest
{
  protected:
    /* A table without rows reads as R's tables do, as the function with
       no cube; so does its text. */
    void SetUp() override
    {
        PlaTest::SetUp();
        vel_run->empty_function = 1;
    }

    void TearDown() override
    {
        vel_run->empty_function = 0;
        PlaTest::TearDown();
    }

    std::vector<int> cells;
    std::vector<std::string> names;
    std::vector<char *> input_names, output_names;

    /* The table as the builder takes it, its names "a", "b", ... and "f0",
       "f1", ... */
    pla_table numbers(const Table &t)
    {
        int rows = (int)t.rows.size(), width = t.inputs + t.outputs;
        cells.assign((size_t)rows * width, 0);
        for (int r = 0; r < rows; r++)
            for (int k = 0; k < width; k++)
                cells[(size_t)k * rows + r] = (int)std::string("01-~").find(t.rows[r][k]);
        names.clear();
        for (int i = 0; i < t.inputs; i++)
            names.push_back(std::string(1, (char)('a' + i)));
        for (int j = 0; j < t.outputs; j++)
            names.push_back("f" + std::to_string(j));
        input_names.clear();
        output_names.clear();
        for (int k = 0; k < width; k++)
            (k < t.inputs ? input_names : output_names).push_back(&names[k][0]);
        pla_table n = {};
        n.rows = rows;
        n.inputs = t.inputs;
        n.outputs = t.outputs;
        n.cells = cells.data();
        n.input_names = input_names.data();
        n.output_names = output_names.data();
        for (const pla_type_entry *e = pla_types; e->key != 0; e++)
            if (std::string(e->key + 1) == t.type)
                n.type = e->value;
        return n;
    }

    /* The PLA text of the table, written here. */
    static std::string text_of(const Table &t)
    {
        std::string s = ".i " + std::to_string(t.inputs) + "\n.o " + std::to_string(t.outputs) + "\n.ilb";
        for (int i = 0; i < t.inputs; i++)
            s += std::string(" ") + (char)('a' + i);
        s += "\n.ob";
        for (int j = 0; j < t.outputs; j++)
            s += " f" + std::to_string(j);
        s += std::string("\n.type ") + t.type + "\n";
        for (const std::string &row : t.rows)
            s += row.substr(0, t.inputs) + " " + row.substr(t.inputs) + "\n";
        return s + ".e\n";
    }

    /* Build the table with read_pla_table; a fatal error is caught and
       everything released. */
    ReadResult build(const pla_table &n, int keep)
    {
        release();
        ReadResult r;
        volatile int rc = 0;
        volatile bool jumped = false;
        testing::internal::CaptureStdout();
        if (setjmp(ex_buf__) == 0)
            rc = read_pla_table(&n, keep, &P);
        else
            jumped = true;
        r.out = testing::internal::GetCapturedStdout();
        r.rc = rc;
        r.fatal = jumped;
        if (jumped)
            release_after_fatal();
        return r;
    }

    /* What a read left in the record: the type, every label, the three
       sets and the lines kept, as text. */
    std::vector<std::string> record(const Shape &s)
    {
        std::vector<std::string> out = {"type " + std::to_string(P->pla_type),
                                        "lines " + std::to_string(cube_lines_kept)};
        for (int j = 0; j < cube.num_parts; j++)
            out.push_back(P->label != 0 && P->label[j] != 0 ? P->label[j] : "(none)");
        for (set_family *F : {P->on_set, P->dc_set, P->off_set}) {
            out.push_back("--");
            for (const std::string &c : cover_text(s, F))
                out.push_back(c);
        }
        for (int i = 0; i < pla_lines_count(P->lines); i++) {
            std::string codes;
            for (int j = 0; j < s.outputs; j++)
                codes += "01-~"[P->lines->outputs[i * s.outputs + j]];
            out.push_back("kept " + cube_text(s, GETSET(P->lines->inputs, i)) + " " + codes);
        }
        return out;
    }
};

/* Every kind of cell, under the types that store each output character in
   a different set, a row of no set, a repeated row, no rows and no
   outputs: the table's record is the record of its text. */
TEST_F(PlaTable, BuildsTheRecordItsTextReadsInto)
{
    std::vector<Table> cases = {
        {3, 2, {"010" "1-", "1-1" "01", "--0" "-0", "010" "1-"}, "fd"},
        {3, 2, {"010" "1-", "1-1" "01", "--0" "-0"}, "fr"},
        {2, 3, {"01" "10~", "1-" "-01", "00" "~~~", "11" "0-1"}, "fdr"},
        {2, 1, {"01" "0", "10" "-"}, "d"},
        {2, 1, {"0-" "0", "11" "1"}, "r"},
        {4, 1, {}, "fd"},
        {2, 0, {"01", "1-"}, "fd"},
    };
    for (const Table &t : cases) {
        Shape s = {t.inputs, {}, t.outputs};
        for (int keep : {0, (int)READ_KEEP_LINES}) {
            std::string text = text_of(t);
            ReadResult parsed = parse(text, keep);
            ASSERT_EQ(parsed.rc, 1) << text << parsed.out;
            std::vector<std::string> want = record(s);
            ReadResult built = build(numbers(t), keep);
            ASSERT_FALSE(built.fatal) << text << built.out;
            EXPECT_EQ(built.rc, 1);
            EXPECT_EQ(built.out, "");
            EXPECT_EQ(record(s), want) << text;
            EXPECT_EQ(keep != 0, P->lines != nullptr);
        }
    }
}

/* A table whose cells, names or type do not fit together stops the read
   with its message before anything is built; TearDown checks that nothing
   is left allocated. */
TEST_F(PlaTable, RefusesAMalformedTableWhole)
{
    Table t = {2, 1, {"01" "1", "1-" "0"}, "fd"};
    std::vector<void (*)(pla_table &, std::vector<int> &)> faults = {
        [](pla_table &, std::vector<int> &c) { c[0] = 3; },  /* "~" is no input */
        [](pla_table &, std::vector<int> &c) { c[5] = 4; },  /* an output code past "~" */
        [](pla_table &, std::vector<int> &c) { c[2] = -1; },
        [](pla_table &n, std::vector<int> &) { n.rows = -1; },
        [](pla_table &n, std::vector<int> &) { n.cells = nullptr; },
        [](pla_table &n, std::vector<int> &) { n.output_names = nullptr; },
        [](pla_table &n, std::vector<int> &) { n.type = 0; },
        [](pla_table &n, std::vector<int> &) { n.type = TYPE_F | TYPE_CONSTRAINTS; },
    };
    for (size_t k = 0; k < faults.size(); k++) {
        pla_table n = numbers(t);
        faults[k](n, cells);
        ReadResult r = build(n, 0);
        EXPECT_TRUE(r.fatal) << "fault " << k;
        EXPECT_NE(r.out.find("malformed truth table"), std::string::npos) << r.out;
    }
    pla_table n = numbers(t);
    char *missing[2] = {input_names[0], nullptr};
    n.input_names = missing;
    EXPECT_TRUE(build(n, 0).fatal);
    pla_table wide = numbers(t);
    wide.inputs = SET_MAX_PARTS;
    wide.rows = 0;
    std::vector<char *> many(SET_MAX_PARTS, input_names[0]);
    wide.input_names = many.data();
    ReadResult r = build(wide, 0);
    EXPECT_TRUE(r.fatal);
    EXPECT_NE(r.out.find("PLA too large"), std::string::npos) << r.out;
}

} // namespace
