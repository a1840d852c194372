#!/usr/bin/env Rscript
# Soak: many calls of the entry in one R process, mixing good inputs
# (generated functions of every type, multiple-valued inputs, the bundled
# examples) with malformed ones (truncated files, garbage bytes, bad
# keywords, inconsistent sets, limits, missing files, unknown modes) over all
# six modes and both environment variables.
#
#   Rscript tools/soak.R [N=1000] [lib]
#
# Checks after every call: no block of the compiled code is left allocated,
# no file descriptor is left open.  Checks at the end: the results (console
# text without timing figures, and "veltemp.out" or its absence) of a sample
# of combinations equal those of the same combination run once in a fresh
# R process; every other combination gives the same result each time it is
# called; the resident memory after warm-up has not grown by more than the
# margin below.  Exits with status 1 on any failure.

args <- commandArgs(TRUE)
n_calls <- if (length(args) >= 1) as.integer(args[1]) else 1000L
lib <- if (length(args) >= 2) normalizePath(args[2]) else NULL
file_arg <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
root <- normalizePath(file.path(dirname(file_arg), ".."))
suppressPackageStartupMessages(library(velmin, lib.loc = lib))
source(file.path(root, "tests", "testthat", "helper-gen.R"))

# Calls before this many are warm-up: R's own heap, the console capture and
# the C library's allocator arenas settle during the first calls.
WARMUP <- max(10L, n_calls %/% 10L)
# Allowed growth of the resident set from the end of warm-up to the last
# call.  What a call allocates outside R's heap is released before it
# returns (the allocation counter checks that); what remains is R's and the
# allocator's noise: 32 KiB from call 100 to call 1000 in the runs made so
# far, the set flat to the KiB for hundreds of calls at a time.  A leak of
# 2.3 KiB per call (a file stream's 4 KiB buffer, or a cover of a few dozen
# cubes) over the 900 calls after warm-up exceeds the margin.
RSS_MARGIN_KB <- 2048

rss_kb <- function() {
  st <- readLines("/proc/self/status")
  as.numeric(sub("^VmRSS:\\s*([0-9]+).*$", "\\1", grep("^VmRSS:", st, value = TRUE)))
}
open_fds <- function() length(list.files("/proc/self/fd"))

# Outside R's session directory, so that the inputs outlive a failing run.
work <- file.path(Sys.getenv("TMPDIR", "/tmp"), sprintf("velmin-soak-%d", Sys.getpid()))
dir.create(work, recursive = TRUE)
inputs <- file.path(work, "inputs")
dir.create(inputs)
write_input <- function(name, lines = NULL, bytes = NULL) {
  path <- file.path(inputs, name)
  if (!is.null(bytes)) writeBin(bytes, path) else writeLines(lines, path)
  path
}

# ---- the inputs ------------------------------------------------------------

set.seed(20240601)
good <- character()
for (ty in c("f", "fd", "fr", "fdr", "r", "dr")) {
  good[paste0("gen-bin-", ty)] <- write_input(paste0("gen-bin-", ty, ".pla"),
    gen_random_pla(sample(3:6, 1), sample(1:3, 1), ty, p_on = 0.4, p_dc = 0.15, seed = sample(1e6, 1)))
  good[paste0("gen-mv-", ty)] <- write_input(paste0("gen-mv-", ty, ".pla"),
    gen_random_pla(sample(2:4, 1), sample(1:2, 1), ty, p_on = 0.4, p_dc = 0.15, seed = sample(1e6, 1),
                   mv = sample(2:4, sample(1:2, 1), replace = TRUE)))
}
good["adder2"] <- write_input("adder2-gen.pla", gen_arith(2, "adder"))
good["sym5"] <- write_input("sym5.pla", gen_symmetric(5, c(2, 3)))
good["cover6"] <- write_input("cover6.pla", gen_random_cover(6, 2, 12, seed = 5))
good["bigger"] <- write_input("bigger.pla", gen_random_pla(8, 3, "fd", p_on = 0.5, p_dc = 0.1, seed = 77))
for (f in list.files(system.file("extdata", package = "velmin"), pattern = "\\.pla$", full.names = TRUE)) {
  good[paste0("ext-", sub("\\.pla$", "", basename(f)))] <- normalizePath(f)
}

