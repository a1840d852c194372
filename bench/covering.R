# The covering benchmark: the table that the exact modes solve, for every
# function of the exact suite, solved by the earlier exact search, by the
# current one and by cbc (a general MILP solver) in the same run; then the
# targets of the exact modes, and mode "velmin" with and without a proven
# minimum.  Prints Markdown tables (see bench/README.md).
#
#   Rscript bench/covering.R [--build DIR] [--nolp-build DIR2] [--quick]
#                            [--timeout SECS] [--old-timeout SECS]
#                            [--filter REGEX] [--out FILE]
#                            [--tables covering,targets,small,velmin]
#
# DIR holds the programs velmin and velmin_cover (default build/); DIR2, when
# given, the same programs built without the LP solver (-DVEL_USE_CLP=OFF),
# for the table of small functions with and without the library.  cbc is
# Debian's coinor-cbc; without it the cbc columns say so.  It is used here
# only, never by the package or its tests.

args <- commandArgs(trailingOnly = TRUE)

script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
bench_dir <- normalizePath(dirname(script))
root <- normalizePath(file.path(bench_dir, ".."))
source(file.path(root, "tests/testthat/helper-pla.R"))
source(file.path(root, "tests/testthat/helper-gen.R"))
source(file.path(bench_dir, "functions.R"))
source(file.path(bench_dir, "runner.R"))

build <- normalizePath(opt("--build", file.path(root, "build")), mustWork = FALSE)
cli <- file.path(build, "velmin")
cover_cli <- file.path(build, "velmin_cover")
for (p in c(cli, cover_cli)) if (!file.exists(p)) stop("program not found: ", p, " (bench/run builds it)")
quick <- flag("--quick")
time_limit <- as.numeric(opt("--timeout", if (quick) "10" else "60"))
# The earlier exact search (mincov.cpp) has no bound of its own and times
# out on every table the others find hard: it may get less time.
old_limit <- as.numeric(opt("--old-timeout", as.character(time_limit)))
filter <- opt("--filter", "")
nolp_build <- opt("--nolp-build")
tables <- strsplit(opt("--tables", "covering,targets,small,velmin"), ",")[[1]]
lp_solver <- tryCatch({
  h <- system2(cli, "--help", stdout = TRUE)
  sub("^LP solver: ", "", grep("^LP solver: ", h, value = TRUE)[1])
}, error = function(e) NA)
out_file <- opt("--out")
cbc <- Sys.which("cbc")
have_cbc <- nzchar(cbc)

fmt_s <- function(x) if (is.null(x) || is.na(x)) "-" else sprintf("%.3f", x)
fmt_mb <- function(bytes) if (is.null(bytes) || is.na(bytes)) "-" else sprintf("%.1f", bytes / 2^20)

# Run a program with a timeout; returns its output lines, with the
# attribute "timeout" TRUE when it was stopped (status 124); NULL when it
# failed otherwise.
run_timed <- function(cmd, cmd_args, secs, wd = tempdir()) {
  old <- setwd(wd)
  on.exit(setwd(old))
  out <- suppressWarnings(system2("timeout", c(secs, shQuote(cmd), cmd_args), stdout = TRUE,
                                  stderr = TRUE))
  status <- attr(out, "status")
  if (!is.null(status) && status != 0 && status != 124) return(NULL)
  structure(out, timeout = identical(status, 124L))
}

# "key value key value ..." of velmin_cover into a named list.
parse_pairs <- function(line) {
  w <- strsplit(trimws(line), "[[:space:]]+")[[1]]
  vals <- suppressWarnings(as.numeric(w[c(FALSE, TRUE)]))
  stats::setNames(as.list(vals), w[c(TRUE, FALSE)])
}

# The lower bound a run reported (older programs print only the root's).
reported_bound <- function(res) if (is.null(res$bound)) res$root else res$bound

