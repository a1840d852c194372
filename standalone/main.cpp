/*
 * main.cpp -- the command-line program: velmin MODE FILE.
 *
 * Runs the entry once, as the R package does, with the console text on
 * standard output and the result in veltemp.out in the current directory.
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

#include "../src/entry/entry.h"
#include "../src/host/host.h"

static volatile sig_atomic_t got_sigint = 0;

static void on_sigint(int sig)
{
    got_sigint = 1;
    vel_request_interrupt();
    std::signal(sig, SIG_DFL);
}

int main(int argc, char **argv)
{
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
