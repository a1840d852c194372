#!/usr/bin/env Rscript
# Verification at scale: N random functions of every kind (single and
# multiple outputs, don't-cares, every type, multiple-valued inputs) through
# every mode, each result checked with the independent PLA evaluator of the
# test suite (tests/testthat/helper-*.R).
#
#   Rscript tools/verify-scale.R N [seed=1] [jobs=1] [outdir]
#
# Function i is `scale_case(seed * 100003 + i)` (helper-scale.R), so a run
# gives the same functions whatever the number of jobs, and the seed printed
# with a failure rebuilds its input; jobs > 1 splits the functions over that
# many worker processes.  The variants with exact covering run on functions
# of at most SCALE_EXACT_POINTS points only.  Prints runs and failures per
# mode and kind, writes every failing input (with its mode and failures) to
# outdir (default: $TMPDIR/velmin-verify-scale), and shrinks up to three
# failures of each mode and failure category to small fixtures in
# outdir/shrunk.  Exits with status 1 when anything failed.  The package is
# loaded from R_LIBS (or the library named by VELMIN_LIB).

file_arg <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
root <- normalizePath(file.path(dirname(file_arg), ".."))
lib <- Sys.getenv("VELMIN_LIB")
suppressPackageStartupMessages(library(velmin, lib.loc = if (nzchar(lib)) lib else NULL))
for (f in c("helper-pla.R", "helper-gen.R", "helper-run.R", "helper-scale.R")) {
  source(file.path(root, "tests", "testthat", f))
}

case_seed <- function(base, i) as.integer((base * 100003 + i) %% .Machine$integer.max)

# Every tenth function also runs one variant with tracing on (the variant
# rotates), to check that tracing does not change what is written.
trace_variant <- function(i) {
  if (i %% 10 != 0) return(NULL)
  names(SCALE_VARIANTS)[(i %/% 10) %% length(SCALE_VARIANTS) + 1]
}

run_worker <- function(n, base, jobs, k, out) {
  rows <- list()
  progress <- paste0(out, ".at")
  for (i in seq_len(n)) {
    if ((i - 1) %% jobs != k - 1) next
    seed <- case_seed(base, i)
    writeLines(as.character(seed), progress)
    cs <- scale_case(seed)
    r <- tryCatch(scale_run_case(cs, trace = trace_variant(i)), error = function(e) {
      data.frame(variant = "harness", kind = cs$kind, seed = seed,
                 fails = paste0("harness: ", conditionMessage(e)), stringsAsFactors = FALSE)
    })
    rows[[length(rows) + 1]] <- r
    # Results so far, so that a worker that dies or is stopped still counts.
    if (length(rows) %% 200 == 0) saveRDS(do.call(rbind, rows), paste0(out, ".part"))
  }
  saveRDS(do.call(rbind, rows), out)
  unlink(paste0(out, ".part"))
  unlink(progress)
}

args <- commandArgs(TRUE)
if (length(args) && args[1] == "--worker") {
  run_worker(as.integer(args[2]), as.numeric(args[3]), as.integer(args[4]), as.integer(args[5]), args[6])
  quit(status = 0)
}

if (!length(args)) stop("usage: Rscript tools/verify-scale.R N [seed] [jobs] [outdir]")
n <- as.integer(args[1])
base <- if (length(args) >= 2) as.numeric(args[2]) else 1
jobs <- if (length(args) >= 3) as.integer(args[3]) else 1L
outdir <- if (length(args) >= 4) args[4] else file.path(Sys.getenv("TMPDIR", "/tmp"), "velmin-verify-scale")
dir.create(outdir, recursive = TRUE, showWarnings = FALSE)
t0 <- Sys.time()
cat(sprintf("velmin verification at scale: %d functions, seed %g, %d job(s), failures to %s\n",
            n, base, jobs, outdir))

# ---- run the workers -------------------------------------------------------

res_files <- file.path(outdir, sprintf("worker-%d.rds", seq_len(jobs)))
unlink(res_files)
if (jobs == 1) {
  run_worker(n, base, 1L, 1L, res_files[1])
} else {
  # Each worker runs in a shell that records its exit status when it ends,
  # whether it finished or died.
  status_files <- paste0(res_files, ".status")
  unlink(status_files)
  for (k in seq_len(jobs)) {
    system(sprintf("(%s %s --worker %d %s %d %d %s >%s 2>&1; echo $? >%s)",
                   shQuote(file.path(R.home("bin"), "Rscript")), shQuote(file_arg), n, format(base), jobs, k,
                   shQuote(res_files[k]), shQuote(file.path(outdir, sprintf("worker-%d.log", k))),
                   shQuote(status_files[k])), wait = FALSE)
  }
  while (!all(file.exists(status_files))) Sys.sleep(2)
  Sys.sleep(0.5)
}

