# The benchmark of mode "all-min": every minimum cover of 20 random
# single-output functions of 10 inputs (10% don't-cares) and the first
# 1000 of the 9-input symmetric function true for 3 to 6 ones, against
# their targets; and, in the same run, the CRAN package QCA's minimize()
# on the random functions: its number of solutions, whether they are the
# same covers, and the time ratio.  Prints Markdown tables (see
# bench/README.md).
#
#   Rscript bench/allmin.R [--cli PATH] [--quick] [--qca-timeout SECS]
#                          [--no-qca] [--tables random,small,symmetric]
#                          [--out FILE]
#
# QCA is installed from CRAN into a library of the benchmark's own
# (build/bench-rlib) when it is missing there; nothing else uses it.

args <- commandArgs(trailingOnly = TRUE)
opt <- function(name, default = NULL) {
  k <- match(name, args)
  if (is.na(k)) default else args[k + 1]
}
flag <- function(name) name %in% args

script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
bench_dir <- normalizePath(dirname(script))
root <- normalizePath(file.path(bench_dir, ".."))
source(file.path(root, "tests/testthat/helper-pla.R"))
source(file.path(root, "tests/testthat/helper-gen.R"))
source(file.path(bench_dir, "runner.R"))

cli <- normalizePath(opt("--cli", file.path(root, "build/velmin")), mustWork = FALSE)
if (!file.exists(cli)) stop("program not found: ", cli, " (bench/allmin builds it)")
quick <- flag("--quick")
qca_timeout <- as.numeric(opt("--qca-timeout", "60"))
out_file <- opt("--out")
tables <- strsplit(opt("--tables", "random,small,symmetric"), ",")[[1]]
seeds <- seq_len(if (quick) 5 else 20)

emit <- function(...) {
  txt <- paste0(...)
  cat(txt, "\n", sep = "")
  if (!is.null(out_file)) cat(txt, "\n", sep = "", file = out_file, append = TRUE)
}
md_row <- function(cells) emit("| ", paste(cells, collapse = " | "), " |")
md_head <- function(cells) {
  md_row(cells)
  md_row(rep("---", length(cells)))
}

# ---- QCA, in a library of the benchmark's own ---------------------------------

qca_lib <- file.path(root, "build", "bench-rlib")
have_qca <- FALSE
if (!flag("--no-qca")) {
  dir.create(qca_lib, recursive = TRUE, showWarnings = FALSE)
  if (!requireNamespace("QCA", lib.loc = qca_lib, quietly = TRUE)) {
    message("installing QCA from CRAN into ", qca_lib)
    try(utils::install.packages("QCA", lib = qca_lib, quiet = TRUE))
  }
  have_qca <- requireNamespace("QCA", lib.loc = qca_lib, quietly = TRUE)
}

# QCA's minimize() on the function of a PLA file, in its own R process
# with a timeout: every solution of the fewest prime implicants
# (all.sol = FALSE, its default, lists them all; row.dom = FALSE keeps
# every prime).  The cases are the ON and OFF points, the don't cares are
# left out as remainders and included (include = "?").  Returns the
# seconds of minimize() alone and the solutions as covers (sorted cube
# strings), or `failed` ("timeout" or "error").
run_qca <- function(path, n) {
  wd <- tempfile("qca")
  dir.create(wd)
  on.exit(unlink(wd, recursive = TRUE))
  res <- file.path(wd, "result.rds")
  code <- sprintf('
    .libPaths(c("%s", .libPaths()))
    suppressMessages(library(QCA))
    source("%s")
    p <- pla_parse(readLines("%s"))
    tt <- pla_truth(p)
    m <- seq_len(nrow(tt$on)) - 1
    X <- sapply(seq_len(%d), function(v) (m %%/%% 2^(v - 1)) %%%% 2)
    colnames(X) <- paste0("X", seq_len(%d))
    keep <- !tt$dc[, 1]
    d <- data.frame(X[keep, , drop = FALSE], OUT = as.integer(tt$on[keep, 1]))
    t0 <- proc.time()[["elapsed"]]
    ttq <- truthTable(d, outcome = "OUT", conditions = colnames(X), incl.cut = 1)
    s <- minimize(ttq, include = "?", all.sol = FALSE, row.dom = FALSE)
    secs <- proc.time()[["elapsed"]] - t0
    saveRDS(list(secs = secs, solutions = s$solution), "%s")',
    qca_lib, file.path(root, "tests/testthat/helper-pla.R"), path, n, n, res)
  script_file <- file.path(wd, "run.R")
  writeLines(code, script_file)
  status <- suppressWarnings(system2("timeout", c(qca_timeout, "Rscript", shQuote(script_file)),
                                     stdout = FALSE, stderr = FALSE))
  if (status != 0 || !file.exists(res)) return(list(failed = if (status == 124) "timeout" else "error"))
  r <- readRDS(res)
  r$covers <- vapply(r$solutions, function(terms) qca_cover(terms, n), "")
  r
}

