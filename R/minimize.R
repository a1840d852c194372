# minimize(): the R face of the minimizer.  It checks its arguments, turns
# the function into a path or PLA text, runs the typed entry (engine.R) and
# builds the result from what the run returns.

#' Minimize a two-level logic function
#'
#' Runs the compiled minimizer on a function given as a PLA file, PLA text,
#' a `pla` object, a truth table or a list of minterms, and returns the
#' solutions as `pla` objects.
#'
#' The modes are `"velmin"` (heuristic minimization), `"primes"` (all prime
#' implicants, in three groups: relatively essential, partially redundant
#' and totally redundant), `"qm"` (an exact minimum), `"multi-min"` and
#' `"multi-full"` (an exact minimum, then up to 49 further solutions, each
#' a cover of what is left once the primes of the earlier solutions are
#' taken out: distinct, but not necessarily minimum, and not every minimum
#' cover; `"multi-full"` keeps the primes found necessary in the later
#' solutions), `"all-min"` (every minimum cover, see below) and `"echo"`
#' (the function as read, with its ON-set, don't-care set and OFF-set).
#' `mode` must be one of these names, written out in full.
#'
#' Mode `"all-min"` lists every cover of the function with the fewest cubes,
#' whatever their literals, always with exact covering; the essential
#' primes are in each. The covers are sorted by their literals as
#' [pla_cost()] counts them, fewest first, then in a fixed order of their
#' primes, so the same input always gives the same list. At most
#' `max_solutions` are listed: the result's `complete` says whether the
#' list holds every minimum cover, and `count` how many it holds.
#' `time_limit` covers the whole listing: when it ends the list, the covers
#' found so far come back (each a verified minimum cover) with `complete =
#' FALSE`; when it cut the search for the minimum itself, the best cover
#' found is the only one, and the `cost` table says it is not proven. With
#' several outputs or multiple-valued inputs every cover goes through the
#' sparse post-pass, which may take outputs or values off a cube, as in the
#' other exact modes; covers it makes the same are listed once, so that
#' with several outputs the list can be shorter than `max_solutions` even
#' when more minimum covers exist (`max_solutions` counts the covers found,
#' before the post-pass).
#' [summary()][summary.velmin_result()] shows the cubes in every minimum
#' cover and those in some, and [plot()][plot.velmin_result()] their chart.
#'
#' `x` is taken as a path when it is a single string without a line break,
#' as PLA text when it is a longer character vector (lines, as from
#' [readLines()]) or a string with line breaks, as a truth table when it is
#' a data frame or matrix (see [as_pla()] for its columns; a character
#' matrix of `"0"`, `"1"` and `"-"` is a truth table too), and as itself
#' when it is a `pla` object.
#'
#' Instead of `x`, a function of binary inputs can be given by its minterms,
#' as in other minimizers: `on` lists the minterms where the output is 1,
#' `dc` those where it does not matter, and every other minterm is 0.
#' Minterm k sets the last input to bit 0 of k, the input before it to bit
#' 1, and so on: with `inputs = c("a", "b", "c")`, minterm 1 is a = 0, b =
#' 0, c = 1. The output is called `f` unless `outputs` names it.
#'
#' With `form = "pos"` the complement of the function is minimized: its
#' cubes are the sum terms of a product-of-sums form of the function, which
#' [expressions()] writes out. `input` is then that complement.
#'
#' The call passes its options to the minimizer directly (see
#' [velmin_options()]): the environment variables that [vel_main()] and the
#' command-line program read play no part, and neither the working
#' directory nor any file but the input is touched. The covers come back as
#' found: a cube that holds several values of a multiple-valued input stays
#' one cube.
#'
#' What the minimizer prints becomes R conditions. Errors (an unreadable or
#' malformed file, an input whose ON-set, don't-care set and OFF-set overlap
#' or leave points unspecified, a solution that fails its verification)
#' raise an error of class `velmin_error`, whose field `console` holds the
#' printed lines, `code` the minimizer's code of the message (such as
#' `"read_o_before_i"` or `"sets_on_off_overlap"`) and `line` the input line
#' it concerns, where there is one. Warnings of the reader (ignored lines, repeated
#' declarations) become warnings of class `velmin_warning`, with the same
#' fields `code` and `line`. With `verbose =
#' TRUE` the summary, trace and timing lines are printed as the run goes,
#' followed by a line with the time of this call; they are then signalled
#' as conditions of class `velmin_message`, which calling handlers (such as
#' [suppressMessages()] or [withCallingHandlers()]) receive but which are not
#' printed a second time. The timing report of the trace sums every call
#' of the R session; its last line and the line added by `minimize()` are
#' for this call. Comments and unknown keywords of the input, which the
#' reader echoes, are kept in the result's `console` field.
#'
#' @param x the function: a path, PLA text, a `pla` object, or a truth
#'   table as a data frame or matrix. Leave it out when giving minterms.
#' @param mode the mode, one of the values above.
#' @param exact if `TRUE`, the exact modes use exact covering, and mode
#'   `"velmin"` improves its heuristic cover to a proven minimum where it
#'   can within `time_limit`: the exact covering of all primes, started from
#'   the heuristic cover, replaces it when smaller (the options
#'   `exact_cover` and, in mode `"velmin"`, `prove_minimum`).
#' @param time_limit seconds of elapsed (wall-clock) time (decimals
#'   allowed) that the run may take, counted from its start; `Inf` for no
#'   limit. When the limit is reached, every step stops and the best answer
#'   the run has is returned, valid and verified (the verification comes on
#'   top of the limit): the heuristic loop's cover, cut short; in the exact
#'   modes the search's best cover with its lower bound, or the heuristic
#'   loop's cover when the primes or their table did not finish. The `cost`
#'   table says it is not proven, a warning of class `velmin_time_limit`
#'   gives the minimizer's note of what the limit cut, and the result's
#'   `limit` holds the same. A run stopped before it has any answer ends
#'   with an error (the option `time_limit`). On a loaded machine a run gets
#'   less done in the same time, so the answer may change from run to run:
#'   see `work_limit`.
#' @param work_limit units of work the run may do, a whole number from 1,
#'   `Inf` for no limit: a limit that stops every run of the same input at
#'   the same step, on any machine and under any load, so that the same
#'   input always gives the same answer. It stops the run as `time_limit`
#'   does, with the same warning (its `limit` field `"work"`); here a second
#'   of processor time is some 4 million units (1 to 10 million depending
#'   on the step). When both limits are set, the first one reached stops the
#'   run (the option `work_limit`).
#' @param verbose if `TRUE`, the minimizer's summary, trace and timing lines
#'   are shown as the run goes (the option `verbose`).
#' @param max_solutions for mode `"all-min"`, the most minimum covers to
#'   list: a whole number from 1 to 1e9 (the option `max_solutions`).
#' @param outputs for a truth table, its output columns (names or
#'   positions); by default the last column. With minterms, the name of the
#'   output.
#' @param unlisted for a truth table given as a data frame or matrix, what
#'   the input combinations that no row lists are: `"off"` (the output is 0
#'   there) or `"dc"` (don't care, as the remainders of observational data).
#'   By default `"off"`, or what a data frame made from a `pla` by
#'   [as.data.frame()] records (see [as_pla()]).
#' @param form `"sop"` (sum of products) or `"pos"` (product of sums, see
#'   Details).
#' @param on,dc minterms (whole numbers from 0 to 2^n - 1 for n inputs)
#'   where the output is 1, and where it does not matter.
#' @param inputs with minterms, the names of the inputs, the first one the
#'   most significant bit.
#' @return An object of class `velmin_result`: a list with `mode`,
#'   `solutions` (a list of `pla` objects; for `"primes"` named `essential`,
#'   `partially_redundant` and `totally_redundant`), `cost` (a data frame
#'   with one row per solution, see [pla_cost()], and the columns `proven`,
#'   TRUE for a proven minimum number of cubes, FALSE when not proven (and
#'   for every answer a limit cut short), NA where no search was made, as
#'   in `"primes"` and `"echo"`, and
#'   `lower_bound`, the number of cubes no cover can go below, NA without
#'   a search), `stats` (the exact covering's `cover_searches`,
#'   `cover_nodes` and `root_bound`, the lower bound at the root of the first
#'   search, NA without one; with `verbose = TRUE` also the seconds of each
#'   timed step, `phases`, and of the whole run, `seconds`), `input` (the
#'   function as
#'   read, a `pla`: for a truth table or `pla` object the one given, for a
#'   file or text as [read_pla()] reads it, for `"echo"` the echo),
#'   `console` (the lines printed), `form` (`"sop"` or `"pos"`) and
#'   `limit`, NULL unless a time or work limit cut the run short, else a
#'   list of `limit` (`"time"` or `"work"`), `codes` (the codes of the
#'   minimizer's notes) and `message` (their text, which `print()` shows);
#'   for `"all-min"` also `complete` (TRUE when the solutions are every
#'   minimum cover) and `count` (how many there are).
#' @seealso [expressions()], [plot.velmin_result()], [minimize_files()].
#' @examples
#' tt <- expand.grid(a = 0:1, b = 0:1, c = 0:1)
#' tt$maj <- as.integer(tt$a + tt$b + tt$c >= 2)
#' res <- minimize(tt)
#' res
#' expressions(res)
#'
#' # the same function from its minterms, and as a product of sums
#' minimize(on = c(3, 5, 6, 7), inputs = c("a", "b", "c"))
#' expressions(minimize(tt, form = "pos"))
#'
#' # rows not listed as don't cares
#' obs <- data.frame(a = c(1, 1, 0), b = c(1, 0, 0), f = c(1, 1, 0))
#' expressions(minimize(obs, unlisted = "dc"))
#'
#' adder <- system.file("extdata", "adder2.pla", package = "velmin")
#' minimize(adder, mode = "qm")$cost
#'
#' minimize(c(".i 2", ".o 1", "11 1", "10 1", ".e"))$solutions[[1]]
#'
#' # every minimum cover, and what they share
#' all <- minimize(on = c(0, 3, 5, 7, 8, 9, 11, 12), inputs = c("a", "b", "c", "d"),
#'                 mode = "all-min")
#' all
#' summary(all)
#' @export
minimize <- function(x, mode = c("velmin", "primes", "qm", "multi-full", "multi-min", "all-min",
                                "echo"),
                     exact = FALSE, verbose = FALSE, outputs = NULL,
                     unlisted = c("off", "dc"), form = c("sop", "pos"),
                     on = NULL, dc = NULL, inputs = NULL, time_limit = Inf,
                     max_solutions = 1000, work_limit = Inf) {
  started <- proc.time()[["elapsed"]]
  mode <- check_mode(mode)
  check_flag(exact, "exact")
  check_flag(verbose, "verbose")
  unlisted <- if (missing(unlisted)) NULL else check_choice(unlisted, "unlisted", c("off", "dc"))
  form <- check_choice(form, "form", c("sop", "pos"))
  check_time_limit(time_limit)
  check_work_limit(work_limit)
  check_max_solutions(max_solutions)
  if (!is.null(on) || !is.null(dc) || !is.null(inputs)) {
    if (!missing(x)) stop("give the function either as `x` or by its minterms, not both", call. = FALSE)
    x <- minterm_table(on, dc, inputs, if (is.null(outputs)) "f" else outputs)
    outputs <- NULL
  } else if (missing(x)) {
    stop("`x` is missing: give the function, or its minterms with `on` and `inputs`", call. = FALSE)
  }
  input <- prepare_input(x, outputs, unlisted)
  pos <- form == "pos"
  # The function as read, for the result: the object given, else the file
  # or text as read_pla() reads it, from the cube lines or the sets the run
  # hands back.
  read_here <- is.null(input$pla) && !pos && mode != "echo"
  run <- engine_run(mode, input,
                    engine_options(mode, exact, time_limit, verbose, max_solutions, work_limit),
                    complement = pos, sets = pos || read_here, live = verbose, cubes = read_here)
  signal_run(run, verbose = verbose, input = input)
  solutions <- run_solutions(run)
  if (mode == "primes") {
    if (length(solutions) != 3L) {
      velmin_abort("the primes were not written in their three groups", run$console)
    }
    names(solutions) <- c("essential", "partially_redundant", "totally_redundant")
  }
  function_read <- if (mode == "echo") {
    solutions[[1L]]
  } else if (pos) {
    run_sets(run, complemented = TRUE)
  } else if (!is.null(input$pla)) {
    input$pla
  } else {
    run_function_read(run, input)
  }
  if (!is.null(input$pla)) {
    solutions <- lapply(solutions, adopt_names, from = input$pla)
    function_read <- adopt_names(function_read, input$pla)
  }
  if (verbose) report_call_time(started, run$seconds)
  res <- new_velmin_result(mode, solutions, function_read, run$console, form)
  limit <- run_limit(run)
  res$cost <- cbind(res$cost, run_proof_columns(run, limited = !is.null(limit)))
  if (mode == "all-min") res[c("complete", "count")] <- run_listing(run)
  res$stats <- run_stats(run, times = verbose)
  res$limit <- limit
  res
}