# One run of velmin_cover: the table's size, and the solve's figures unless
# it timed out (then only the size, with timeout TRUE).  The current search
# gets the time limit itself, so that it reports what it reached.
solve_cover <- function(which, path, lp = NULL) {
  searching <- which %in% c("new", "lp")
  extra <- if (searching) c(if (is.null(lp)) "-" else shQuote(lp), time_limit)
  out <- run_timed(cover_cli, c(which, shQuote(path), extra),
                   if (searching) time_limit + 30 else old_limit)
  if (is.null(out) || !length(out)) return(NULL)
  res <- parse_pairs(tail(out, 1))
  res$timeout <- isTRUE(attr(out, "timeout")) || is.null(res$seconds)
  res
}

# cbc on an LP file: the value of its linear relaxation (printed before the
# search, so also when the search times out) and, when it proved an
# optimum, its processor time and objective; NULL when cbc did not run.
solve_cbc <- function(lp) {
  # Line-buffered, so that a run stopped at the timeout still shows the
  # relaxation's value.
  out <- run_timed("stdbuf", c("-oL", shQuote(cbc), shQuote(lp), "solve"), time_limit)
  if (is.null(out)) return(NULL)
  relax <- grep("^Continuous objective value is", out, value = TRUE)
  res <- list(relaxation = if (length(relax))
    as.numeric(sub("^Continuous objective value is *([-0-9.e+]+).*", "\\1", relax[1])) else NA)
  if (!any(grepl("^Result - Optimal solution found", out))) return(res)
  res$objective <- as.numeric(sub(".*: *", "", grep("^Objective value:", out, value = TRUE)[1]))
  res$secs <- as.numeric(sub(".*Total time \\(CPU seconds\\): *([0-9.]+).*", "\\1",
                             grep("Total time \\(CPU seconds\\)", out, value = TRUE)[1]))
  res
}

work <- tempfile("covering")
dir.create(work)
on.exit(unlink(work, recursive = TRUE))
fns <- select_functions(bench_functions(), "exact", quick, filter)
extra <- list(list(name = "sym10_456", gen = function() gen_symmetric(10, 4:6)))
if (!quick) extra <- c(extra, list(list(name = "sym12_45678", gen = function() gen_symmetric(12, 4:8))))
extra <- Filter(function(f) grepl(filter, f$name), extra)
# The 10-input random truth tables of ten more seeds (3 outputs, 10%
# don't-cares), where cbc proved what the search without the LP did not.
if (!quick) {
  for (seed in 101:110) {
    local({
      seed <- seed
      extra[[length(extra) + 1]] <<- list(
        name = sprintf("rand_truth_i10_o3_s%d", seed),
        gen = function() gen_random_pla(10, 3, "fd", p_on = 0.45, p_dc = 0.1, seed = seed))
    })
  }
}
extra <- Filter(function(f) grepl(filter, f$name), extra)
paths <- write_functions(c(fns, extra), work)

