/*
 * fuzz_entry.cpp -- libFuzzer harness: arbitrary bytes through vel_main.
 *
 * The first byte chooses how the run is made; the remaining bytes are the
 * PLA file.  Of the first byte, the value modulo 6 names the mode (velmin,
 * primes, qm, multi-full, multi-min, echo), bit 3 defines VEL_VERBOSE_DEBUG
 * (so the summary, trace and timing code is reached) and bit 4 defines
 * VEL_EXACT_COVER.  The seed files of fuzz/corpus/ start with a letter and
 * a newline (the newline is then part of the PLA, an empty line): "B" to
 * "G" run velmin, primes, qm, multi-full, multi-min and echo; "H" to "M"
 * the same six traced; "P", "Q" and "R" qm, multi-full and multi-min with
 * exact covering.  A file NAME.LETTER.pla is such a seed; hard-cover-N
 * are tables whose exact covering searched for minutes under the
 * sanitizers before the work limit below.
 *
 * Bit 5 of the first byte runs mode "all-min" instead, listing at most
 * eight covers ("b" to "r" are such seeds).
 *
 * The product itself puts no bound on the size of a problem, and a big
 * enough PLA legitimately runs for hours: an exact covering of a few
 * hundred primes of eight inputs can search for seconds, minutes under
 * the sanitizers.  So every run has a work limit (VEL_WORK_LIMIT), the
 * same on every execution, which also takes each input through the paths
 * of a run cut short.  And so that each execution stays in milliseconds,
 * the harness skips inputs that declare large sizes: it looks
 * at every "." in the text as the reader would at a keyword (white space may
 * follow the dot), and when the word there is "i", "o" or "mv" it reads the
 * numbers that follow as the reader's %d does.  Inputs whose declared sizes
 * exceed the caps below are skipped; the caps are tighter for the modes
 * that enumerate primes.  A ".symbolic" declaration multiplies the values
 * of its variables, so it is accepted only over few binary inputs and with
 * few members (the same input named again doubles the values again).  A
 * word is compared up to a NUL byte in it, and the members of a
 * declaration are counted up to a ";" that is a word of its own, so a NUL
 * byte can only make the harness see more keywords and more members than
 * the reader does.  Over-matching (a dot in a comment, a NUL byte) only
 * skips an input; the file is otherwise handed over untouched.
 *
 * Each run happens in a private directory made at start-up, because the
 * entry writes veltemp.out into the current directory.  After every run
 * the harness demands that no allocation is outstanding, and it reads the
 * console text (standard output, sent to a file for the run): a result
 * that fails the entry's own verification (" SOLUTION %d did not verify!")
 * or a failed self-check of the covering solver ("Fatal error: file ...")
 * is a wrong answer, not a rejected input.  In each of these cases the
 * harness aborts, so that libFuzzer reports the input.
 */
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "../src/entry/entry.h"
#include "../src/host/host.h"