minimize_modes <- c("velmin", "primes", "qm", "multi-full", "multi-min", "all-min", "echo")

# The mode, written out in full: no partial matching, since "p" or "multi"
# would pick a mode the user may not have meant.
check_mode <- function(mode) check_choice(mode, "mode", minimize_modes)

# One of `choices`, exactly; the whole vector (the default of the formal
# argument) stands for its first element.
check_choice <- function(x, name, choices) {
  if (identical(x, choices)) return(choices[1L])
  if (!is.character(x) || length(x) != 1L || is.na(x) || !x %in% choices) {
    shown <- if (is.character(x) && length(x) == 1L) sprintf("\"%s\"", x) else deparse1(x)
    stop(sprintf("`%s` must be one of %s, not %s", name,
                 paste0("\"", choices, "\"", collapse = ", "), shown), call. = FALSE)
  }
  x
}

check_time_limit <- function(time_limit) {
  if (!is.numeric(time_limit) || length(time_limit) != 1L || is.na(time_limit) ||
      time_limit < 0) {
    stop("`time_limit` must be a number of seconds, at least 0 (Inf for no limit)",
         call. = FALSE)
  }
}

check_work_limit <- function(work_limit) {
  if (!is.numeric(work_limit) || length(work_limit) != 1L || is.na(work_limit) ||
      work_limit < 1 || (is.finite(work_limit) && (work_limit > 1e18 ||
                                                   work_limit != round(work_limit)))) {
    stop("`work_limit` must be a whole number of units from 1 to 1e18 (Inf for no limit)",
         call. = FALSE)
  }
}

