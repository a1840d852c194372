/*
 * test_limits.cpp -- inputs at the edges of what the format and the cube
 * can hold, through the entry.
 *
 * A cube is at most 32 736 parts wide (the word count of a set header), a
 * cube line may be as long as that, and a single value name or label has no
 * bound of its own.  Each input here must either complete normally or stop
 * with its own message: no overflow of the stack, no memory exhausted in
 * silence, no blocks left behind.  The inputs are generated here, as they
 * are too large to keep as files.
 */
#include <vector>

#include "test_regress_run.h"

namespace
{

const std::string too_large = "PLA too large: a cube cannot hold more than 32736 parts";

/* The parts of an unnamed multiple-valued variable of `size` values, with
   exactly the values in `on` present. */
std::string value_bits(int size, std::vector<int> on)
{
    std::string s(size, '0');
    for (int v : on)
        s[v] = '1';
    return s;
}

/* One binary input, one unnamed variable of `size` values, two outputs, as
   an fdr table whose cubes hold one value or every value of the variable,
   so that nothing is split when the sets are written. */
std::string wide_variable_table(int size)
{
    std::string all(size, '1');
    return ".mv 3 1 " + std::to_string(size) + " 2\n.type fdr\n" +
           "1 " + value_bits(size, {0}) + " 10\n" +
           "1 " + value_bits(size, {size - 1}) + " 10\n" +
           "1 " + all + " -0\n" +
           "0 " + all + " 00\n.e\n";
}

/* n binary inputs and two outputs: three cubes of four literals each. */
std::string many_inputs_table(int n)
{
    std::string text = ".i " + std::to_string(n) + "\n.o 2\n";
    for (int k = 0; k < 3; k++) {
        std::string c(n, '-');
        c[k] = '1';
        c[n / 2 + k] = '0';
        c[n - 1 - k] = '1';
        c[(k + 1) * n / 4] = '0';
        text += c + (k == 1 ? " 01\n" : " 10\n");
    }
    return text + ".e\n";
}

/* Four unnamed inputs of `size` values and one output; the one cube holds
   every value but the first of each input, so writing it one value per
   variable takes (size - 1)^4 cubes. */
std::string unravel_table(int size)
{
    std::string text = ".mv 5 0 " + std::to_string(size) + " " + std::to_string(size) + " " +
                       std::to_string(size) + " " + std::to_string(size) + " 1\n";
    std::string most(size, '1');
    most[0] = '0';
    return text + most + " " + most + " " + most + " " + most + " 1\n.e\n";
}

/* Fifteen of sixteen outputs coded symbolically: 2^15 new outputs. */
std::string wide_symbolic_output_table()
{
    std::string names, members;
    for (int k = 0; k < 16; k++) {
        names += " o" + std::to_string(k);
        if (k < 15)
            members += " o" + std::to_string(k);
    }
    return ".i 1\n.o 16\n.ilb x\n.ob" + names + "\n.symbolic-output" + members + " ; a ;\n1 " +
           std::string(16, '1') + "\n.e\n";
}

struct limit_case {
    const char *name;
    std::string text;
    std::vector<const char *> modes;
    expectation expect;
};

expectation completes()
{
    return expectation{expectation::output, ""};
}

expectation stops_with(const std::string &message)
{
    return expectation{expectation::error, message};
}

TEST(Limits, EdgeInputsCompleteOrStopWithTheirMessage)
{
    const std::string long_name(1000000, 'n');
    std::vector<limit_case> cases = {
        {"a variable of 32000 values", wide_variable_table(32000), {"echo", "velmin"},
         completes()},
        {"exactly 32736 parts", wide_variable_table(32732), {"echo", "velmin"}, completes()},
        {"32737 parts through .mv", wide_variable_table(32733), {"echo", "velmin"},
         stops_with(too_large)},
        {"32737 parts through .i and .o", ".i 16368\n.o 1\n1 1\n.e\n", {"echo"},
         stops_with(too_large)},
        {"2^15 symbolic outputs", wide_symbolic_output_table(), {"echo"}, stops_with(too_large)},
        {"5000 binary inputs", many_inputs_table(5000), {"echo", "velmin"}, completes()},
        {"a label of a million characters",
         ".i 2\n.o 1\n.ilb " + long_name + " b\n11 1\n.e\n", {"echo", "velmin"}, completes()},
        {"a value name of a million characters",
         ".mv 3 1 -2 1\n0 " + long_name + " 1\n1 other 1\n.e\n", {"echo", "velmin"}, completes()},
        {"a cube writing out as 39^4 cubes", unravel_table(40), {"echo"},
         stops_with("unreasonable expansion in unravel")},
    };
    for (const limit_case &c : cases) {
        std::string path = write_temp_file(c.text);
        for (const char *mode : c.modes) {
            EntryRun run = run_entry_in_temp_dir(mode, path);
            check_run(run, c.expect, std::string(c.name) + " in mode " + mode);
            EXPECT_EQ(vel_alloc_count(), 0) << c.name << " in mode " << mode;
        }
        remove(path.c_str());
    }
}

} // namespace
