# The run's time limit on the benchmark functions: every function of the
# suite in every mode under VEL_TIME_LIMIT, how long the run took, how far
# past the limit it had its answer, and the answer.  See bench/README.md.
#
#   Rscript bench/limits.R [--cli PATH] [--limits 0.5,2,10] [--modes LIST]
#                          [--quick] [--filter REGEX] [--jobs N] [--out FILE]
#                          [--targets-only]
#
# Every run traces (VEL_VERBOSE_DEBUG): its "# LIMIT" line gives the time,
# from the start of the run, at which the mode had its answer, before the
# answer was verified and written.  The overrun is that time less the limit
# (verification and writing excluded, as the limit promises); the target is
# at most 0.2 s or a tenth of the limit, whichever is larger.  Every written
# answer is checked as the harness checks any result (bench/runner.R), the
# wide functions on sampled minterms.  A second table runs the targets of
# the limit on two random truth tables.

args <- commandArgs(trailingOnly = TRUE)

script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
bench_dir <- normalizePath(dirname(script))
root <- normalizePath(file.path(bench_dir, ".."))
source(file.path(root, "tests/testthat/helper-pla.R"))
source(file.path(root, "tests/testthat/helper-gen.R"))
source(file.path(root, "tests/testthat/helper-wide.R"))
source(file.path(bench_dir, "functions.R"))
source(file.path(bench_dir, "runner.R"))

cli <- normalizePath(opt("--cli", file.path(root, "build/velmin")), mustWork = FALSE)
if (!file.exists(cli)) stop("command-line program not found: ", cli, " (bench/run builds it)")
quick <- flag("--quick")
filter <- opt("--filter", "")
limits <- as.numeric(strsplit(opt("--limits", "0.5,2,10"), ",")[[1]])
jobs <- as.integer(opt("--jobs", "3"))
out_file <- opt("--out")

# The settings: a mode and the variables that make it what it is.
settings <- list(
  velmin = list(mode = "velmin", env = character()),
  "velmin exact" = list(mode = "velmin", env = "VEL_PROVE_MINIMUM=1"),
  echo = list(mode = "echo", env = character()),
  primes = list(mode = "primes", env = character()),
  qm = list(mode = "qm", env = character()),
  "qm exact" = list(mode = "qm", env = "VEL_EXACT_COVER=1"),
  "multi-min" = list(mode = "multi-min", env = character()),
  "multi-min exact" = list(mode = "multi-min", env = "VEL_EXACT_COVER=1"),
  "multi-full" = list(mode = "multi-full", env = character()),
  "multi-full exact" = list(mode = "multi-full", env = "VEL_EXACT_COVER=1"),
  "all-min" = list(mode = "all-min", env = character()))
chosen <- strsplit(opt("--modes", paste(names(settings), collapse = ",")), ",")[[1]]
if (length(bad <- setdiff(chosen, names(settings)))) stop("unknown setting: ", paste(bad, collapse = ", "))
settings <- settings[chosen]

if (!is.null(out_file)) cat("", file = out_file)

work <- tempfile("limits")
dir.create(work)
on.exit(unlink(work, recursive = TRUE), add = TRUE)

# How the run ended, from the notes the console gives at the limit.
ending_of <- function(r) {
  con <- r$console
  has <- function(re) any(grepl(re, con))
  if (r$status == "timeout") return("timeout")
  if (has("limit reached before any answer was found")) return("no answer")
  if (r$status == "error") return("error")
  if (has("the minimization loop was cut short")) return("loop cut short")
  if (has("the cover is the heuristic loop's")) return("heuristic cover")
  if (has("the heuristic loop's cover stands")) return("unproven")
  stopped <- has("limit reached: best cover found has")
  cut <- has("limit reached: the enumeration stopped") ||
    has("limit reached: [0-9]+ minimum covers? found, the list may be incomplete")
  if (stopped && cut) return("search stopped, solutions cut")
  if (stopped) return("search stopped")
  if (cut) return("solutions cut")
  "whole run"
}

# The seconds after the start at which the answer was ready, and whether
# the limit was reached, from the trace's LIMIT line.
answer_time <- function(console) {
  line <- grep("^# LIMIT ", console, value = TRUE)
  if (!length(line)) return(list(at = NA, reached = NA))
  list(at = as.numeric(sub(".*answer ready after ([0-9.]+) sec.*", "\\1", line[1])),
       reached = !grepl("limit not reached", line[1]))
}

