# The typed entry: one run of the compiled minimizer with its input,
# options and results as R values.  The core returns the solutions as
# matrices of parts, every message with its code, severity and input line,
# the console lines with the channel each came on, and the run's statistics;
# nothing here reads veltemp.out or parses what the core printed.

# One run.  `input` is a list with `path` (a file), `table` (a truth table
# as numbers, see table_input()) or `text` (PLA text, one string);
# `options` a named list of the option table's values as strings.
# With `cubes`, the run also hands back the cube lines as written; with
# `cubes_only` as well, a run whose lines say the function ends once read.
engine_run <- function(mode, input, options = list(), complement = FALSE, sets = FALSE,
                       live = FALSE, cubes = FALSE, cubes_only = FALSE) {
  args <- list(mode = mode, options = options, complement = complement, sets = sets,
               live = live, cubes = cubes, cubes_only = cubes_only)
  if (!is.null(input$path)) {
    args$path <- enc2native(input$path)
  } else if (!is.null(input$table)) {
    args$table <- input$table
  } else {
    args$text <- input$text
  }
  started <- proc.time()[["elapsed"]]
  run <- with_memory_guard(.Call(C_vel_run, args))
  run$seconds <- proc.time()[["elapsed"]] - started
  run
}

# A call of the compiled code that R's allocator failed: the run released
# what it held on the way out, and the error is the package's "out of
# memory", whichever entry was called.
with_memory_guard <- function(expr) {
  tryCatch(expr, error = function(e) {
    if (!grepl("could not (re-)?allocate memory|cannot allocate vector", conditionMessage(e))) stop(e)
    velmin_abort("out of memory", character(), code = "out_of_memory")
  })
}

# The options of the table that each argument of minimize() sets; its help
# page names them (a test compares the two).
minimize_option_arguments <- list(exact = c("exact_cover", "prove_minimum"),
                                  time_limit = "time_limit", work_limit = "work_limit",
                                  verbose = "verbose", max_solutions = "max_solutions")

# The options a call of minimize() sets, as the typed entry takes them: the
# proof of every solution, the covers as found and a file without cube
# lines read as the function 0 always, the rest from the arguments.
engine_options <- function(mode, exact = FALSE, time_limit = Inf, verbose = FALSE,
                           max_solutions = 1000, work_limit = Inf) {
  opts <- list(keep_mv = "", report_proof = "", empty_function = "")
  if (exact) opts$exact_cover <- ""
  if (exact && mode == "velmin") opts$prove_minimum <- ""
  if (is.finite(time_limit)) opts$time_limit <- format(time_limit, digits = 15)
  if (is.finite(work_limit)) opts$work_limit <- format(work_limit, scientific = FALSE)
  if (verbose) opts$verbose <- ""
  if (mode == "all-min") opts$max_solutions <- format(max_solutions, scientific = FALSE)
  opts
}

#' The options of the minimizer
#'
#' `velmin_options()` lists every option of the compiled minimizer, from
#' the one table that defines them: its name, its kind (`"switch"`, on when
#' set; `"clear"`, a step on by default that the option turns off;
#' `"seconds"`; `"count"`, a whole number), its default and range, the
#' environment variable that sets it for [vel_main()] and the command-line
#' program, and what it does. [minimize()] sets `keep_mv`,
#' `report_proof` and `empty_function` for every call, and `exact_cover`
#' (`exact`, or in mode `"velmin"` `prove_minimum`), `time_limit`,
#' `work_limit`, `max_solutions` and `verbose` from its arguments.
#'
#' @return A data frame with the columns `name`, `kind`, `default`, `min`,
#'   `max`, `variable` and `description`.
#' @examples
#' velmin_options()[, c("variable", "kind")]
#' @export
velmin_options <- function() {
  as.data.frame(.Call(C_vel_options, list()), stringsAsFactors = FALSE)
}

