# Benchmark harness: generates functions of growing size, runs them through
# the command-line program and prints one table row per function and mode:
# inputs, outputs, input cubes, result cubes, literals, seconds, peak memory.
#
#   Rscript bench/bench.R [--cli PATH] [--modes echo,velmin,...] [--quick]
#                         [--exact] [--filter REGEX]
#
# The generators and the PLA reader are the ones the tests use
# (tests/testthat/helper-gen.R, helper-pla.R), so every row is also checked:
# "ok" means the written result is equivalent to the input modulo its
# don't-cares (checked only where the truth table is small enough).

args <- commandArgs(trailingOnly = TRUE)
opt <- function(name, default = NULL) {
  k <- match(name, args)
  if (is.na(k)) default else args[k + 1]
}
flag <- function(name) name %in% args

root <- normalizePath(file.path(dirname(sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))), ".."))
source(file.path(root, "tests/testthat/helper-pla.R"))
source(file.path(root, "tests/testthat/helper-gen.R"))

cli <- opt("--cli", file.path(root, "build/velmin"))
if (!file.exists(cli)) stop("command-line program not found: ", cli, " (run bench/run, which builds it)")
modes <- strsplit(opt("--modes", "echo"), ",")[[1]]
quick <- flag("--quick")
exact_cover <- flag("--exact")
filter <- opt("--filter", "")
time_limit <- as.numeric(opt("--timeout", "120"))

have_time <- file.exists("/usr/bin/time")

# The functions: name -> lines.  Sizes grow from a few inputs to 24.
suite <- function() {
  fns <- list()
  add <- function(name, gen) if (grepl(filter, name)) fns[[name]] <<- gen
  cover_sizes <- if (quick) list(c(8, 100), c(12, 300)) else
    list(c(5, 20), c(8, 100), c(10, 200), c(12, 500), c(14, 1000), c(16, 2000),
         c(20, 3000), c(24, 5000))
  for (cs in cover_sizes) {
    n <- cs[1]; k <- cs[2]
    add(sprintf("rand_cover_i%d_c%d", n, k), local({ n <- n; k <- k
      function() gen_random_cover(n, 4, k, p_lit = min(0.9, 6 / n + 0.3), seed = n) }))
  }
  for (n in if (quick) c(6, 8) else c(6, 8, 10, 12)) {
    add(sprintf("rand_truth_i%d_o3", n), local({ n <- n
      function() gen_random_pla(n, 3, "fd", p_on = 0.45, p_dc = 0.1, seed = n) }))
  }
  add("sym9_3456", function() gen_symmetric(9, 3:6))
  if (!quick) add("sym16_8", function() gen_symmetric(16, 8))
  for (k in if (quick) 2:3 else 2:4) {
    add(sprintf("adder%d", k), local({ k <- k; function() gen_arith(k, "adder") }))
    add(sprintf("mult%d", k), local({ k <- k; function() gen_arith(k, "multiplier") }))
  }
  add("mv_i6_3x4", function() gen_random_pla(6, 2, "fd", seed = 7, mv = c(3, 4)))
  fns
}

run_one <- function(path, mode) {
  wd <- tempfile("run")
  dir.create(wd)
  on.exit(unlink(wd, recursive = TRUE))
  tf <- file.path(wd, "time.txt")
  env <- if (exact_cover) "VEL_EXACT_COVER=1" else character()
  cmd <- if (have_time) "/usr/bin/time" else cli
  cargs <- if (have_time) c("-f", "%e %M", "-o", tf, cli, mode, path) else c(mode, path)
  t0 <- proc.time()[["elapsed"]]
  old <- setwd(wd)
  out <- suppressWarnings(system2(cmd, cargs, stdout = TRUE, stderr = TRUE, env = env,
                                  timeout = time_limit))
  setwd(old)
  secs <- proc.time()[["elapsed"]] - t0
  mem <- NA
  if (have_time && file.exists(tf)) {
    tl <- strsplit(tail(readLines(tf), 1), " ")[[1]]
    secs <- as.numeric(tl[1])
    mem <- as.numeric(tl[2]) / 1024
  }
  res <- file.path(wd, "veltemp.out")
  lines <- if (file.exists(res)) readLines(res) else character()
  list(secs = secs, mem = mem, lines = lines, console = out)
}

literals <- function(p) {
  sum(vapply(p$cubes, function(cb) {
    sum(vapply(seq_along(p$sizes), function(v) if (length(cb$inp[[v]]) < p$sizes[v]) 1 else 0, 0)) +
      sum(cb$f)
  }, 0))
}

fns <- suite()
dir <- tempfile("bench")
dir.create(dir)
rows <- list()
cat(sprintf("%-22s %-10s %4s %4s %6s %6s %7s %8s %8s %s\n", "function", "mode", "in", "out",
            "cubes", "result", "lits", "seconds", "peakMB", "check"))
for (name in names(fns)) {
  lines <- fns[[name]]()
  path <- file.path(dir, paste0(name, ".pla"))
  writeLines(lines, path)
  p_in <- pla_parse(lines)
  for (mode in modes) {
    r <- run_one(path, mode)
    sols <- pla_split_solutions(r$lines)
    res_cubes <- NA
    lits <- NA
    check <- if (length(sols)) "" else "no output"
    if (length(sols)) {
      p_out <- pla_parse(sols[[1]])
      res_cubes <- length(p_out$cubes)
      lits <- literals(p_out)
      if (mode != "primes" && prod(p_in$sizes) <= 2^16) {
        tt <- pla_truth(p_in)
        if (mode == "echo") {
          tt2 <- pla_truth(p_out)
          ok <- all(tt2$on == tt$on) && all(tt2$dc == tt$dc) && all(tt2$off == tt$off)
        } else {
          ok <- all(vapply(sols, function(s) cover_equivalent(cover_truth(pla_parse(s)), tt), TRUE))
        }
        check <- if (ok) "ok" else "WRONG"
      }
      if (length(sols) > 1) check <- paste0(check, sprintf(" (%d solutions)", length(sols)))
    }
    cat(sprintf("%-22s %-10s %4d %4d %6d %6s %7s %8.2f %8s %s\n", name, mode,
                length(p_in$sizes), p_in$nout, length(p_in$cubes), format(res_cubes), format(lits),
                r$secs, if (is.na(r$mem)) "NA" else sprintf("%.1f", r$mem), check))
  }
}
