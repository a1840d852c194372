/*
 * main.cpp -- the command-line program: velmin MODE FILE.
 *
 * Runs the entry once, as the R package does, with the console text on
 * standard output and the result in veltemp.out in the current directory.
 * Exits 0 after a run, whatever the run reported, and 2 on a usage error.
 */
#include <cstdio>

#include "../src/host/entry.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: velmin MODE FILE\n");
        return 2;
    }
    vel_main(&argv[1], &argv[2]);
    return 0;
}
