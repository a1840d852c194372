# Saves, or compares against a saved set, everything the program writes for
# every benchmark function in every mode: veltemp.out byte for byte, the
# console text, and the console text with tracing on (times masked, so the
# trace compares the path the run took: every step's cost and the number
# of calls per timing slot).  Used around every speed change, which must not
# change any result.  See bench/README.md.
#
#   Rscript bench/same-results.R save DIR    [options]
#   Rscript bench/same-results.R compare DIR [options]
#
# options: --cli PATH (default build/velmin), --quick, --filter REGEX,
#          --timeout SECS (exact modes, default 60), --velmin-timeout SECS
#          (velmin and echo, default 600), --jobs N (parallel runs, default
#          half the processors), --no-trace (skip the traced runs).
#
# "save" generates the functions into DIR/inputs and keeps the results in
# DIR/out; "compare" runs the same inputs (those of DIR/inputs, not newly
# generated ones) and reports every file that differs.  A run that timed
# out in either set is listed as not compared.  Exits with status 1 when
# anything differs.

args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 2 || !(args[1] %in% c("save", "compare"))) {
  cat("usage: same-results.R save|compare DIR [--cli PATH] [--quick] [--filter REGEX]",
      "[--timeout SECS] [--jobs N] [--no-trace]\n")
  quit(status = 2)
}
action <- args[1]
dir <- args[2]

script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
bench_dir <- normalizePath(dirname(script))
root <- normalizePath(file.path(bench_dir, ".."))
source(file.path(root, "tests/testthat/helper-pla.R"))
source(file.path(root, "tests/testthat/helper-gen.R"))
source(file.path(bench_dir, "functions.R"))
source(file.path(bench_dir, "runner.R"))

cli <- normalizePath(opt("--cli", file.path(root, "build/velmin")), mustWork = FALSE)
if (!file.exists(cli)) stop("command-line program not found: ", cli)
quick <- flag("--quick")
filter <- opt("--filter", "")
time_limit <- as.numeric(opt("--timeout", "60"))
velmin_limit <- as.numeric(opt("--velmin-timeout", "600"))
jobs <- as.integer(opt("--jobs", max(1, parallel::detectCores() %/% 2)))
with_trace <- !flag("--no-trace")

# Every run: function, mode, covering, traced or not.
fns <- bench_functions()
runs <- list()
add_run <- function(f, mode, exact_cover = FALSE) {
  for (trace in c(FALSE, if (with_trace) TRUE)) {
    runs[[length(runs) + 1]] <<- list(name = f$name, mode = mode, exact_cover = exact_cover,
                                      trace = trace)
  }
}
for (f in select_functions(fns, "velmin", quick, filter))
  for (mode in c("echo", "velmin")) add_run(f, mode)
for (f in select_functions(fns, "exact", quick, filter)) {
  add_run(f, "primes")
  for (mode in c("qm", "multi-min", "multi-full"))
    for (exact_cover in c(FALSE, TRUE)) add_run(f, mode, exact_cover)
}
used <- unique(vapply(runs, function(r) r$name, ""))

input_dir <- file.path(dir, "inputs")
if (action == "save") {
  unlink(dir, recursive = TRUE)
  dir.create(input_dir, recursive = TRUE)
  write_functions(Filter(function(f) f$name %in% used, fns), input_dir)
  out_dir <- file.path(dir, "out")
} else {
  if (!dir.exists(input_dir)) stop("nothing saved in ", dir)
  out_dir <- tempfile("same-results")
  on.exit(unlink(out_dir, recursive = TRUE), add = TRUE)
}
dir.create(out_dir, recursive = TRUE, showWarnings = FALSE)

mask_times <- function(lines) {
  lines <- gsub("Time was [0-9]+\\.[0-9]+ sec", "Time was X sec", lines)
  gsub("for [0-9]+\\.[0-9]+ sec \\( *[0-9]+\\.[0-9]%\\)", "for X sec (X%)", lines)
}