# The first proof line: "yes" for a proven minimum, "no (LB n)" for the best
# found with a bound, "no" for none.
proven_of <- function(lines) {
  p <- grep("^# proof: ", lines, value = TRUE)
  if (!length(p)) return("-")
  if (grepl("^# proof: minimum", p[1])) return("yes")
  if (grepl("lower bound", p[1])) return(sprintf("no (LB %s)", sub(".*lower bound ([0-9]+).*", "\\1", p[1])))
  "no"
}

# One limited run of setting s on function f, checked.
limited_run <- function(f, path, s, limit) {
  r <- run_cli(cli, path, s$mode, trace = TRUE, time_limit = limit + 300,
               extra_env = c(s$env, sprintf("VEL_TIME_LIMIT=%g", limit)))
  a <- answer_time(r$console)
  ended <- ending_of(r)
  # Reading input and result into R takes minutes past 50 000 cube lines
  # (comparator16): there only the program's own verification stands, and
  # the first solution's cubes are its cube lines.
  huge <- length(r$lines) > 50000 || length(readLines(path)) > 50000
  texts <- if (length(r$lines)) pla_split_solutions(r$lines) else list()
  sols <- if (huge) list() else lapply(texts, pla_parse)
  first_cubes <- if (!length(texts)) NA
    else if (huge) sum(!grepl("^[.#]", texts[[1]]) & nzchar(texts[[1]]))
    else length(sols[[1]]$cubes)
  check <- if (!length(sols)) "-" else if (f$wide) {
    fails <- wide_sample(readLines(path), pla_split_solutions(r$lines)[[1]], samples = 300)
    if (length(fails)) "WRONG" else "ok (sampled)"
  } else {
    p <- pla_parse(readLines(path))
    inp <- list(path = path, pla = p, truth = if (prod(p$sizes) <= 2^16) pla_truth(p) else NULL)
    rr <- r
    if (rr$status == "error" && ended != "error") rr$status <- "ok"
    check_run(rr, sols, inp, s$mode)
  }
  list(secs = r$secs, at = a$at, reached = a$reached, ended = ended, cubes = first_cubes,
       solutions = length(texts), proven = proven_of(r$lines), check = check)
}

overrun_of <- function(res, limit) {
  if (is.na(res$at)) return(NA)
  max(0, res$at - limit)
}
target_of <- function(limit) max(0.2, limit / 10)

run_all <- function(tasks) {
  parallel::mclapply(tasks, function(t) limited_run(t$f, t$path, t$s, t$limit),
                     mc.cores = jobs, mc.preschedule = FALSE)
}

emit("# velmin benchmark: the time limit")
emit("")
cpu <- tryCatch(sub(".*:\\s*", "", grep("^model name", readLines("/proc/cpuinfo"), value = TRUE)[1]),
                error = function(e) NA)
emit(sprintf("%s; %s processors, %s, shared with other work; program %s; %d runs at a time.",
             format(Sys.time(), "%Y-%m-%d %H:%M"), parallel::detectCores(), cpu, cli, jobs))

