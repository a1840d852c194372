# Reading PLA text into `pla` objects.
#
# There is one reader of PLA text, the compiled one.  read_pla() and
# as_pla() run it through the typed entry, asking it to keep the cube lines
# as written and to end the run once they are read; the `pla` is built here
# from those lines, the file's type and its names.  The reader decides
# whether the lines say the function as written; where they do not
# (symbolic declarations, .vosk, a .type after the first cube line) the
# same run goes on as "echo" and the `pla` holds the three sets it read.
# Nothing here looks at the text itself, so the reader's checks (a regular
# file, sizes a cube can hold) come before anything R allocates for it.

#' Read and write PLA files
#'
#' `read_pla()` reads a PLA file into a `pla` object; `write_pla()` writes
#' a `pla` object as a PLA file that [vel_main()] and [minimize()] read, and
#' that `read_pla()` reads back into an equal object.
#'
#' `read_pla()` reads the file with the compiled reader, the one
#' [minimize()] and [vel_main()] read it with, so a file reads alike
#' everywhere and is refused with the same message (a `velmin_error` with
#' its `code`): a special file (a FIFO, `/dev/zero`) at once, and sizes past
#' what a cube can hold before anything is allocated for them. It keeps the
#' cubes as the file gives them, one per cube line, with the file's type; a
#' file with its sizes and no cube line is a `pla` without cubes. Files that
#' describe their function in more roundabout ways (`.symbolic`,
#' `.symbolic-output` or `.vosk` declarations, a `.type` after the first
#' cube) give the function as the reader sees it, with all three sets (type
#' `"fdr"`). The reader's warnings become R warnings: a cube line it ignores
#' is left out. `.phase` and `.pair` lines are not kept, nor cubes whose
#' outputs are all `~`, which stand for no point of any set. Inputs without
#' names are called `x1`, `x2`, ..., outputs `f1`, `f2`, ...; the values of
#' multiple-valued inputs without names are called `0`, `1`, .... Names a
#' `pla` cannot hold (the same name twice, a file without outputs) are a
#' `velmin_error` naming them.
#'
#' `write_pla()` writes the sizes, the names of all variables and values,
#' the type and the cubes. Multiple-valued inputs are declared with positive
#' sizes and their values written as strings of `0` and `1`, so any set of
#' values can be written. The names of multiple-valued input variables
#' themselves have no place in the PLA format; they are written in a
#' comment line `#.mvnames`, which `read_pla()` reads. A `pla` without
#' cubes is written with one cube line whose outputs are all `~`, since the
#' compiled reader needs one.
#'
#' @param path the file to read or write.
#' @param x a `pla` object.
#' @return `read_pla()`: an object of class `pla`. `write_pla()`: `path`,
#'   invisibly.
#' @seealso [as_pla()] to read PLA text held in a string.
#' @examples
#' maj <- read_pla(system.file("extdata", "majority.pla", package = "velmin"))
#' maj
#' path <- file.path(tempdir(), "majority-copy.pla")
#' write_pla(maj, path)
#' readLines(path)
#' identical(read_pla(path), maj)
#' unlink(path)
#' @export
read_pla <- function(path) {
  check_single_string(path, "path")
  path <- path.expand(path)
  if (dir.exists(path)) {
    stop(sprintf("cannot read \"%s\": it is a directory, not a PLA file", path), call. = FALSE)
  }
  if (!file.exists(path)) {
    stop(sprintf("cannot read \"%s\": no such file", path), call. = FALSE)
  }
  read_pla_input(list(path = normalizePath(path, mustWork = TRUE), label = path, is_file = TRUE))
}

# PLA text (a character vector of lines, or of several lines each) as
# read_pla() reads a file.
read_pla_text <- function(x) {
  read_pla_input(list(text = paste0(split_text_lines(x), "\n", collapse = ""),
                      label = "the PLA text", is_file = FALSE))
}

# One read: the lines as written when they say the function, else the
# echo of the sets.  The comments and unknown keywords are not echoed, since
# nobody sees the console of a read.  The notice of a cube dropped for
# holding no minterm does not apply to the lines as written: the cube stays
# as written.
read_pla_input <- function(input) {
  options <- c(engine_options("echo"), list(echo_comments = "", echo_unknown_commands = ""))
  run <- engine_run("echo", input, options, cubes = TRUE, cubes_only = TRUE)
  as_given <- isTRUE(run$cubes$as_given)
  if (as_given) run$messages <- drop_messages(run$messages, "read_empty_cube")
  signal_run(run, verbose = FALSE, input = input, solutions = !as_given)
  run_function_read(run, input)
}