all <- list()
crashed <- character()
for (k in seq_along(res_files)) {
  if (file.exists(res_files[k])) {
    all[[length(all) + 1]] <- readRDS(res_files[k])
  } else {
    at <- paste0(res_files[k], ".at")
    crashed <- c(crashed, sprintf("worker %d died at the function of seed %s (its log: %s)", k,
                                  if (file.exists(at)) readLines(at) else "?",
                                  file.path(outdir, sprintf("worker-%d.log", k))))
    part <- paste0(res_files[k], ".part")
    if (file.exists(part)) all[[length(all) + 1]] <- readRDS(part)
  }
}
res <- do.call(rbind, all)
res$failed <- nzchar(res$fails)

# ---- counts ----------------------------------------------------------------

cell <- function(runs, fails) sprintf("%d/%d", runs, fails)
table_by <- function(col) {
  vs <- unique(res$variant)
  ks <- sort(unique(col))
  m <- matrix("", length(vs), length(ks), dimnames = list(vs, ks))
  for (v in vs) for (kk in ks) {
    sel <- res$variant == v & col == kk
    m[v, kk] <- cell(sum(sel), sum(res$failed[sel]))
  }
  m
}
shape <- sub("^(single|multi)-(bin|mv)-.*$", "\\1-\\2", res$kind)
type <- sub("\\+dc$", "", sub("^[a-z]+-[a-z]+-", "", res$kind))
dc <- ifelse(grepl("\\+dc$", res$kind), "with dc", "no dc")
cat("\nruns/failures per mode and kind of function (shape):\n")
print(noquote(cbind(table_by(shape), total = cell(tapply(res$failed, res$variant, length)[unique(res$variant)],
                                                    tapply(res$failed, res$variant, sum)[unique(res$variant)]))))
cat("\nruns/failures per mode and type:\n")
print(noquote(table_by(type)))
cat("\nruns/failures per mode, with and without don't-care points drawn:\n")
print(noquote(table_by(dc)))
cat(sprintf("\nfunctions: %d, checks: %d, failed checks: %d\n", length(unique(res$seed)), nrow(res), sum(res$failed)))
if (length(crashed)) cat("CRASHED:", crashed, sep = "\n  ")

# ---- failing inputs and their shrunk fixtures -----------------------------

fails <- res[res$failed, ]
if (nrow(fails)) {
  cat("\nfailures:\n")
  fails$category <- vapply(fails$fails, scale_category, "")
  for (j in seq_len(nrow(fails))) {
    f <- fails[j, ]
    d <- file.path(outdir, "inputs", gsub("[:+]", "_", f$variant))
    dir.create(d, recursive = TRUE, showWarnings = FALSE)
    stem <- file.path(d, sprintf("%s-s%d", f$kind, f$seed))
    writeLines(scale_case(f$seed)$lines, paste0(stem, ".pla"))
    writeLines(c(paste("mode:", f$variant), paste("failures:", f$fails)), paste0(stem, ".txt"))
    cat(sprintf("  %-18s %-20s seed %-10d %s\n", f$variant, f$kind, f$seed, f$fails))
  }
  sd <- file.path(outdir, "shrunk")
  dir.create(sd, showWarnings = FALSE)
  cat("\nshrunk fixtures:\n")
  groups <- split(seq_len(nrow(fails)), paste(fails$variant, fails$category))
  for (g in groups) {
    cand <- fails[g, ]
    cand$size <- vapply(cand$seed, function(s) length(scale_case(s)$lines), 0L)
    cand <- head(cand[order(cand$size), ], 3)
    for (j in seq_len(nrow(cand))) {
      f <- cand[j, ]
      if (f$variant == "harness") next
      lines <- scale_shrink(scale_case(f$seed)$lines, f$category, scale_failure_fn(f$variant))
      now <- scale_failure_fn(f$variant)(lines)
      stem <- file.path(sd, sprintf("%s-%s-s%d", gsub("[:+]", "_", f$variant), f$category, f$seed))
      writeLines(lines, paste0(stem, ".pla"))
      writeLines(c(paste("mode:", f$variant), paste("failures:", now)), paste0(stem, ".txt"))
      cat(sprintf("  %s.pla (%d lines): %s\n", stem, length(lines), paste(now, collapse = " ; ")))
    }
  }
}
cat(sprintf("\ntime: %.1f s\n", as.numeric(Sys.time() - t0, units = "secs")))
quit(status = if (any(res$failed) || length(crashed)) 1 else 0)