if ("covering" %in% tables) {
  emit("## Covering tables: the earlier exact search, the current one, with the LP, and cbc")
  emit("")
  emit(sprintf("Machine: %s, %d processors; %s; timeout %g s per run%s.%s",
               Sys.info()[["nodename"]], parallel::detectCores(), format(Sys.time(), "%Y-%m-%d %H:%M"),
               time_limit,
               if (old_limit != time_limit) sprintf(" (the earlier search: %g s)", old_limit) else "",
               if (have_cbc) "" else " cbc is not installed (apt-get install coinor-cbc): its columns are skipped."))
  emit(sprintf("LP solver of the build: %s.", lp_solver))
  emit("")
  md_header(c("function", "rows x cols", "elements", "optimum", "earlier s", "earlier nodes",
            "earlier root", "earlier MB", "current s", "current nodes", "current root",
            "current MB", "proven", "lp s", "lp nodes", "lp root", "lp proven", "LP value", "cbc s",
            "cbc / current", "cbc / lp"))
  for (nm in names(paths)) {
    lp <- file.path(work, paste0(nm, ".lp"))
    new <- solve_cover("new", paths[[nm]], lp)
    withlp <- solve_cover("lp", paths[[nm]])
    old <- solve_cover("old", paths[[nm]])
    relaxed <- if (have_cbc && file.exists(lp)) solve_cbc(lp) else NULL
    cb <- if (!is.null(relaxed$secs)) relaxed
    size <- if (!is.null(new)) new else old
    done <- function(r) !is.null(r) && !r$timeout
    optimum <- if (done(new) && new$proven == 1) new$cover
               else if (done(withlp) && withlp$proven == 1) withlp$cover else if (done(old)) old$cover
               else if (!is.null(cb)) cb$objective else NA
    # cbc prints its time to the hundredth: below that there is no ratio.
    ratio <- if (!is.null(cb) && done(new) && new$proven == 1 && cb$secs >= 0.01)
      sprintf("%.1f", cb$secs / max(new$seconds, 0.001)) else "-"
    ratio_lp <- if (!is.null(cb) && done(withlp) && withlp$proven == 1 && cb$secs >= 0.01)
      sprintf("%.1f", cb$secs / max(withlp$seconds, 0.001)) else "-"
    md_row(c(nm,
             if (is.null(size)) "-" else sprintf("%d x %d", size$rows, size$cols),
             if (is.null(size)) "-" else size$elements,
             if (is.na(optimum)) "?" else optimum,
             if (!done(old)) "timeout" else fmt_s(old$seconds),
             if (!done(old)) "-" else old$nodes,
             if (!done(old)) "-" else old$root,
             if (!done(old)) "-" else fmt_mb(old$peak_bytes),
             if (!done(new)) "timeout" else fmt_s(new$seconds),
             if (!done(new)) "-" else new$nodes,
             if (!done(new)) "-" else new$root,
             if (!done(new)) "-" else fmt_mb(new$peak_bytes),
             if (!done(new)) "-" else if (new$proven == 1) "yes"
               else sprintf("no: %d, bound %d", new$cover, reported_bound(new)),
             if (!done(withlp)) "timeout" else fmt_s(withlp$seconds),
             if (!done(withlp)) "-" else withlp$nodes,
             if (!done(withlp)) "-" else withlp$root,
             if (!done(withlp)) "-" else if (withlp$proven == 1) "yes"
               else sprintf("no: %d, bound %d", withlp$cover, reported_bound(withlp)),
             if (is.null(relaxed) || is.na(relaxed$relaxation)) "-" else sprintf("%.3f", relaxed$relaxation),
             if (!have_cbc) "not installed" else if (is.null(cb)) "timeout" else fmt_s(cb$secs),
             ratio, ratio_lp))
  }
  emit("")
  emit("Times are processor seconds of the solve alone (the table's derivation is not counted);")
  emit("\"current\" is the search without the LP solver (VEL_NO_LP): the greedy start, then the search. MB: peak of the")
  emit("solve's own allocations. The current search gets the timeout as its time limit: \"no: C,")
  emit("bound L\" is the cover it returned and the lower bound it reported (the least bound of the")
  emit("nodes it left open, or the bound it proved level by level, at least its root's). cbc's time is its total processor")
  emit("time, LP reading included.  LP value: the optimum of the table's linear relaxation, as cbc")
  emit("reports it; the root bound is at most its ceiling, and the gap from it to the optimum is what a")
  emit("search must close.  All figures are of the table alone, without the essential primes.")
  emit("\"lp\": the same search with the linear relaxation of the build's LP solver (the exact modes'")
  emit("default when the build has one): nodes, root bound, and \"no: C, bound L\" as for the current one.")
  emit("")

}

