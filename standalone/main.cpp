/*
 * main.cpp -- the command-line program: velmin MODE FILE.
 *
 * Runs the entry once, as the R package does, with the console text on
 * standard output and the result in veltemp.out in the current directory.
 * "velmin --help" prints the usage, the modes and the environment
 * variables the entry reads.
 * Exits 0 after a run that wrote its result with nothing failing, 1 after
 * every other run, and 2 on a usage error: wrong arguments, or a mode the
 * entry does not know, which the usage line follows on standard error
 * after the entry's own message.
 *
 * SIGINT (Ctrl-C) asks the run to stop: it unwinds as a failed run does,
 * with "velmin: interrupted", leaving an earlier veltemp.out as it was.
 * The program then dies of SIGINT, as interrupted programs do, so that a
 * calling script sees the interrupt.  A second SIGINT kills it at once,
 * for a run stuck where it does not look.
 */
#include <csignal>
#include <cstdio>
#include <cstring>

#include "../src/covering/search/lp.h"
#include "../src/entry/entry.h"
#include "../src/host/host.h"
#include "../src/run/options.h"

static volatile sig_atomic_t got_sigint = 0;

static void on_sigint(int sig)
{
    got_sigint = 1;
    vel_request_interrupt();
    std::signal(sig, SIG_DFL);
}

static const char help_text[] =
    "usage: velmin MODE FILE\n"
    "       velmin --help\n"
    "       velmin --options   (the environment variables as a Markdown table)\n"
    "\n"
    "Reads the PLA file FILE, runs MODE on it and writes the result to\n"
    "veltemp.out in the current directory (one PLA per solution, separated by\n"
    "\".solution N\" lines); messages go to standard output.\n"
    "\n"
    "Modes:\n"
    "  velmin      heuristic minimization (expand, irredundant, reduce)\n"
    "  primes      all prime implicants, in three solutions: relatively\n"
    "              essential, partially redundant, totally redundant\n"
    "  qm          exact minimization: a minimum selection of primes\n"
    "  multi-min   as qm, then up to 49 further solutions, each a cover of\n"
    "              what is left once the primes of the earlier ones are taken\n"
    "              out: distinct, not necessarily minimum, and not every\n"
    "              minimum cover (all-min lists those)\n"
    "  multi-full  as multi-min, primes found necessary kept in later solutions\n"
    "  all-min     every minimum cover (fewest cubes), with exact covering, the\n"
    "              fewest literals first, up to VEL_MAX_SOLUTIONS; a line\n"
    "              \"# solutions: ...\" says whether the list is complete\n"
    "  echo        the input read, checked and written back with its ON-set,\n"
    "              don't-care set and OFF-set\n"
    "\n"
    "Environment variables:\n";

/* The environment variables, from the option table: each with its rule
   and its description, wrapped at 78 columns under a 21-column margin. */
static void print_variables(void)
{
    const int margin = 21, width = 78;
    for (int i = 0; i < OPTION_COUNT; i++) {
        const option_spec *o = &option_table[i];
        char text[640];
        if (o->kind == OPT_COUNT && o->dflt > 0)
            snprintf(text, sizeof text, "(a whole number from %.0f, default %.0f) %s", o->lo,
                     o->dflt, o->help);
        else if (o->kind == OPT_COUNT)
            snprintf(text, sizeof text, "(a whole number from %.0f) %s", o->lo, o->help);
        else if (o->kind == OPT_SECONDS)
            snprintf(text, sizeof text, "(seconds, at least %.0f) %s", o->lo, o->help);
        else
            snprintf(text, sizeof text, "(set to any value, also empty) %s", o->help);
        int col = printf("  %-*s", margin - 3, o->variable);
        if (col > margin - 1) {
            printf("\n%*s", margin - 1, "");
            col = margin - 1;
        }
        const char *w = text;
        while (*w != '\0') {
            size_t len = strcspn(w, " ");
            if (col + 1 + (int)len > width) {
                printf("\n%*s", margin - 1, "");
                col = margin - 1;
            }
            col += printf(" %.*s", (int)len, w);
            w += len;
            while (*w == ' ')
                w++;
        }
        printf("\n");
    }
}

/* The option table as rows of a Markdown table (variable, kind, default,
   description), as the README shows them. */
static void print_option_rows(void)
{
    for (int i = 0; i < OPTION_COUNT; i++) {
        const option_spec *o = &option_table[i];
        char kind[96];
        if (o->kind == OPT_COUNT && o->dflt > 0)
            snprintf(kind, sizeof kind, "whole number from %.0f; default %.0f", o->lo, o->dflt);
        else if (o->kind == OPT_COUNT)
            snprintf(kind, sizeof kind, "whole number from %.0f", o->lo);
        else if (o->kind == OPT_SECONDS)
            snprintf(kind, sizeof kind, "seconds, at least %.0f", o->lo);
        else
            snprintf(kind, sizeof kind, "switch");
        printf("| `%s` | %s | %s |\n", o->variable, kind, o->help);
    }
}

/* The modes of the entry, as the help text lists them. */
static const char *const modes[] = {"velmin", "primes", "qm", "multi-min", "multi-full", "all-min", "echo"};

static int is_mode(const char *name)
{
    for (const char *mode : modes)
        if (strcmp(name, mode) == 0)
            return 1;
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(help_text, stdout);
        print_variables();
        printf("\nLP solver: %s%s\n", lp_solver_name(),
               lp_available() ? " (the linear relaxation of exact covering)"
                              : " (exact covering uses its Lagrangian bounds alone)");
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "--options") == 0) {
        print_option_rows();
        return 0;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: velmin MODE FILE\n");
        return 2;
    }
    std::signal(SIGINT, on_sigint);
    vel_main(&argv[1], &argv[2]);
    if (got_sigint) {
        fflush(stdout);
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
    if ((vel_last_status() & VEL_STATUS_FAILED) == 0)
        return 0;
    if (!is_mode(argv[1])) {
        fflush(stdout);
        fprintf(stderr, "usage: velmin MODE FILE (velmin --help lists the modes)\n");
        return 2;
    }
    return 1;
}
