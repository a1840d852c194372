# minimize(): the R face of the compiled entry.  The entry is called in a
# private directory with the environment it is asked for; what it prints is
# turned into R conditions and what it writes into `pla` objects.

#' Minimize a two-level logic function
#'
#' Runs the compiled minimizer on a function given as a PLA file, PLA text,
#' a `pla` object or a truth table, and returns the solutions as `pla`
#' objects.
#'
#' The modes are `"velmin"` (heuristic minimization), `"primes"` (all prime
#' implicants, in three groups: relatively essential, partially redundant
#' and totally redundant), `"qm"` (an exact minimum), `"multi-full"` and
#' `"multi-min"` (exact minima, up to 50 distinct minimal solutions;
#' `"multi-full"` grows the essential primes too) and `"echo"` (the
#' function as read, with its ON-set, don't-care set and OFF-set).
#'
#' `x` is taken as a path when it is a single string without a line break,
#' as PLA text when it is a longer character vector (lines, as from
#' [readLines()]) or a string with line breaks, as a truth table when it is
#' a data frame or matrix (see [as_pla()] for its columns), and as itself
#' when it is a `pla` object.
#'
#' Each call runs in a temporary directory of its own, which is removed
#' afterwards; the working directory and the environment variables
#' `VEL_EXACT_COVER` and `VEL_VERBOSE_DEBUG` are set for the call from
#' `exact` and `verbose` and restored afterwards, also after an error.
#'
#' What the minimizer prints becomes R conditions. Errors (an unreadable or
#' malformed file, an input whose ON-set, don't-care set and OFF-set overlap
#' or leave points unspecified, a solution that fails its verification)
#' raise an error of class `velmin_error`, whose field `console` holds the
#' printed lines. Warnings of the reader (ignored lines, repeated
#' declarations) become warnings of class `velmin_warning`. With `verbose =
#' TRUE` the summary, trace and timing lines become messages of class
#' `velmin_message`. Comments and unknown keywords of the input, which the
#' reader echoes, are kept in the result's `console` field.
#'
#' @param x the function: a path, PLA text, a `pla` object, or a truth
#'   table as a data frame or matrix.
#' @param mode the mode, one of the values above.
#' @param exact if `TRUE`, the exact modes use exact covering.
#' @param verbose if `TRUE`, the minimizer's summary, trace and timing lines
#'   are shown as messages.
#' @param outputs for a truth table, its output columns (names or
#'   positions); by default the last column.
#' @return An object of class `velmin_result`: a list with `mode`,
#'   `solutions` (a list of `pla` objects; for `"primes"` named `essential`,
#'   `partially_redundant` and `totally_redundant`), `cost` (a data frame
#'   with one row per solution, see [pla_cost()]), `input` (the function as
#'   read, a `pla` of type `"fdr"`) and `console` (the lines printed).
#' @seealso [expressions()], [plot.velmin_result()], [minimize_files()].
#' @examples
#' tt <- expand.grid(a = 0:1, b = 0:1, c = 0:1)
#' tt$maj <- as.integer(tt$a + tt$b + tt$c >= 2)
#' res <- minimize(tt)
#' res
#' expressions(res)
#'
#' adder <- system.file("extdata", "adder2.pla", package = "velmin")
#' minimize(adder, mode = "qm")$cost
#'
#' minimize(c(".i 2", ".o 1", "11 1", "10 1", ".e"))$solutions[[1]]
#' @export
minimize <- function(x, mode = c("velmin", "primes", "qm", "multi-full", "multi-min", "echo"),
                     exact = FALSE, verbose = FALSE, outputs = NULL) {
  mode <- match.arg(mode)
  check_flag(exact, "exact")
  check_flag(verbose, "verbose")
  input <- prepare_input(x, outputs)
  on.exit(unlink(input$cleanup, recursive = TRUE), add = TRUE)
  run <- run_engine(mode, input$path, exact = exact, verbose = verbose)
  signal_console(run$console, echoes = input_echoes(input$path), verbose = verbose,
                 wrote_output = !is.null(run$out))
  solutions <- solution_plas(run$out)
  if (mode == "primes") {
    if (length(solutions) != 3L) {
      velmin_abort("the primes were not written in their three groups", run$console)
    }
    names(solutions) <- c("essential", "partially_redundant", "totally_redundant")
  }
  function_read <- if (mode == "echo") {
    solutions[[1L]]
  } else {
    solution_plas(run_engine("echo", input$path, exact = FALSE, verbose = FALSE)$out)[[1L]]
  }
  if (!is.null(input$pla)) {
    solutions <- lapply(solutions, adopt_names, from = input$pla)
    function_read <- adopt_names(function_read, input$pla)
  }
  new_velmin_result(mode, solutions, function_read, run$console)
}