# A QCA solution ("X1*~X3", ... ) as a cover key: its cubes as strings of
# 0, 1 and - over X1..Xn, sorted.
qca_cover <- function(terms, n) {
  cubes <- vapply(terms, function(t) {
    cube <- rep("-", n)
    for (lit in strsplit(t, "*", fixed = TRUE)[[1]]) {
      neg <- startsWith(lit, "~")
      v <- as.integer(sub("^~?X", "", lit))
      cube[v] <- if (neg) "0" else "1"
    }
    paste(cube, collapse = "")
  }, "")
  paste(sort(cubes), collapse = " ")
}

# The covers of a veltemp.out of a single-output function, as QCA's keys.
velmin_covers <- function(lines) {
  vapply(pla_split_solutions(lines), function(s) {
    p <- pla_parse(s)
    cubes <- vapply(p$cubes, function(cb) {
      paste(vapply(cb$inp, function(v) if (length(v) == 2) "-" else as.character(v - 1), ""),
            collapse = "")
    }, "")
    paste(sort(cubes), collapse = " ")
  }, "")
}

# One run of mode all-min: seconds, the "# solutions:" line, the covers,
# the cubes of the first, and whether every solution is equivalent to the
# function (checked by the independent evaluator).
run_all_min <- function(path, cap = NULL, limit = 120) {
  env <- if (!is.null(cap)) sprintf("VEL_MAX_SOLUTIONS=%d", cap)
  r <- run_cli(cli, path, "all-min", time_limit = limit, extra_env = env)
  if (r$status != "ok") return(list(status = r$status, secs = r$secs))
  tt <- pla_truth(pla_parse(readLines(path)))
  sols <- pla_split_solutions(r$lines)
  ok <- all(vapply(sols, function(s) cover_equivalent(cover_truth(pla_parse(s)), tt), TRUE))
  line <- sub("^# solutions: ", "", grep("^# solutions: ", r$lines, value = TRUE))
  list(status = if (ok) "ok" else "WRONG", secs = r$secs, line = line,
       count = length(sols), cubes = length(pla_parse(sols[[1]])$cubes),
       complete = startsWith(line, "all "), lines = r$lines)
}

work <- tempfile("allmin")
dir.create(work)
on.exit(unlink(work, recursive = TRUE))

emit("## Mode \"all-min\": every minimum cover")
emit("")
emit(sprintf("Machine: %s, %d processors; %s.%s", Sys.info()[["nodename"]],
             parallel::detectCores(), format(Sys.time(), "%Y-%m-%d %H:%M"),
             if (have_qca) sprintf(" QCA %s from CRAN, %g s timeout.",
                                   as.character(utils::packageVersion("QCA", lib.loc = qca_lib)),
                                   qca_timeout)
             else " QCA is not installed: its columns are skipped."))
emit("")

# ---- random functions ---------------------------------------------------------