check_max_solutions <- function(max_solutions) {
  if (!is.numeric(max_solutions) || length(max_solutions) != 1L || is.na(max_solutions) ||
      max_solutions < 1 || max_solutions > 1e9 || max_solutions != round(max_solutions)) {
    stop("`max_solutions` must be a whole number from 1 to 1e9", call. = FALSE)
  }
}

check_flag <- function(x, name) {
  if (!is.logical(x) || length(x) != 1L || is.na(x)) {
    stop(sprintf("`%s` must be TRUE or FALSE", name), call. = FALSE)
  }
}

# The input of the run: a path as it is (the file is read where it is), a
# truth table as its numbers (table_input), or PLA text, from the text
# given or written from a `pla` object.  `label` names the input in
# messages, `pla` is the object the input was made from (its names are
# given back to the results).
prepare_input <- function(x, outputs, unlisted = NULL) {
  table <- is.data.frame(x) || is.matrix(x)
  if (!table && (!is.null(outputs) || !is.null(unlisted))) {
    stop(sprintf("`%s` applies to truth tables only", if (is.null(outputs)) "unlisted" else "outputs"),
         call. = FALSE)
  }
  if (is.character(x) && !table && length(x) == 1L && !is.na(x) && !grepl("\n", x, fixed = TRUE)) {
    path <- normalizePath(path.expand(x), mustWork = FALSE)
    if (dir.exists(path)) {
      velmin_abort(sprintf("\"%s\" is a directory, not a PLA file", x), character())
    }
    return(list(path = path, pla = NULL, label = x, is_file = TRUE))
  }
  pla <- NULL
  label <- "the PLA text"
  if (table) return(table_input(x, outputs, unlisted))
  if (is.character(x)) {
    text <- paste0(split_text_lines(x), "\n", collapse = "")
  } else if (is_pla(x)) {
    pla <- x
    text <- pla_text(pla)
    label <- "the pla object"
  } else {
    stop("`x` must be a path, PLA text, a pla object, a data frame or a matrix",
         call. = FALSE)
  }
  list(text = text, pla = pla, label = label, is_file = FALSE)
}

# The time of one call, after the trace: all of minimize() and the part of
# it spent in the minimizer.
report_call_time <- function(started, engine_seconds) {
  total <- proc.time()[["elapsed"]] - started
  line <- sprintf("# minimize() took %.2f sec, %.2f sec of it in the minimizer", total, engine_seconds)
  cat(line, "\n", sep = "")
  quiet_message(line)
}

# Names that the PLA text cannot carry (those of multiple-valued inputs)
# come back from the object the input was written from.
adopt_names <- function(p, from) {
  if (length(p$inputs) != length(from$inputs) || length(p$outputs) != length(from$outputs)) {
    return(p)
  }
  p$inputs <- from$inputs
  p$outputs <- from$outputs
  colnames(p$cubes) <- c(p$inputs, p$outputs)
  p
}