if (!flag("--targets-only")) {
  fns <- Filter(function(f) grepl(filter, f$name) &&
                  (!quick || length(f$quick) > 0), bench_functions())
  emit("")
  emit("## Every function, every mode")
  emit("")
  emit("seconds: elapsed time of the program; answer at: seconds from the start of the run to")
  emit("the answer, before its verification and writing (the trace's LIMIT line); overrun: answer")
  emit("at less the limit, when the limit was reached (\"-\": the run ended before it), and for a")
  emit("run without an answer its seconds less the limit; ended: how the run ended (see")
  emit("bench/README.md); proven: the first solution's proof line.")
  emit("")
  md_header(c("function", "mode", "limit", "seconds", "answer at", "overrun", "ended", "cubes",
              "solutions", "proven", "check"))
  worst <- list()
  # A function's runs at a time, its rows as soon as they are done.
  for (f in fns) {
    f$wide <- identical(f$tables, "wide")
    path <- write_functions(list(f), work)[[f$name]]
    tasks <- list()
    for (sn in names(settings))
      for (limit in limits)
        tasks[[length(tasks) + 1]] <- list(f = f, path = path, s = settings[[sn]], sn = sn,
                                           limit = limit)
    results <- run_all(tasks)
    for (k in seq_along(tasks)) {
      t <- tasks[[k]]
      res <- results[[k]]
      if (inherits(res, "try-error")) {
        md_row(c(t$f$name, t$sn, format(t$limit), rep("?", 7), "R error"))
        next
      }
      ov <- if (res$ended == "no answer") max(0, res$secs - t$limit)
        else if (isTRUE(res$reached)) overrun_of(res, t$limit) else NA
      key <- format(t$limit)
      if (!is.na(ov) && (is.null(worst[[key]]) || ov > worst[[key]]$ov))
        worst[[key]] <- list(ov = ov, where = paste(t$f$name, t$sn))
      md_row(c(t$f$name, t$sn, format(t$limit), sprintf("%.2f", res$secs),
               if (is.na(res$at)) "-" else sprintf("%.2f", res$at),
               if (is.na(ov)) "-" else sprintf("%.2f", ov), res$ended,
               if (is.na(res$cubes)) "-" else format(res$cubes), format(res$solutions),
               res$proven, res$check))
    }
  }
  emit("")
  emit("Largest overrun per limit (target: at most 0.2 s or a tenth of the limit):")
  emit("")
  for (limit in limits) {
    w <- worst[[format(limit)]]
    if (is.null(w)) next
    emit(sprintf("- %g s: %.2f s (%s), target %.2f s: %s", limit, w$ov, w$where, target_of(limit),
                 if (w$ov <= target_of(limit)) "met" else "NOT MET"))
  }
}

# The targets: the random 13-input, 3-output truth table of 8192 rows
# (gen_random_pla(13, 3, "fd", p_on = 0.45, p_dc = 0.1, seed = 13), the
# suite's generator with its seed rule) with limits 1 and 3 in "qm" with
# exact covering and in "velmin" with exact = TRUE; the suite's
# rand_truth_i10_o3 in "qm" with exact covering and a limit of 2 s.
i13 <- list(name = "rand_truth_i13_o3", wide = FALSE,
            gen = function() gen_random_pla(13, 3, "fd", p_on = 0.45, p_dc = 0.1, seed = 13))
i10 <- Filter(function(f) f$name == "rand_truth_i10_o3", bench_functions())[[1]]
i10$wide <- FALSE
targets <- list(
  list(f = i13, sn = "qm exact", limit = 1, most = 1.2),
  list(f = i13, sn = "qm exact", limit = 3, most = 3.3),
  list(f = i13, sn = "velmin exact", limit = 1, most = 1.2),
  list(f = i13, sn = "velmin exact", limit = 3, most = 3.3),
  list(f = i10, sn = "qm exact", limit = 2, most = 2.2, cubes = 367))
all_settings <- list("qm exact" = list(mode = "qm", env = "VEL_EXACT_COVER=1"),
                     "velmin exact" = list(mode = "velmin", env = "VEL_PROVE_MINIMUM=1"))
for (k in seq_along(targets)) {
  targets[[k]]$path <- write_functions(list(targets[[k]]$f), work)[[targets[[k]]$f$name]]
  targets[[k]]$s <- all_settings[[targets[[k]]$sn]]
}
repeats <- as.integer(opt("--target-repeats", "3"))
emit("")
emit("## Targets")
emit("")
emit(sprintf("Each run %d times, one after the other; seconds: elapsed time of the program.", repeats))
emit("")
md_header(c("function", "mode", "limit", "seconds (at most)", "answer at", "ended", "cubes",
            "proven", "check", "met"))
for (t in targets) {
  for (i in seq_len(repeats)) {
    res <- limited_run(t$f, t$path, t$s, t$limit)
    met <- res$secs <= t$most && (is.null(t$cubes) || (!is.na(res$cubes) && res$cubes <= t$cubes))
    md_row(c(t$f$name, t$sn, format(t$limit), sprintf("%.2f (%.1f)", res$secs, t$most),
             if (is.na(res$at)) "-" else sprintf("%.2f", res$at), res$ended,
             sprintf("%s%s", if (is.na(res$cubes)) "-" else res$cubes,
                     if (is.null(t$cubes)) "" else sprintf(" (at most %d)", t$cubes)),
             res$proven, res$check, if (met) "yes" else "NO"))
  }
}