# ---- targets of the exact modes ------------------------------------------------
if ("targets" %in% tables) {

  cli_run <- function(path, mode, env = character(), limit = time_limit) {
    r <- run_cli(cli, path, mode, exact_cover = TRUE, time_limit = limit,
                 extra_env = c("VEL_REPORT_PROOF=1", env))
    proofs <- grep("^# proof: ", r$lines, value = TRUE)
    list(status = r$status, secs = r$secs, mem = r$mem, solutions = length(proofs),
         first = if (length(proofs)) sub("^# proof: ", "", proofs[1]) else "-")
  }

  emit("## Targets of the exact modes (command-line program, exact covering)")
  emit("")
  md_header(c("run", "target", "seconds", "peak MB", "solutions", "first solution", "run status",
            "target met"))
  # met(r) says whether run r reached its target: "yes" or "no".
  target_row <- function(label, target, r, met) {
    md_row(c(label, target, fmt_s(r$secs), if (is.na(r$mem)) "NA" else sprintf("%.0f", r$mem),
             r$solutions, r$first, r$status, if (r$status == "ok" && met(r)) "yes" else "no"))
  }
  within <- function(limit) function(r) r$secs <= limit
  sym9 <- file.path(work, "sym9_3456.pla")
  if (!file.exists(sym9)) writeLines(gen_symmetric(9, 3:6), sym9)
  for (m in c("multi-min", "multi-full"))
    target_row(paste("sym9_3456", m), "<= 10 s", cli_run(sym9, m), within(10))
  sym10 <- file.path(work, "sym10_456.pla")
  if (!file.exists(sym10)) writeLines(gen_symmetric(10, 4:6), sym10)
  target_row("sym10_456 qm", "<= 0.5 s", cli_run(sym10, "qm"), within(0.5))
  mult5 <- file.path(work, "mult5.pla")
  if (!file.exists(mult5)) writeLines(gen_arith(5, "multiplier"), mult5)
  if (!quick) target_row("mult5 qm, VEL_TIME_LIMIT=60", "proven in 60 s",
                         cli_run(mult5, "qm", "VEL_TIME_LIMIT=60", limit = 90),
                         function(r) grepl("^minimum", r$first))
  if (!quick) {
    sym12 <- file.path(work, "sym12_45678.pla")
    target_row("sym12_45678 qm, VEL_TIME_LIMIT=30", "bounded memory (under 500 MB)",
               cli_run(sym12, "qm", "VEL_TIME_LIMIT=30", limit = 60),
               function(r) !is.na(r$mem) && r$mem < 500)
  }
  secs <- vapply(seq_len(if (quick) 5 else 20), function(seed) {
    path <- file.path(work, sprintf("rand10_s%d.pla", seed))
    writeLines(gen_random_pla(10, 1, "fd", p_on = 0.45, p_dc = 0.1, seed = seed), path)
    r <- cli_run(path, "qm")
    if (r$status == "ok") r$secs else Inf
  }, 0)
  md_row(c(sprintf("random 10-input single-output qm, %d seeds", length(secs)),
           "median <= 0.1 s, max <= 1 s", sprintf("median %.2f, max %.2f", stats::median(secs), max(secs)),
           "-", "-", "-", if (all(is.finite(secs))) "ok" else "timeout",
           if (stats::median(secs) <= 0.1 && max(secs) <= 1) "yes" else "no"))
  emit("")
  emit("Seconds are elapsed times of the whole run (reading, primes, table, covering, writing).")
  emit("")

}

# ---- small functions with and without the LP solver -----------------------------

