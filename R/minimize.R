# minimize(): the R face of the compiled entry.  The entry is called in a
# private directory with the environment it is asked for; what it prints is
# turned into R conditions and what it writes into `pla` objects.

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
#' Each call runs in a temporary directory of its own, which is removed
#' afterwards; the working directory and the environment variables
#' `VEL_EXACT_COVER`, `VEL_PROVE_MINIMUM` (mode `"velmin"`),
#' `VEL_TIME_LIMIT`, `VEL_MAX_SOLUTIONS`, `VEL_REPORT_PROOF`,
#' `VEL_VERBOSE_DEBUG` and `VEL_KEEP_MV` are set for the call from `exact`,
#' `time_limit`, `max_solutions` and `verbose` and restored afterwards,
#' also after an error. `VEL_KEEP_MV`
#' makes the minimizer write its covers as found: a cube that holds several
#' values of a multiple-valued input stays one cube.
#'
#' What the minimizer prints becomes R conditions. Errors (an unreadable or
#' malformed file, an input whose ON-set, don't-care set and OFF-set overlap
#' or leave points unspecified, a solution that fails its verification)
#' raise an error of class `velmin_error`, whose field `console` holds the
#' printed lines. Warnings of the reader (ignored lines, repeated
#' declarations) become warnings of class `velmin_warning`. With `verbose =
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
#'   the heuristic cover, replaces it when smaller.
#' @param time_limit seconds (decimals allowed) that the exact covering may
#'   take, counted from the start of the run; `Inf` for no limit. When the
#'   limit cuts the search, the best cover found so far is returned (valid
#'   and verified), and the `cost` table says it is not proven.
#' @param max_solutions for mode `"all-min"`, the most minimum covers to
#'   list: a whole number from 1 to 1e9.
#' @param verbose if `TRUE`, the minimizer's summary, trace and timing lines
#'   are shown as the run goes.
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
#'   TRUE for a proven minimum number of cubes, FALSE when not proven, NA
#'   where no search was made, as in `"primes"` and `"echo"`, and
#'   `lower_bound`, the number of cubes no cover can go below, NA without
#'   a search), `input` (the function as
#'   read, a `pla`: for a truth table or `pla` object the one given, for a
#'   file or text as [read_pla()] reads it, for `"echo"` the echo),
#'   `console` (the lines printed) and `form` (`"sop"` or `"pos"`); for
#'   `"all-min"` also `complete` (TRUE when the solutions are every minimum
#'   cover) and `count` (how many there are).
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
                     max_solutions = 1000) {
  started <- proc.time()[["elapsed"]]
  mode <- check_mode(mode)
  check_flag(exact, "exact")
  check_flag(verbose, "verbose")
  unlisted <- if (missing(unlisted)) NULL else check_choice(unlisted, "unlisted", c("off", "dc"))
  form <- check_choice(form, "form", c("sop", "pos"))
  check_time_limit(time_limit)
  check_max_solutions(max_solutions)
  if (!is.null(on) || !is.null(dc) || !is.null(inputs)) {
    if (!missing(x)) stop("give the function either as `x` or by its minterms, not both", call. = FALSE)
    x <- minterm_table(on, dc, inputs, if (is.null(outputs)) "f" else outputs)
    outputs <- NULL
  } else if (missing(x)) {
    stop("`x` is missing: give the function, or its minterms with `on` and `inputs`", call. = FALSE)
  }
  input <- prepare_input(x, outputs, unlisted)
  on.exit(unlink(input$cleanup, recursive = TRUE), add = TRUE)
  if (form == "pos") input <- complement_input(input)
  run <- run_engine(mode, input$path, exact = exact, verbose = verbose,
                    time_limit = time_limit, max_solutions = max_solutions)
  signal_console(run$console, echoes = input_echoes(input$path), verbose = verbose,
                 wrote_output = !is.null(run$out), input = input)
  solutions <- solution_plas(run$out)
  if (mode == "primes") {
    if (length(solutions) != 3L) {
      velmin_abort("the primes were not written in their three groups", run$console)
    }
    names(solutions) <- c("essential", "partially_redundant", "totally_redundant")
  }
  function_read <- if (mode == "echo") solutions[[1L]] else function_as_read(input)
  if (!is.null(input$pla)) {
    solutions <- lapply(solutions, adopt_names, from = input$pla)
    function_read <- adopt_names(function_read, input$pla)
  }
  if (verbose) report_call_time(started, run$seconds)
  res <- new_velmin_result(mode, solutions, function_read, run$console)
  res$cost <- cbind(res$cost, proof_columns(run$out, length(solutions)))
  if (mode == "all-min") res[c("complete", "count")] <- solutions_listing(run$out)
  res$form <- form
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

# The proof line of every solution ("# proof: ..." before its cubes) as the
# cost columns `proven` and `lower_bound`: TRUE and the cubes for a proven
# minimum, FALSE and the bound for the best found, NA otherwise.
proof_columns <- function(out, n) {
  starts <- grep("^\\.solution[[:space:]]", out)
  chunk <- if (length(starts)) findInterval(seq_along(out), starts) else rep(1L, length(out))
  proven <- rep(NA, n)
  lower <- rep(NA_integer_, n)
  re <- "^# proof: (minimum|best found|none), ([0-9]+) cubes(, lower bound ([0-9]+))?$"
  for (k in grep(re, out)) {
    if (chunk[k] < 1L || chunk[k] > n) next
    m <- regmatches(out[k], regexec(re, out[k]))[[1]]
    if (m[2] == "minimum") {
      proven[chunk[k]] <- TRUE
      lower[chunk[k]] <- as.integer(m[3])
    } else if (m[2] == "best found") {
      proven[chunk[k]] <- FALSE
      lower[chunk[k]] <- as.integer(m[5])
    }
  }
  data.frame(proven = proven, lower_bound = lower)
}

check_time_limit <- function(time_limit) {
  if (!is.numeric(time_limit) || length(time_limit) != 1L || is.na(time_limit) ||
      time_limit < 0) {
    stop("`time_limit` must be a number of seconds, at least 0 (Inf for no limit)",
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

# The file the entry reads.  A path is used as it is (made absolute, since
# the entry runs in another directory); text, `pla` objects and truth
# tables are written to a temporary file, removed afterwards.  `label` names
# the input in messages, `pla` is the object the input was written from
# (its names are given back to the results).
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
    return(list(path = path, cleanup = character(), pla = NULL, label = x))
  }
  dir <- tempfile("velmin-in")
  dir.create(dir)
  path <- file.path(dir, "input.pla")
  pla <- NULL
  label <- "the PLA text"
  if (table) {
    pla <- as_pla(x, outputs = outputs, unlisted = unlisted)
    write_pla(pla, path)
    label <- "the truth table"
  } else if (is.character(x)) {
    writeLines(split_text_lines(x), path)
  } else if (is_pla(x)) {
    pla <- x
    write_pla(pla, path)
    label <- "the pla object"
  } else {
    unlink(dir, recursive = TRUE)
    stop("`x` must be a path, PLA text, a pla object, a data frame or a matrix",
         call. = FALSE)
  }
  list(path = path, cleanup = dir, pla = pla, label = label)
}

# The function the result keeps as `input`: the object given, else the
# file as read_pla() reads it, falling back on the compiled reader's echo
# for files that only it reads.
function_as_read <- function(input) {
  if (!is.null(input$pla)) return(input$pla)
  tryCatch(pla_from_lines(readLines(input$path, warn = FALSE), source = input$label),
           error = function(e) engine_echo(input$path))
}

engine_echo <- function(path) {
  solution_plas(run_engine("echo", path, exact = FALSE, verbose = FALSE)$out)[[1L]]
}

# Run the entry once in a fresh directory with exactly the environment asked
# for; whatever happens, the working directory, the variables and the
# directory are restored or removed.  Returns the console lines, the lines
# of "veltemp.out" (NULL when it was not written) and the seconds the entry
# took.
run_engine <- function(mode, path, exact, verbose, time_limit = Inf, max_solutions = 1000) {
  vars <- c("VEL_EXACT_COVER", "VEL_VERBOSE_DEBUG", "VEL_KEEP_MV", "VEL_PROVE_MINIMUM",
            "VEL_TIME_LIMIT", "VEL_REPORT_PROOF", "VEL_MAX_SOLUTIONS")
  saved <- Sys.getenv(vars, unset = NA, names = TRUE)
  wd <- tempfile("velmin-run")
  dir.create(wd)
  old_wd <- setwd(wd)
  on.exit({
    setwd(old_wd)
    unlink(wd, recursive = TRUE)
    restore_env(saved)
  }, add = TRUE)
  Sys.unsetenv(vars)
  Sys.setenv(VEL_KEEP_MV = "1")
  if (exact) Sys.setenv(VEL_EXACT_COVER = "1")
  if (exact && mode == "velmin") Sys.setenv(VEL_PROVE_MINIMUM = "1")
  if (is.finite(time_limit)) Sys.setenv(VEL_TIME_LIMIT = format(time_limit, digits = 15))
  if (verbose) Sys.setenv(VEL_VERBOSE_DEBUG = "1")
  Sys.setenv(VEL_REPORT_PROOF = "1")
  Sys.setenv(VEL_MAX_SOLUTIONS = format(max_solutions, scientific = FALSE))
  started <- proc.time()[["elapsed"]]
  console <- engine_console(mode, path, live = verbose)
  seconds <- proc.time()[["elapsed"]] - started
  out <- if (file.exists("veltemp.out")) readLines("veltemp.out", warn = FALSE) else NULL
  list(console = console, out = out, seconds = seconds)
}

# The lines the entry prints, caught in a temporary file (beside the run's
# directory, which holds only what the entry writes); with `live` they are
# shown on the console as they come as well.  R's allocator failing inside
# the run (the run is released as it unwinds) becomes a velmin_error "out
# of memory"; any other R error goes on as it is.
engine_console <- function(mode, path, live) {
  file <- tempfile("velmin-console")
  on.exit(unlink(file), add = TRUE)
  log <- file(file, open = "w")
  sink(log, split = live)
  out_of_memory <- FALSE
  tryCatch(vel_main(mode, path), error = function(e) {
    if (!grepl("could not (re-)?allocate memory", conditionMessage(e))) stop(e)
    out_of_memory <<- TRUE
  }, finally = {
    sink()
    close(log)
  })
  console <- readLines(file, warn = FALSE)
  if (out_of_memory) velmin_abort("out of memory", console)
  console
}

# The time of one call, after the trace: all of minimize() and the part of
# it spent in the minimizer.
report_call_time <- function(started, engine_seconds) {
  total <- proc.time()[["elapsed"]] - started
  line <- sprintf("# minimize() took %.2f sec, %.2f sec of it in the minimizer", total, engine_seconds)
  cat(line, "\n", sep = "")
  quiet_message(line)
}

restore_env <- function(saved) {
  for (nm in names(saved)) {
    if (is.na(saved[[nm]])) Sys.unsetenv(nm) else do.call(Sys.setenv, as.list(saved[nm]))
  }
}

# The console lines the reader echoes from the input itself: its comments
# (from the "#" on) and its keyword lines.  They are neither warnings nor
# trace.
input_echoes <- function(path) {
  lines <- tryCatch(readLines(path, warn = FALSE), error = function(e) character(),
                    warning = function(w) character())
  lines <- sub("\r$", "", lines)
  hashes <- grep("#", lines, fixed = TRUE, value = TRUE)
  keywords <- grep("^[[:space:]]*\\.", lines, value = TRUE)
  unique(c(sub("^[^#]*#", "#", hashes), trimws(keywords), paste0(trimws(keywords), " ")))
}

# Console lines of the entry that are errors, and those that are warnings.
fatal_patterns <- c("^velmin: ", "^Call to velmin finished with errors\\.$",
                    "^Fatal error: file ", "^Unable to open ",
                    "^Unable to process truth table in file ",
                    "^Some minterm\\(s\\) belong to both the ",
                    "^There are minterms left unspecified !$",
                    "^ SOLUTION [0-9]+ did not verify!$",
                    "^some minterm in F(old)? is not covered by ",
                    "^Failed to write truth table for mode ",
                    "^Unknown option ",
                    "^ with \\.vosk option, third to last and second$",
                    "^to last variables must be the same size\\.$")
warning_patterns <- c("^warning\\): input line #[0-9]+ ignored$",
                      "^extra \\.(i|o|mv|phase|pair) ignored$",
                      "^product term\\(s\\) span more than one line \\(warning only\\), first at line [0-9]+$",
                      "^warning\\): the cube of input line #[0-9]+ holds no minterm and is dropped$",
                      "^declared size of variable [0-9]+ \\(counting from variable 0\\) is too small$",
                      "^QCA 'c' term not yet supported\\.$")

# Turn the console of one run into conditions: warnings and (verbose)
# messages in the order printed, then an error when the run failed.  The
# trace was shown as the run went, so its messages are signalled without
# being printed again.  Messages that name the input file name it as the
# user gave it (`input$label`).
signal_console <- function(console, echoes, verbose, wrote_output, input = NULL) {
  failed <- character()
  i <- 1L
  n <- length(console)
  while (i <= n) {
    line <- console[i]
    if (matches_any(line, fatal_patterns)) {
      failed <- c(failed, line)
      if (grepl("^Fatal error: file ", line) && i < n) {
        i <- i + 1L
        failed <- c(failed, console[i])
      }
    } else if (matches_any(line, warning_patterns)) {
      text <- line
      if (grepl("^warning\\): input line", line) && i < n) {
        i <- i + 1L
        text <- paste0(sub("^warning\\): ", "", line), ": ", trimws(console[i]))
      }
      warning(structure(class = c("velmin_warning", "warning", "condition"),
                        list(message = text, call = NULL)))
    } else if (grepl("^Time limit reached: ", line) || (verbose && !line %in% echoes)) {
      quiet_message(line)
    }
    i <- i + 1L
  }
  if (length(failed)) {
    shown <- failed[!grepl("^Call to velmin finished with errors", failed)]
    if (!length(shown)) shown <- failed
    shown <- name_input(sub("^velmin: ", "", shown), input)
    velmin_abort(paste(shown, collapse = "\n"), console)
  }
  if (!wrote_output) velmin_abort("the minimizer wrote no result", console)
  invisible()
}

# The entry's messages about its input file, in the user's terms: the file
# is named as given, and a file it cannot take a function from is said to
# hold no cubes.
name_input <- function(lines, input) {
  if (is.null(input)) return(lines)
  label <- if (is.null(input$cleanup) || !length(input$cleanup)) {
    sprintf("\"%s\"", input$label)
  } else {
    input$label
  }
  empty <- lines == paste("Unable to process truth table in file", input$path)
  lines[empty] <- sprintf("%s holds no cubes: no cube line comes before its end", label)
  lines
}

# A message for calling handlers only: it is not printed when nobody
# handles it, and handlers may muffle it as any message.
quiet_message <- function(line) {
  cond <- structure(class = c("velmin_message", "message", "condition"),
                    list(message = paste0(line, "\n"), call = NULL))
  withRestarts(signalCondition(cond), muffleMessage = function() NULL)
  invisible()
}

matches_any <- function(line, patterns) {
  any(vapply(patterns, grepl, TRUE, x = line))
}

velmin_abort <- function(message, console) {
  stop(structure(class = c("velmin_error", "error", "condition"),
                 list(message = message, call = NULL, console = console)))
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