# The run's messages as R conditions, in the order printed: warnings of the
# reader as `velmin_warning`, the notes of a limit reached as one warning
# of class `velmin_time_limit`, (verbose) the trace lines as
# `velmin_message`, then one `velmin_error` when the run failed.  The trace
# was shown as the run went, so its messages are signalled without being
# printed again.
# A run that was to give solutions and gave none has failed (`solutions`).
signal_run <- function(run, verbose, input = NULL, solutions = TRUE) {
  msgs <- run$messages
  n <- length(msgs$code)
  label <- input_label(input)
  ignored <- 0L
  for (k in seq_len(n)) {
    if (msgs$severity[k] == "warning") {
      if (msgs$code[k] == "read_line_ignored") {
        ignored <- ignored + 1L
        if (ignored > ignored_shown) next
      }
      warning(velmin_condition(msgs, k, c("velmin_warning", "warning", "condition"),
                               warning_text(msgs, k, label)))
    }
  }
  limit <- run_limit(run)
  if (!is.null(limit)) {
    warning(structure(class = c("velmin_time_limit", "velmin_warning", "warning", "condition"),
                      list(message = limit$message, call = NULL, code = limit$codes[1L],
                           codes = limit$codes, limit = limit$limit, file = NULL)))
  }
  total <- message_count(msgs, "read_line_ignored")
  if (total > 1L || total > ignored) {
    w <- structure(class = c("velmin_warning", "warning", "condition"),
                   list(message = sprintf("%s: %d cube line%s ignored%s", label, total, plural(total),
                                          if (total > ignored_shown) sprintf(", the first %d shown", ignored_shown) else ""),
                        call = NULL, code = "read_lines_ignored", line = NA_integer_, count = total))
    warning(w)
  }
  if (total > 0L && !is.null(run$stats$cube_lines) && run$stats$cube_lines == 0 &&
      !any(msgs$severity == "error")) {
    velmin_abort(sprintf("%s has no cube line the reader could read: all %d were ignored", label, total),
                 run$console, code = "read_all_lines_ignored")
  }
  if (verbose) {
    for (line in run$console[run$channel == 0L]) quiet_message(line)
  }
  failed <- which(msgs$severity == "error")
  if (length(failed)) {
    shown <- failed[msgs$code[failed] != "run_aborted"]
    if (!length(shown)) shown <- failed
    k <- shown[1L]
    text <- vapply(shown, function(j) error_text(msgs, j, input), "")
    velmin_abort(paste(text, collapse = "\n"), run$console, code = msgs$code[k],
                 line = msgs$line[k])
  }
  if (solutions && !length(run$solutions)) velmin_abort("the minimizer wrote no result", run$console)
  invisible()
}

# What the run's limit made of its answer: NULL when no limit was reached
# (or the run gave no answer: its error says so), else the limit reached
# ("time" or "work"), the codes of its notes and their lines as one
# message.
run_limit <- function(run) {
  msgs <- run$messages
  notes <- which(msgs$code %in% limit_note_codes)
  if (!length(notes) || any(msgs$severity == "error")) return(NULL)
  text <- sub("\n$", "", msgs$text[notes])
  list(limit = if (startsWith(text[1L], "Work limit")) "work" else "time",
       codes = msgs$code[notes], message = paste(text, collapse = "\n"))
}

# The notes a run gives when its time or work limit cut a step short.
limit_note_codes <- c("time_limit_reached", "time_limit_loop_cut", "time_limit_fallback",
                      "time_limit_unproven", "time_limit_solutions_cut")

velmin_condition <- function(msgs, k, class, text) {
  structure(class = class, list(message = text, call = NULL, code = msgs$code[k],
                                line = msgs$line[k]))
}

# The most ignored lines a run warns about one by one; a last warning counts
# them all.
ignored_shown <- 10L

# Every message of a code the run gave, logged in full or not.
message_count <- function(msgs, code) {
  n <- msgs$counts[[code]]
  if (is.null(n)) 0L else as.integer(n)
}

# The input as messages name it: a file by its path, as given, in quotes.
input_label <- function(input) {
  if (is.null(input)) return("the input")
  if (isTRUE(input$is_file)) sprintf("\"%s\"", input$label) else input$label
}