# One row per seed: mode all-min on the random single-output function of n
# inputs, 10% don't-cares, and QCA on the same function.  Returns velmin's
# seconds and the time ratios where QCA finished.
random_table <- function(n, seeds, target) {
  md_head(c("seed", "cubes", "covers", "list", "seconds", if (!is.null(target)) "target met",
            "QCA solutions", "QCA s", "velmin s (same cap)", "same covers", "QCA / velmin"))
  secs <- numeric()
  ratios <- numeric()
  for (seed in seeds) {
    path <- file.path(work, sprintf("rand%d_s%d.pla", n, seed))
    writeLines(gen_random_pla(n, 1, "fd", p_on = 0.45, p_dc = 0.1, seed = seed), path)
    r <- run_all_min(path)
    if (r$status != "ok") {
      md_row(c(seed, "-", "-", r$status, sprintf("%.2f", r$secs), if (!is.null(target)) "no",
               rep("-", 5)))
      secs <- c(secs, Inf)
      next
    }
    secs <- c(secs, r$secs)
    q <- if (have_qca) run_qca(path, n)
    cmp <- c("-", "-", "-", "-", "-")
    if (!is.null(q$failed)) cmp <- c(q$failed, "-", "-", "-", "-")
    if (!is.null(q$covers)) {
      # velmin again with a cap above QCA's count, so that both lists are whole
      full <- if (r$complete) r else run_all_min(path, cap = length(q$covers) + 1L)
      same <- full$status == "ok" && full$complete && full$count == length(q$covers) &&
        setequal(velmin_covers(full$lines), q$covers)
      # /usr/bin/time counts hundredths: below that, the ratio is a bound
      below <- full$secs < 0.01
      ratio <- q$secs / max(full$secs, 0.01)
      ratios <- c(ratios, ratio)
      cmp <- c(length(q$covers), sprintf("%.2f", q$secs),
               if (below) "< 0.01" else sprintf("%.2f", full$secs),
               if (same) "yes" else "NO", sprintf("%s%.0f", if (below) "> " else "", ratio))
    }
    md_row(c(seed, r$cubes, r$count, if (r$complete) "complete" else "cap reached",
             if (r$secs < 0.01) "< 0.01" else sprintf("%.2f", r$secs),
             if (!is.null(target)) (if (r$secs <= target) "yes" else "no"), cmp))
  }
  emit("")
  emit(sprintf("velmin: median %.2f s, max %.2f s over %d functions.%s", stats::median(secs),
               max(secs), length(secs),
               if (length(ratios)) sprintf(" QCA / velmin on the %d functions QCA finished: median %.0f, min %.0f (velmin's time taken as at least 0.01 s).",
                                            length(ratios), stats::median(ratios), min(ratios))
               else if (have_qca) " QCA finished none of them." else ""))
  emit("")
}

if ("random" %in% tables) {
  emit("### Random single-output functions of 10 inputs, 10% don't-cares (target: complete list or the cap of 1000 in at most 1 s)")
  emit("")
  random_table(10, seeds, target = 1)
}
if ("small" %in% tables) {
  emit("### QCA side by side where it finishes: random single-output functions of 5 and 6 inputs, 10% don't-cares")
  emit("")
  for (n in c(5, 6)) {
    emit(sprintf("%d inputs:", n))
    emit("")
    random_table(n, seq_len(if (quick) 3 else 10), target = NULL)
  }
}
emit("Seconds of velmin are elapsed times of the whole program run (reading, primes, covering, listing,")
emit("verifying and writing every cover); QCA's are those of truthTable() and minimize() alone, in a")
emit("running R session. \"velmin s (same cap)\" is velmin run again with the cap above QCA's count")
emit("when its default cap of 1000 cut the list, so that the two complete lists are compared; \"same")
emit("covers\" compares them as sets of covers, each a set of cubes. QCA \"error\": its minimize() stopped")
emit("with an error (on these functions, failing to allocate memory for its table of prime")
emit("implicant combinations), \"timeout\": it did not finish in the time allowed.")
emit("")

# ---- the symmetric function ---------------------------------------------------------

if ("symmetric" %in% tables) {
  emit("### The 9-input symmetric function true for 3 to 6 ones (target: the first 1000 minimum covers, 84 cubes each, in at most 5 s)")
  emit("")
  md_head(c("function", "cubes", "covers", "line", "seconds", "check", "target met"))
  sym9 <- file.path(work, "sym9_3456.pla")
  writeLines(gen_symmetric(9, 3:6), sym9)
  r <- run_all_min(sym9)
  md_row(c("sym9_3456", if (is.null(r$cubes)) "-" else r$cubes,
           if (is.null(r$count)) "-" else r$count,
           if (is.null(r$line)) "-" else paste0("`", r$line, "`"), sprintf("%.2f", r$secs), r$status,
           if (r$status == "ok" && r$secs <= 5 && r$count == 1000 && r$cubes == 84) "yes" else "no"))
  emit("")
}

