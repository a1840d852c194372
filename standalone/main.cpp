/*
 * main.cpp -- the command-line program: velmin MODE FILE.
 *
 * Runs the entry once, as the R package does, with the console text on
 * standard output and the result in veltemp.out in the current directory.
 * "velmin --help" prints the usage, the modes and the environment
 * variables the entry reads.
 * Exits 0 after a run that wrote its result with nothing failing, 1 after
 * every other run, and 2 on a usage error.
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

#include "../src/entry/entry.h"
#include "../src/host/host.h"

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
    "Environment variables (the switches are on when set, to any value, also\n"
    "empty):\n"
    "  VEL_VERBOSE_DEBUG  the input summary, a trace line per step and the\n"
    "                     timing report\n"
    "  VEL_EXACT_COVER    exact covering in qm, multi-min and multi-full\n"
    "                     (without it their covering is heuristic)\n"
    "  VEL_TIME_LIMIT     seconds (decimals allowed) a run may take; unset, no\n"
    "                     limit\n"
    "  VEL_MAX_SOLUTIONS  the most covers all-min lists (a whole number from 1\n"
    "                     to 1000000000; unset, 1000)\n"
    "  VEL_REPORT_PROOF   a \"# proof:\" line before each solution: proven\n"
    "                     minimum, best found with a lower bound, or none\n"
    "  VEL_PROVE_MINIMUM  velmin only: after the heuristic, cover the primes\n"
    "                     exactly within VEL_TIME_LIMIT and keep the better\n"
    "  VEL_KEEP_MV        write covers as found: a cube holding several values\n"
    "                     of a multiple-valued input stays one cube, its values\n"
    "                     written as one 0 or 1 each\n";

int main(int argc, char **argv)
{
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(help_text, stdout);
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
    return (vel_last_status() & VEL_STATUS_FAILED) != 0 ? 1 : 0;
}