check_flag <- function(x, name) {
  if (!is.logical(x) || length(x) != 1L || is.na(x)) {
    stop(sprintf("`%s` must be TRUE or FALSE", name), call. = FALSE)
  }
}

# The file the entry reads.  A path is used as it is (made absolute, since
# the entry runs in another directory); text, `pla` objects and truth
# tables are written to a temporary file, removed afterwards.
prepare_input <- function(x, outputs) {
  if (is.character(x) && length(x) == 1L && !is.na(x) && !grepl("\n", x, fixed = TRUE)) {
    if (!is.null(outputs)) stop("`outputs` applies to truth tables only", call. = FALSE)
    return(list(path = normalizePath(path.expand(x), mustWork = FALSE),
                cleanup = character(), pla = NULL))
  }
  dir <- tempfile("velmin-in")
  dir.create(dir)
  path <- file.path(dir, "input.pla")
  pla <- NULL
  if (is.character(x)) {
    if (!is.null(outputs)) stop("`outputs` applies to truth tables only", call. = FALSE)
    writeLines(split_text_lines(x), path)
  } else if (is.data.frame(x) || is.matrix(x)) {
    pla <- if (is.null(outputs)) as_pla(x) else as_pla(x, outputs = outputs)
    write_pla(pla, path)
  } else if (is_pla(x)) {
    if (!is.null(outputs)) stop("`outputs` applies to truth tables only", call. = FALSE)
    pla <- x
    write_pla(pla, path)
  } else {
    unlink(dir, recursive = TRUE)
    stop("`x` must be a path, PLA text, a pla object, a data frame or a matrix",
         call. = FALSE)
  }
  list(path = path, cleanup = dir, pla = pla)
}

# Run the entry once in a fresh directory with exactly the environment asked
# for; whatever happens, the working directory, the two variables and the
# directory are restored or removed.  Returns the console lines and the
# lines of "veltemp.out" (NULL when it was not written).
run_engine <- function(mode, path, exact, verbose) {
  vars <- c("VEL_EXACT_COVER", "VEL_VERBOSE_DEBUG")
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
  if (exact) Sys.setenv(VEL_EXACT_COVER = "1")
  if (verbose) Sys.setenv(VEL_VERBOSE_DEBUG = "1")
  console <- utils::capture.output(vel_main(mode, path))
  out <- if (file.exists("veltemp.out")) readLines("veltemp.out", warn = FALSE) else NULL
  list(console = console, out = out)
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
# messages in the order printed, then an error when the run failed.
signal_console <- function(console, echoes, verbose, wrote_output) {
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
    } else if (verbose && !line %in% echoes) {
      message(structure(class = c("velmin_message", "message", "condition"),
                        list(message = paste0(line, "\n"), call = NULL)))
    }
    i <- i + 1L
  }
  if (length(failed)) {
    shown <- failed[!grepl("^Call to velmin finished with errors", failed)]
    if (!length(shown)) shown <- failed
    velmin_abort(paste(sub("^velmin: ", "", shown), collapse = "\n"), console)
  }
  if (!wrote_output) velmin_abort("the minimizer wrote no result", console)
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