# The function a run asked for its cube lines read: from the lines as
# written when they say it, else from the sets of the run (those it was
# asked for, or its echo).
run_function_read <- function(run, input) {
  if (isTRUE(run$cubes$as_given)) return(pla_of_lines(run$cubes, run$console, input))
  if (!is.null(run$sets)) run_sets(run, input = input) else run_solutions(run, input)[[1L]]
}

# The messages of a run without those of the given codes.
drop_messages <- function(msgs, codes) {
  keep <- !msgs$code %in% codes
  for (f in c("code", "severity", "line", "text", "detail")) msgs[[f]] <- msgs[[f]][keep]
  msgs
}

# The `pla` of the cube lines as written (the typed entry's `cubes`): the
# inputs from their parts, the outputs from their codes, the names as read
# and, for multiple-valued inputs, from a comment "#.mvnames" when it names
# them all (a comment cannot make a file unreadable).  Lines whose
# outputs are all "~" hold no point and are left out.
pla_of_lines <- function(lines, console, input) {
  nbin <- lines$binary
  sizes <- lines$sizes
  nin <- length(sizes)
  codes <- lines$outputs
  nout <- ncol(codes)
  kept <- rowSums(codes != 3L) > 0L
  cubes <- cbind(input_cells(lines$parts[kept, , drop = FALSE], nbin, sizes),
                 matrix(c("0", "1", "-", "~")[codes[kept, , drop = FALSE] + 1L], sum(kept), nout))
  labels <- lines$labels
  width <- c(rep(2L, nbin), sizes[seq_len(nin) > nbin])
  first <- cumsum(c(1L, width))
  named_or <- function(names, made) ifelse(is.na(names), made, names)
  inputs <- sprintf("x%d", seq_len(nin))
  if (nbin) inputs[seq_len(nbin)] <- named_or(labels[2L * seq_len(nbin)], inputs[seq_len(nbin)])
  outputs <- named_or(labels[sum(width) + seq_len(nout)], sprintf("f%d", seq_len(nout)))
  mv <- seq_len(nin) > nbin
  if (any(mv) && !is.na(lines$mvnames)) {
    mvnames <- strsplit(trimws(lines$mvnames), "[[:space:]]+")[[1]][-1]
    if (length(mvnames) == sum(mv) && all(grepl("^[^#]+$", mvnames))) inputs[mv] <- mvnames
  }
  values <- vector("list", nin)
  for (v in which(mv)) {
    made <- as.character(seq_len(sizes[v]) - 1L)
    names <- labels[first[v] + seq_len(sizes[v]) - 1L]
    names[is.na(names)] <- setdiff(made, names)[seq_len(sum(is.na(names)))]
    values[[v]] <- names
  }
  check_read_names(inputs, outputs, values, lines$type, console, input)
  make_pla(inputs, outputs, cubes, values, lines$type)
}

# The names a reader gave, checked as a `pla` needs them.  The reader takes
# names as they are written; what a `pla` cannot hold is a velmin_error
# that names the input and the name.
check_read_names <- function(inputs, outputs, values, type, console, input) {
  label <- input_label(input)
  if (!length(outputs)) {
    velmin_abort(sprintf("%s declares no outputs: a pla needs at least one", label), console,
                 code = "read_no_outputs")
  }
  all <- c(inputs, outputs)
  if (anyDuplicated(all)) {
    velmin_abort(sprintf("%s names two variables \"%s\": input and output names must be unique",
                         label, all[anyDuplicated(all)]), console, code = "read_names_not_unique")
  }
  tryCatch(check_pla_parts(inputs, outputs, values, type), error = function(e) {
    velmin_abort(sprintf("%s has names a pla cannot hold: %s", label, conditionMessage(e)), console,
                 code = "read_bad_names")
  })
  invisible()
}

split_text_lines <- function(x) {
  if (!is.character(x) || anyNA(x)) {
    stop("PLA text must be a character vector without NA", call. = FALSE)
  }
  unlist(strsplit(x, "\r?\n"), use.names = FALSE)
}