bad <- character()
# Truncated copies of good files, cut inside the header, inside a cube line
# and just before the end.
for (nm in c("gen-bin-fd", "gen-mv-fdr", "ext-symbolic", "ext-mvinput", "gen-bin-fr", "adder2")) {
  raw <- readBin(good[[nm]], "raw", file.size(good[[nm]]))
  for (cut in unique(c(12L, length(raw) %/% 2L + 3L, length(raw) - 4L))) {
    key <- sprintf("trunc-%s-%d", nm, cut)
    bad[key] <- write_input(paste0(key, ".pla"), bytes = raw[seq_len(min(cut, length(raw)))])
  }
}
bad["garbage"] <- write_input("garbage.pla", bytes = as.raw(sample(0:255, 4000, TRUE)))
bad["garbage-text"] <- write_input("garbage-text.pla", bytes = charToRaw(paste(sample(c(letters, "0", "1", "-", ".", " ", "\n"), 3000, TRUE), collapse = "")))
bad["garbage-after-header"] <- write_input("garbage-after-header.pla",
  bytes = c(charToRaw(".i 4\n.o 2\n.p 3\n0101 10\n"), as.raw(sample(0:255, 500, TRUE)), charToRaw("\n.e\n")))
bad["nul-bytes"] <- write_input("nul-bytes.pla", bytes = c(charToRaw(".i 3\n.o 1\n0"), as.raw(c(0, 0)), charToRaw("1 1\n.e\n")))
bad["empty"] <- write_input("empty.pla", bytes = raw())
keyword_cases <- list(
  "bad-i" = c(".i x", ".o 1", "001 1", ".e"),
  "bad-o" = c(".i 3", ".o", "001 1", ".e"),
  "bad-mv" = c(".mv 2", ".e"),
  "mv-zero" = c(".mv 3 1 0 2", "0 1", ".e"),
  "bad-type" = c(".i 3", ".o 1", ".type xyz", "001 1", ".e"),
  "unknown-kw" = c(".i 3", ".o 1", ".frobnicate 1 2", "001 1", ".e"),
  "bad-label" = c(".i 3", ".o 1", ".label var=9 a b", "001 1", ".e"),
  "long-ilb" = c(".i 3", ".o 1", ".ilb a b c d e", "001 1", ".e"),
  "repeat-i" = c(".i 3", ".o 1", ".i 4", "001 1", ".e"),
  "bad-chars" = c(".i 3", ".o 1", "0a1 1", "01x 1", "011 1", ".e"),
  "short-cube" = c(".i 4", ".o 2", "01 1", "0110 1", ".e"),
  "no-cubes" = c(".i 3", ".o 1", ".e"),
  "cube-first" = c("001 1", ".i 3", ".o 1", ".e"),
  "bad-symbolic" = c(".i 3", ".o 1", ".symbolic s1 s9 ; a b ;", "001 1", ".e"),
  "bad-phase" = c(".i 3", ".o 2", ".phase 1x0", "001 11", ".e"),
  "too-wide" = c(".i 20000", ".o 1", paste(strrep("-", 20000), "1"), ".e"),
  "too-wide-mv" = c(".mv 3 1 40000 1", paste("0", strrep("1", 40000), "1"), ".e"),
  "fr-overlap" = c(".i 3", ".o 1", ".type fr", "001 1", "00- 0", ".e"),
  "fdr-gap" = c(".i 2", ".o 1", ".type fdr", "00 1", "01 -", "10 0", ".e"),
  "type-d" = c(".i 3", ".o 1", ".type d", "001 1", ".e"),
  "on-dc-off" = c(".i 2", ".o 2", ".type fdr", "0- 11", "1- 00", "-1 1-", ".e")
)
for (nm in names(keyword_cases)) bad[nm] <- write_input(paste0(nm, ".pla"), keyword_cases[[nm]])
bad["missing"] <- file.path(work, "no-such-file.pla")
bad["directory"] <- inputs

MODES <- c("velmin", "primes", "qm", "multi-full", "multi-min", "echo")
BAD_MODES <- c("QM", "qm ", "qm2", "", "velminx", "ech", "multi")
ENVS <- list(plain = character(), verbose = c(VEL_VERBOSE_DEBUG = "1"),
             exact = c(VEL_EXACT_COVER = ""), both = c(VEL_VERBOSE_DEBUG = "", VEL_EXACT_COVER = "1"))