namespace
{

const size_t max_input = 4096;

/* Units of work a run may do: some hundredths of a second in a release
   build, one or two seconds under the sanitizers, far below the fuzzer's
   time-out of ten. */
const char *const work_limit = "100000";

const char *const modes[] = {"velmin", "primes", "qm", "multi-full", "multi-min", "echo"};

struct size_caps {
    long inputs;     /* ".i", and the binary variables of ".mv" */
    long outputs;    /* ".o" */
    long variables;  /* first field of ".mv" */
    long values;     /* absolute size of one ".mv" variable */
    long symbolic_inputs; /* ".i", and the members of a ".symbolic", above
                             which ".symbolic" is refused */
};

const size_caps heuristic_caps = {12, 8, 8, 12, 8};
const size_caps exact_caps = {10, 6, 6, 10, 6};
const size_caps echo_caps = {24, 12, 10, 24, 8};

char input_path[4096];
char console_path[4096];

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/* A cursor over the input text. */
struct text {
    const char *p;
    const char *end;
};

void skip_space(text *t)
{
    while (t->p < t->end && is_space((unsigned char)*t->p))
        t->p++;
}

/* The next blank-separated word, as the reader's word reader sees it. */
size_t next_word(text *t, const char **word)
{
    skip_space(t);
    *word = t->p;
    while (t->p < t->end && !is_space((unsigned char)*t->p))
        t->p++;
    return (size_t)(t->p - *word);
}

/* A decimal number as %d reads it: white space, a sign, digits.  Returns
   false when there is none.  Values beyond long saturate. */
bool next_number(text *t, long *value)
{
    skip_space(t);
    const char *q = t->p;
    bool negative = false;
    if (q < t->end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        q++;
    }
    if (q >= t->end || !isdigit((unsigned char)*q))
        return false;
    long v = 0;
    while (q < t->end && isdigit((unsigned char)*q)) {
        if (v < LONG_MAX / 16)
            v = v * 10 + (*q - '0');
        q++;
    }
    t->p = q;
    *value = negative ? -v : v;
    return true;
}

/* Whether the word of n bytes at w may be read as keyword: its bytes up to
   a NUL byte equal it.  A reader that compares C strings reads ".i<NUL> 30"
   as 30 inputs; one that compares whole words does not.  The text before
   the NUL covers both, since seeing a keyword that is not one only skips
   an input. */
bool word_is(const char *w, size_t n, const char *keyword)
{
    const void *nul = memchr(w, '\0', n);
    if (nul != nullptr)
        n = (size_t)((const char *)nul - w);
    return strlen(keyword) == n && memcmp(w, keyword, n) == 0;
}

long magnitude(long v)
{
    return v < 0 ? -v : v;
}

/* True when the sizes declared in the text stay within the caps. */
bool sizes_acceptable(const char *data, size_t size, const size_caps &caps)
{
    long largest_inputs = 0;
    bool symbolic = false;
    for (size_t k = 0; k < size; k++) {
        if (data[k] != '.')
            continue;
        text t = {data + k + 1, data + size};
        const char *w;
        size_t n = next_word(&t, &w);
        long v;
        if (word_is(w, n, "i") || word_is(w, n, "o")) {
            if (next_number(&t, &v)) {
                long cap = w[0] == 'i' ? caps.inputs : caps.outputs;
                if (magnitude(v) > cap)
                    return false;
                if (w[0] == 'i' && v > largest_inputs)
                    largest_inputs = v;
            }
        } else if (word_is(w, n, "mv")) {
            long nv, nb;
            if (!next_number(&t, &nv) || !next_number(&t, &nb))
                continue;
            if (magnitude(nv) > caps.variables || magnitude(nb) > caps.inputs)
                return false;
            if (nb > largest_inputs)
                largest_inputs = nb;
            for (long j = nb; j < nv && next_number(&t, &v); j++) {
                long cap = j == nv - 1 ? caps.outputs : caps.values;
                if (magnitude(v) > cap)
                    return false;
            }
        } else if (word_is(w, n, "symbolic") || word_is(w, n, "symbolic-output")) {
            /* The members up to the first ";": a declaration may name an
               input more than once, and each name doubles the values. */
            symbolic = true;
            long members = 0;
            while (next_word(&t, &w) > 0 && !(t.p - w == 1 && w[0] == ';'))
                if (++members > caps.symbolic_inputs)
                    return false;
        }
    }
    return !symbolic || largest_inputs <= caps.symbolic_inputs;
}

/* vel_main in the given mode on the input file, with standard output sent
   to the console file; returns what was printed, NUL-terminated. */
size_t run_entry(const char *mode, char *text, size_t room)
{
    fflush(stdout);
    int saved = dup(1);
    int fd = open(console_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (saved < 0 || fd < 0 || dup2(fd, 1) < 0) {
        perror("velmin fuzz: console file");
        abort();
    }
    close(fd);
    char *mode_arg[] = {(char *)mode, 0};
    char *path_arg[] = {input_path, 0};
    vel_main(mode_arg, path_arg);
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    FILE *fp = fopen(console_path, "rb");
    size_t n = fp != 0 ? fread(text, 1, room - 1, fp) : 0;
    if (fp != 0)
        fclose(fp);
    text[n] = '\0';
    return n;
}

/* Whether text[0..n) contains the NUL-terminated sign.  A plain loop: the
   harness is built without the fuzzer's comparison hooks, so the signs
   below do not leak into the inputs libFuzzer makes. */
bool contains(const char *text, size_t n, const char *sign)
{
    for (size_t i = 0; i < n; i++) {
        size_t k = 0;
        while (sign[k] != '\0' && i + k < n && text[i + k] == sign[k])
            k++;
        if (sign[k] == '\0')
            return true;
    }
    return false;
}

/* True when the console text reports a wrong result.  The reader echoes
   comments, unknown keywords and ignored lines, so an input that itself
   holds a word of the two messages is not judged.  The text of one run
   over an input of at most 4 KiB stays far below the buffer's megabyte;
   anything beyond it is not looked at. */
bool reports_wrong_result(const char *text, size_t n, const char *input, size_t input_size)
{
    if (contains(input, input_size, "verify") || contains(input, input_size, "Fatal"))
        return false;
    return contains(text, n, " did not verify!\n") ||
           contains(text, n, "Fatal error: file mincov, line ");
}

void set_flag_variable(const char *name, bool on)
{
    if (on)
        setenv(name, "", 1);
    else
        unsetenv(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char dir[] = "/tmp/velmin-fuzz-XXXXXX";
    if (mkdtemp(dir) == 0 || chdir(dir) != 0) {
        perror("velmin fuzz: private directory");
        abort();
    }
    snprintf(input_path, sizeof input_path, "%s/input.pla", dir);
    snprintf(console_path, sizeof console_path, "%s/console.txt", dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > max_input)
        return 0;
    unsigned control = data[0];
    bool all_min = (control & 32) != 0;
    const char *mode = all_min ? "all-min" : modes[control % 6];
    const char *body = (const char *)data + 1;
    size_t body_size = size - 1;
    const size_caps &caps = all_min             ? exact_caps
                            : control % 6 == 5 ? echo_caps
                            : control % 6 == 0 ? heuristic_caps
                                               : exact_caps;
    if (!sizes_acceptable(body, body_size, caps))
        return 0;

    FILE *fp = fopen(input_path, "wb");
    if (fp == 0 || fwrite(body, 1, body_size, fp) != body_size || fclose(fp) != 0) {
        perror("velmin fuzz: writing the input");
        abort();
    }
    set_flag_variable("VEL_VERBOSE_DEBUG", (control & 8) != 0);
    set_flag_variable("VEL_EXACT_COVER", (control & 16) != 0);
    setenv("VEL_WORK_LIMIT", work_limit, 1);
    setenv("VEL_MAX_SOLUTIONS", "8", 1);

    static char console[1 << 20];
    size_t printed = run_entry(mode, console, sizeof console);
    if (reports_wrong_result(console, printed, body, body_size)) {
        fprintf(stderr, "velmin fuzz: wrong result in mode %s:\n%.4000s\n", mode, console);
        abort();
    }

    long live = vel_alloc_count();
    if (live != 0) {
        fprintf(stderr, "velmin fuzz: %ld blocks still allocated after mode %s\n", live, mode);
        abort();
    }
    return 0;
}