# One run: its files in out_dir, named after the run; returns its status.
do_run <- function(run) {
  base <- sub("\\.out$", "", result_name(run$name, run$mode, run$exact_cover))
  if (run$trace) base <- paste0(base, ".trace")
  path <- file.path(input_dir, paste0(run$name, ".pla"))
  if (!file.exists(path)) return(list(base = base, status = "missing input"))
  keep <- if (run$trace) NULL else file.path(out_dir, paste0(base, ".out"))
  limit <- if (run$mode %in% c("velmin", "echo")) velmin_limit else time_limit
  r <- run_cli(cli, path, run$mode, run$exact_cover, run$trace, limit, keep)
  console <- if (r$status == "timeout") "TIMEOUT" else if (run$trace) mask_times(r$console)
    else r$console
  writeLines(console, file.path(out_dir, paste0(base, ".console")))
  list(base = base, status = r$status)
}

# The enumerating modes start with the solve qm makes, so they run only where
# qm (same covering, same tracing) finished in time.
t0 <- proc.time()[["elapsed"]]
enumerating <- vapply(runs, function(r) r$mode %in% c("multi-min", "multi-full"), TRUE)
status <- parallel::mclapply(runs[!enumerating], do_run, mc.cores = jobs, mc.preschedule = FALSE)
qm_timeouts <- vapply(status, function(s) if (s$status == "timeout") s$base else "", "")
later <- Filter(function(r) {
  qm <- sub("\\.out$", "", result_name(r$name, "qm", r$exact_cover))
  if (r$trace) qm <- paste0(qm, ".trace")
  !(qm %in% qm_timeouts)
}, runs[enumerating])
status <- c(status, parallel::mclapply(later, do_run, mc.cores = jobs, mc.preschedule = FALSE))
cat(sprintf("%d runs of %d functions in %.0f s (%d jobs)\n", length(status), length(used),
            proc.time()[["elapsed"]] - t0, jobs))
timeouts <- vapply(status, function(s) s$status == "timeout", TRUE)
skipped_qm <- length(runs[enumerating]) - length(later)
if (skipped_qm)
  cat(sprintf("%d enumerating runs not made: their qm run timed out\n", skipped_qm))

if (action == "save") {
  if (any(timeouts))
    cat(sprintf("timed out (will not be compared): %s\n",
                paste(vapply(status[timeouts], function(s) s$base, ""), collapse = ", ")))
  cat(sprintf("saved in %s\n", out_dir))
  quit(status = 0)
}

saved_dir <- file.path(dir, "out")
same_bytes <- function(a, b) {
  file.exists(a) && file.exists(b) && file.size(a) == file.size(b) &&
    identical(readBin(a, "raw", file.size(a)), readBin(b, "raw", file.size(b)))
}
is_timeout <- function(path) file.exists(path) && identical(readLines(path, 1), "TIMEOUT")
differ <- character()
compared <- 0
skipped <- character()
for (s in status) {
  files <- paste0(s$base, c(".console", if (!grepl("\\.trace$", s$base)) ".out"))
  old <- file.path(saved_dir, files)
  new <- file.path(out_dir, files)
  if (!all(file.exists(old)) || any(vapply(c(old, new), is_timeout, TRUE))) {
    skipped <- c(skipped, s$base)
    next
  }
  for (k in seq_along(files)) {
    compared <- compared + 1
    if (!same_bytes(old[k], new[k])) differ <- c(differ, files[k])
  }
}
if (length(skipped))
  cat(sprintf("not compared (a timeout in either set, or not run in the saved one): %s\n",
              paste(unique(skipped), collapse = ", ")))
if (length(differ)) {
  cat(sprintf("DIFFERENT: %d of %d files:\n", length(differ), compared))
  cat(paste0("  ", differ, "\n"), sep = "")
  quit(status = 1)
}
cat(sprintf("identical: all %d files\n", compared))