# A reader warning as R shows it.  An ignored line is named by the input,
# its line number and its text as written; a cube that ran on into later
# lines says so.
warning_text <- function(msgs, k, label = "the input") {
  if (msgs$code[k] != "read_line_ignored") return(msgs$text[k])
  detail <- msgs$detail[k]
  lines <- if (is.na(detail)) "" else strsplit(detail, "\n", fixed = TRUE)[[1]]
  if (!length(lines)) lines <- ""
  first <- msgs$line[k]
  text <- sprintf("%s, line %d: the cube line \"%s\" is ignored", label, first, trimws(lines[1]))
  if (length(lines) > 1L) {
    text <- sprintf("%s; its cube runs on into line %d (\"%s\")", text, first + length(lines) - 1L,
                    trimws(lines[length(lines)]))
  }
  text
}

# An error as R shows it: in the user's terms, the input named as given,
# and a file the reader takes no function from said to hold no cubes.
error_text <- function(msgs, k, input) {
  if (msgs$code[k] == "input_no_cubes" && !is.null(input)) {
    return(sprintf("%s holds no cubes: no cube line comes before its end", input_label(input)))
  }
  msgs$text[k]
}

# A message for calling handlers only: it is not printed when nobody
# handles it, and handlers may muffle it as any message.
quiet_message <- function(line) {
  cond <- structure(class = c("velmin_message", "message", "condition"),
                    list(message = paste0(line, "\n"), call = NULL))
  withRestarts(signalCondition(cond), muffleMessage = function() NULL)
  invisible()
}

velmin_abort <- function(message, console, code = NA_character_, line = NA_integer_) {
  stop(structure(class = c("velmin_error", "error", "condition"),
                 list(message = message, call = NULL, console = console, code = code,
                      line = line)))
}

# ---- solutions ------------------------------------------------------------

# The solutions of a run as `pla` objects, named as the writer names them;
# names a `pla` cannot hold are an error naming the input.
run_solutions <- function(run, input = NULL) {
  lapply(run$solutions, function(s) {
    pla_of_parts(s$parts, s$set, run$variables, run$type, run$console, input)
  })
}

# The sets as read, as one `pla` of type "fdr", in the order the echo writes
# them (ON, DC, OFF); for a complemented run, the order of the function
# before it was complemented (its OFF-set, now the ON-set, last).
run_sets <- function(run, complemented = FALSE, input = NULL) {
  s <- run$sets
  parts <- list(s$on, s$dc, s$off)
  set <- c(1L, 2L, 3L)
  if (complemented) {
    parts <- parts[3:1]
    set <- set[3:1]
  }
  keep <- !vapply(parts, is.null, TRUE)
  all <- do.call(rbind, parts[keep])
  sets <- rep(set[keep], vapply(parts[keep], nrow, 1L))
  pla_of_parts(all, sets, run$variables, "fdr", run$console, input)
}

# Cubes as a 0/1 matrix of parts (binary inputs two parts each, value 0
# first; then each multiple-valued input; then the outputs) into a `pla`.
# Type "f" covers read back as the reader reads a file without a .type line
# (type "fd"); type "fdr" holds the three sets, an output written "1", "-"
# or "0" by the set of its cube and "~" where the cube has no part.
pla_of_parts <- function(parts, set, vars, type, console = character(), input = NULL) {
  nbin <- vars$binary
  sizes <- vars$sizes
  nin <- length(sizes)
  width <- c(rep(2L, nbin), sizes[seq_len(nin) > nbin])
  nout <- ncol(parts) - sum(width)
  out <- parts[, sum(width) + seq_len(nout), drop = FALSE]
  # The output cells as indices into cell_text: "0" or "1" in a cover, the
  # mark of the cube's set or "~" in the three sets.
  cover <- type == "f"
  if (cover) {
    out_index <- out + 2L
    type <- "fd"
  } else {
    out_index <- 5L - out * (5L - c(3L, 4L, 2L)[set])
  }
  cubes <- if (nbin == nin) {
    text_of_cells(cbind(binary_cell_index(parts, nbin), out_index))
  } else {
    cbind(input_cells(parts, nbin, sizes), text_of_cells(out_index))
  }
  if (!cover) cubes <- cubes[rowSums(out) > 0L, , drop = FALSE]
  inputs <- sprintf("x%d", seq_len(nin))
  if (nbin && !anyNA(vars$inputs) && length(vars$inputs) == nbin) inputs[seq_len(nbin)] <- vars$inputs
  outputs <- if (nout && !anyNA(vars$outputs) && length(vars$outputs) == nout) {
    vars$outputs
  } else {
    sprintf("f%d", seq_len(nout))
  }
  values <- vector("list", nin)
  for (v in seq_len(nin)[seq_len(nin) > nbin]) {
    named <- vars$values[[v - nbin]]
    values[[v]] <- if (length(named)) named else as.character(seq_len(sizes[v]) - 1L)
  }
  check_read_names(inputs, outputs, values, type, console, input)
  make_pla(inputs, outputs, cubes, values, type)
}