combos <- rbind(
  expand.grid(file = names(good), mode = MODES, env = names(ENVS), good = TRUE, stringsAsFactors = FALSE),
  expand.grid(file = names(bad), mode = MODES, env = names(ENVS), good = FALSE, stringsAsFactors = FALSE),
  expand.grid(file = names(good)[1:6], mode = BAD_MODES, env = names(ENVS), good = FALSE, stringsAsFactors = FALSE)
)
combos$path <- ifelse(combos$file %in% names(good), good[combos$file], bad[combos$file])
combos$key <- paste(combos$file, shQuote(combos$mode), combos$env, sep = " | ")

# The sample compared with fresh processes: 50 good combinations (every
# mode and environment represented) and 15 malformed ones.
ref_idx <- c(sample(which(combos$good), 50), sample(which(!combos$good), 15))

# Console text without what depends on the clock or on earlier calls of the
# process: timing figures, and the timing report, whose totals accumulate
# over the calls of one process.
normalize <- function(console) {
  console <- console[!grepl("call\\(s\\) for", console)]
  gsub("[0-9]+\\.[0-9]+ sec", "T sec", console)
}

run_here <- function(mode, path, env) {
  old <- setwd(work)
  on.exit(setwd(old))
  Sys.unsetenv(c("VEL_VERBOSE_DEBUG", "VEL_EXACT_COVER"))
  if (length(env)) do.call(Sys.setenv, as.list(env))
  unlink("veltemp.out")
  err <- NULL
  console <- tryCatch(capture.output(vel_main(mode, path)), error = function(e) {
    err <<- conditionMessage(e)
    character()
  })
  Sys.unsetenv(c("VEL_VERBOSE_DEBUG", "VEL_EXACT_COVER"))
  out <- if (file.exists("veltemp.out")) readLines("veltemp.out", warn = FALSE) else NULL
  list(console = normalize(console), out = out, error = err)
}

# The same call in a fresh R process.
run_fresh <- function(mode, path, env) {
  d <- tempfile("velfresh")
  dir.create(d)
  on.exit(unlink(d, recursive = TRUE))
  res <- file.path(d, "res.rds")
  expr <- sprintf(paste0(
    "suppressPackageStartupMessages(library(velmin, lib.loc = %s)); setwd(%s); err <- NULL;",
    "con <- tryCatch(capture.output(vel_main(%s, %s)), error = function(e) { err <<- conditionMessage(e); character() });",
    "out <- if (file.exists('veltemp.out')) readLines('veltemp.out', warn = FALSE) else NULL;",
    "saveRDS(list(console = con, out = out, error = err), %s)"),
    if (is.null(lib)) "NULL" else deparse(lib), deparse(d), deparse(mode), deparse(path), deparse(res))
  envargs <- c("-u", "VEL_VERBOSE_DEBUG", "-u", "VEL_EXACT_COVER",
               if (length(env)) paste0(names(env), "=", env))
  status <- system2("env", c(envargs, shQuote(file.path(R.home("bin"), "Rscript")), "-e", shQuote(expr)),
                    stdout = FALSE, stderr = FALSE)
  if (!file.exists(res)) return(list(console = sprintf("<fresh process failed with status %d>", status), out = NULL, error = NULL))
  r <- readRDS(res)
  r$console <- normalize(r$console)
  r
}

# Where two texts part, for the failure message.
first_diff <- function(a, b) {
  if (is.null(a)) return("this call wrote no veltemp.out, the other did")
  if (is.null(b)) return("this call wrote veltemp.out, the other did not")
  n <- max(length(a), length(b))
  a <- c(a, rep("<end>", n - length(a)))
  b <- c(b, rep("<end>", n - length(b)))
  k <- which(a != b)[1]
  sprintf("line %d is %s, was %s", k, deparse(a[k]), deparse(b[k]))
}

digest_file <- file.path(work, "digest.txt")
digest_of <- function(r) {
  writeLines(c(r$console, "<console end>", if (is.null(r$out)) "<no file>" else r$out), digest_file)
  unname(tools::md5sum(digest_file))
}

t0 <- Sys.time()
cat(sprintf("soak: %d calls, %d combinations (%d good files, %d malformed inputs), %d compared with fresh processes\n",
            n_calls, nrow(combos), length(good), length(bad), length(ref_idx)))
fresh <- list()
for (i in ref_idx) fresh[[combos$key[i]]] <- run_fresh(combos$mode[i], combos$path[i], ENVS[[combos$env[i]]])
t_fresh <- as.numeric(Sys.time() - t0, units = "secs")
cat(sprintf("fresh-process references: %.1f s\n", t_fresh))

