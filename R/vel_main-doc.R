#' Run the compiled minimizer on a PLA file
#'
#' One call is one complete run: the PLA file at `path` is read, checked and
#' processed in the given mode. The result is written to the file
#' `veltemp.out` in the current directory; messages are printed on the
#' console. [minimize()] wraps this entry and returns the result as R
#' objects instead.
#'
#' `veltemp.out` starts with two comment lines, followed by one PLA per
#' solution, with `.solution N` lines between them when there are several
#' (the mode `"primes"` always writes three). Mode `"all-min"` writes a third
#' comment line before the first solution, saying how complete its list is:
#' `# solutions: all N minimum covers`, `# solutions: the first N minimum
#' covers; more exist` (the cap `VEL_MAX_SOLUTIONS`, 1000 when unset, was
#' reached), or, when `VEL_TIME_LIMIT` ended the list, `# solutions: N
#' minimum covers found before the time limit; the list may be incomplete`
#' (`# solutions: 1 cover of K cubes found before the time limit; the
#' minimum is not proven (lower bound L); the list may be incomplete` when
#' it cut the search for the minimum itself).
#'
#' Setting the environment variable `VEL_VERBOSE_DEBUG` (to any value)
#' turns on the summary, trace and timing output; setting `VEL_EXACT_COVER`
#' (to any value, also empty) selects exact covering in the exact modes;
#' setting `VEL_KEEP_MV` (to any value, also empty) writes the covers as
#' found, a cube that holds several values of a multiple-valued input as one
#' cube with one `0` or `1` per value, where otherwise it is unravelled into
#' one cube per value written by value names.
#' `VEL_TIME_LIMIT` (seconds of elapsed time) and `VEL_WORK_LIMIT` (units
#' of work, the same answer on every machine) bound the whole run, `VEL_REPORT_PROOF`
#' adds a `# proof:` comment line before every solution (whether it is a
#' proven minimum, or a lower bound), and `VEL_PROVE_MINIMUM` makes mode
#' `"velmin"` improve its cover to a proven minimum; see [minimize()].
#'
#' @param mode the mode, a single string: `"velmin"` (heuristic
#'   minimization), `"primes"` (all prime implicants, split into essential,
#'   partially and totally redundant ones), `"qm"` (exact minimization),
#'   `"multi-full"` and `"multi-min"` (exact minimization with up to 49
#'   further solutions, each covering what is left once the primes of the
#'   earlier ones are taken out, not necessarily minimum), `"all-min"`
#'   (every minimum cover), `"echo"` (the input read back).
#' @param path the path of the input file, a single string; `"~"` is
#'   expanded.
#' @return `TRUE`, invisibly, when this call wrote `veltemp.out`, and
#'   `FALSE` when it did not (the input could not be read or is
#'   inconsistent, the mode is unknown, the run stopped with an error or an
#'   interrupt, or the file could not be written). A run that fails leaves an
#'   earlier `veltemp.out` as it was, so only this value tells a fresh
#'   result from an old one. A solution that does not verify is left out of
#'   the file, which is still written: such a run prints its failure and
#'   returns `TRUE`. A run that failed to write all of `veltemp.out` also
#'   gives a warning of class `velmin_warning` with `code`
#'   `"output_failed"` and the system's `reason` (`NA` when a solution was
#'   left out); R's allocator failing during the run is a `velmin_error`
#'   `"out of memory"`, as in [minimize()].
#' @seealso [minimize()].
#' @examples
#' wd <- setwd(tempdir())
#' vel_main("echo", system.file("extdata", "adder2.pla", package = "velmin"))
#' readLines("veltemp.out")
#' unlink("veltemp.out")
#' setwd(wd)
#' @name vel_main
#' @usage vel_main(mode, path)
#' @export vel_main
NULL