# The text of cells given as indices into it: a binary input 1 + its part
# for 0 + 2 x its part for 1 ("?", "0", "1", "-"), "~" for an output in no
# set.
cell_text <- c("?", "0", "1", "-", "~")

# A matrix of indices into cell_text as the matrix of their text.
text_of_cells <- function(index) {
  cells <- cell_text[index]
  dim(cells) <- dim(index)
  cells
}

# The cells of the binary inputs of cubes given as parts (two each, value
# 0 first), as indices into cell_text.
binary_cell_index <- function(parts, nbin) {
  first <- 2L * seq_len(nbin) - 1L
  parts[, first, drop = FALSE] + 2L * parts[, first + 1L, drop = FALSE] + 1L
}

# The input cells of cubes given as parts (binary inputs two parts each,
# value 0 first, then each multiple-valued input): "0", "1", "-" or "?" for
# a binary input, a string of 0 and 1 for a multiple-valued one.
input_cells <- function(parts, nbin, sizes) {
  nin <- length(sizes)
  cells <- text_of_cells(binary_cell_index(parts, nbin))
  if (nin == nbin) return(cells)
  first <- cumsum(c(1L, rep(2L, nbin), sizes[seq_len(nin) > nbin]))
  mv <- matrix("", nrow(parts), nin - nbin)
  for (v in seq_len(nin)[seq_len(nin) > nbin]) {
    cols <- first[v] + seq_len(sizes[v]) - 1L
    if (nrow(parts)) mv[, v - nbin] <- do.call(paste0, lapply(cols, function(j) parts[, j]))
  }
  cbind(cells, mv)
}

# The proof of every solution as the cost columns `proven` and
# `lower_bound`: TRUE and the cubes for a proven minimum, FALSE and the
# bound for the best found, NA where no search was made; with `limited`
# (the run's limit cut it short) FALSE there too.
run_proof_columns <- function(run, limited) {
  proof <- vapply(run$solutions, function(s) s$proof, 1L)
  cubes <- vapply(run$solutions, function(s) s$cubes, 1L)
  bound <- vapply(run$solutions, function(s) s$lower_bound, 1L)
  unsought <- if (limited) FALSE else NA
  data.frame(proven = ifelse(proof < 0L, unsought, proof == 1L),
             lower_bound = ifelse(proof < 0L, NA_integer_, ifelse(proof == 1L, cubes, bound)))
}

# How complete the list of an "all-min" run is: `complete` (TRUE when it
# holds every minimum cover) and `count` (the covers listed).
run_listing <- function(run) {
  L <- run$listing
  list(complete = !L$more && !L$cut, count = L$count)
}

# The run's statistics: the exact covering's searches, nodes and root bound
# (the same on every run of the same input), and with `times` the seconds of
# each phase and of the whole run.
run_stats <- function(run, times = FALSE) {
  s <- run$stats
  stats <- list(cover_searches = s$cover_searches, cover_nodes = s$cover_nodes,
                root_bound = s$root_bound)
  if (times) stats <- c(stats, list(phases = unlist(s$phases), seconds = run$seconds))
  stats
}