# Inputs of a PLA file in total: binary and multiple-valued.
input_count <- function(path) {
  head <- readLines(path, n = 20)
  mv <- grep("^\\.mv ", head, value = TRUE)
  if (length(mv)) return(as.integer(strsplit(mv[1], "[[:space:]]+")[[1]][2]) - 1L)
  as.integer(sub("^\\.i ", "", grep("^\\.i ", head, value = TRUE)[1]))
}
# The shortest of three runs of mode qm with exact covering (one, when it
# takes more than 5 s).
qm_secs <- function(prog, path) {
  best <- Inf
  for (k in 1:3) {
    r <- run_cli(prog, path, "qm", exact_cover = TRUE, time_limit = time_limit)
    if (r$status != "ok") return(NA)
    best <- min(best, r$secs)
    if (r$secs > 5) break
  }
  best
}
if (!is.null(nolp_build) && "small" %in% tables) {
  nolp_cli <- file.path(normalizePath(nolp_build), "velmin")
  emit("## Small functions (at most 10 inputs), mode qm with exact covering, with and without the LP solver")
  emit("")
  md_header(c("function", "inputs", "with LP s", "LP off (VEL_NO_LP) s", "without library s",
              "with / without"))
  totals <- c(0, 0, 0)
  for (nm in names(paths)) {
    n <- input_count(paths[[nm]])
    if (is.na(n) || n > 10 || grepl("_s[0-9]+$", nm)) next
    with <- qm_secs(cli, paths[[nm]])
    off <- run_cli(cli, paths[[nm]], "qm", exact_cover = TRUE, time_limit = time_limit,
                   extra_env = "VEL_NO_LP=1")
    off <- if (off$status == "ok") off$secs else NA
    without <- qm_secs(nolp_cli, paths[[nm]])
    totals <- totals + c(with, off, without)
    md_row(c(nm, n, fmt_s(with), fmt_s(off), fmt_s(without),
             if (is.na(with) || is.na(without) || without < 0.01) "-"
             else sprintf("%.2f", with / without)))
  }
  md_row(c("total", "", fmt_s(totals[1]), fmt_s(totals[2]), fmt_s(totals[3]),
           if (any(is.na(totals))) "-" else sprintf("%.2f", totals[1] / max(totals[3], 0.01))))
  emit("")
  emit("Elapsed seconds of the whole run (shortest of three; LP off: one run), /usr/bin/time counts")
  emit("hundredths.  \"without library\": the same sources built with -DVEL_USE_CLP=OFF.")
  emit("")
}

# ---- mode velmin with a proven minimum -----------------------------------------
if ("velmin" %in% tables) {

  emit(sprintf("## Mode \"velmin\" and VEL_PROVE_MINIMUM (minimize(exact = TRUE)), VEL_TIME_LIMIT=%g", min(60, time_limit)))
  emit("")
  md_header(c("function", "velmin cubes", "velmin s", "proved cubes", "proof", "proved s", "time ratio"))
  for (nm in names(paths)) {
    limit <- min(60, time_limit)
    plain <- run_cli(cli, paths[[nm]], "velmin", time_limit = time_limit,
                     extra_env = "VEL_REPORT_PROOF=1")
    prove <- run_cli(cli, paths[[nm]], "velmin", time_limit = limit + 30,
                     extra_env = c("VEL_PROVE_MINIMUM=1", sprintf("VEL_TIME_LIMIT=%g", limit)))
    proof_of <- function(r) {
      pr <- grep("^# proof: ", r$lines, value = TRUE)
      if (length(pr)) sub("^# proof: ", "", pr[1]) else NA
    }
    cubes <- function(r) {
      if (r$status != "ok") return(r$status)
      sub("^[^,]*, ([0-9]+) cubes.*", "\\1", proof_of(r))
    }
    md_row(c(nm, cubes(plain), fmt_s(plain$secs), cubes(prove),
             if (prove$status == "ok") sub("^[^,]*, [0-9]+ cubes,? ?", "", sub("^minimum.*", "minimum", proof_of(prove))) else "-",
             fmt_s(prove$secs),
             if (plain$status == "ok" && prove$status == "ok") sprintf("%.1f", prove$secs / max(plain$secs, 0.01)) else "-"))
  }
  emit("")
  emit("Cubes as found, before multiple-valued parts are unravelled for writing. proof: \"minimum\"")
  emit("when proven, else the lower bound reached within the limit.")
  emit("")
}