# Half the calls go to the sampled combinations, so that each is met several
# times at different points of the soak; the rest to any combination.
picks <- ifelse(runif(n_calls) < 0.5, sample(ref_idx, n_calls, TRUE), sample(nrow(combos), n_calls, TRUE))

failures <- character()
fail <- function(i, msg) failures <<- c(failures, sprintf("call %d (%s): %s", i, combos$key[picks[i]], msg))
seen <- list()
rss <- numeric(n_calls)
invisible(gc())
rss0 <- rss_kb()
fds0 <- open_fds()
n_fresh <- n_repeat <- 0L
outcome <- character(n_calls)
classify <- function(r) {
  con <- r$console
  if (!is.null(r$error)) "R error"
  else if (any(grepl("^Unknown option", con))) "unknown mode"
  else if (any(grepl("^Unable to open", con))) "unable to open"
  else if (any(grepl("^Unable to process", con))) "no ON-set"
  else if (any(grepl("finished with errors", con))) "fatal error"
  else if (any(grepl("unspecified|belong to both", con))) "inconsistent"
  else if (!is.null(r$out)) "written"
  else "no output"
}
t1 <- Sys.time()
for (i in seq_len(n_calls)) {
  cb <- combos[picks[i], ]
  r <- run_here(cb$mode, cb$path, ENVS[[cb$env]])
  a <- velmin:::vel_alloc_outstanding()
  if (a != 0) fail(i, sprintf("%d blocks outstanding", a))
  if (open_fds() != fds0) fail(i, sprintf("%d file descriptors open, %d before the soak", open_fds(), fds0))
  if (!is.null(r$error) && cb$mode %in% MODES) fail(i, paste("R error:", r$error))
  if (cb$good && any(grepl("velmin: |finished with errors|did not verify", r$console))) {
    fail(i, paste("error on a good input:", paste(grep("velmin: |finished|verify", r$console, value = TRUE), collapse = " | ")))
  }
  if (!is.null(fresh[[cb$key]])) {
    n_fresh <- n_fresh + 1L
    ref <- fresh[[cb$key]]
    if (!identical(r$out, ref$out)) fail(i, paste("veltemp.out differs from a fresh process:", first_diff(r$out, ref$out)))
    if (!identical(r$console, ref$console)) fail(i, paste("console differs from a fresh process:", first_diff(r$console, ref$console)))
  } else {
    # Other combinations keep only a digest of their first result, so that
    # what the soak itself keeps stays small beside the margin.
    h <- digest_of(r)
    if (!is.null(seen[[cb$key]])) {
      n_repeat <- n_repeat + 1L
      if (!identical(h, seen[[cb$key]])) fail(i, "result differs from its earlier call in this process")
    } else {
      seen[[cb$key]] <- h
    }
  }
  outcome[i] <- classify(r)
  invisible(gc())
  rss[i] <- rss_kb()
}
t_soak <- as.numeric(Sys.time() - t1, units = "secs")

warm <- rss[WARMUP]
last <- rss[n_calls]
cat(sprintf("calls: %d (%d good, %d malformed or unknown mode), %d compared with a fresh process, %d with an earlier call\n",
            n_calls, sum(combos$good[picks]), sum(!combos$good[picks]), n_fresh, n_repeat))
cat(sprintf("RSS: before %.0f KiB, after warm-up (call %d) %.0f KiB, last %.0f KiB, peak %.0f KiB (call %d); growth after warm-up %+.0f KiB (margin %d KiB)\n",
            rss0, WARMUP, warm, last, max(rss), which.max(rss), last - warm, RSS_MARGIN_KB))
oc <- table(outcome)
cat("outcomes:", paste(sprintf("%s %d", names(oc), oc), collapse = ", "), "\n")
q <- quantile(rss[WARMUP:n_calls], c(0, 0.5, 1))
cat(sprintf("RSS after warm-up: min %.0f, median %.0f, max %.0f KiB\n", q[1], q[2], q[3]))
if (last - warm > RSS_MARGIN_KB) failures <- c(failures, sprintf("RSS grew by %.0f KiB after warm-up", last - warm))
cat(sprintf("time: %.1f s for the calls, %.1f s for the fresh processes\n", t_soak, t_fresh))
if (length(failures)) {
  cat(sprintf("FAILURES: %d\n", length(failures)))
  cat(head(unique(failures), 50), sep = "\n")
  # Keep the failing inputs' paths findable.
  cat("inputs kept in", inputs, "\n")
  quit(status = 1)
}
unlink(work, recursive = TRUE)
cat("failures: 0\n")
