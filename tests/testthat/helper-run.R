# Run the entry on PLA lines (or a file) in a private directory and collect
# what it printed and what it wrote to "veltemp.out".
run_mode <- function(mode, lines = NULL, path = NULL, env = character()) {
  wd <- tempfile("velrun")
  dir.create(wd)
  on.exit(unlink(wd, recursive = TRUE), add = TRUE)
  if (is.null(path)) {
    path <- file.path(wd, "input.pla")
    writeLines(lines, path)
  }
  vars <- c("VEL_VERBOSE_DEBUG", "VEL_EXACT_COVER", "VEL_TIME_LIMIT", "VEL_REPORT_PROOF",
            "VEL_PROVE_MINIMUM")
  old_env <- Sys.getenv(unique(c(vars, names(env))), unset = NA)
  on.exit({
    for (nm in names(old_env)) {
      if (is.na(old_env[[nm]])) Sys.unsetenv(nm) else do.call(Sys.setenv, as.list(old_env[nm]))
    }
  }, add = TRUE)
  Sys.unsetenv(vars)
  if (length(env)) do.call(Sys.setenv, as.list(env))
  old_wd <- setwd(wd)
  on.exit(setwd(old_wd), add = TRUE)
  console <- capture.output(vel_main(mode, path))
  out <- if (file.exists("veltemp.out")) readLines("veltemp.out") else NULL
  list(console = console, out = out, solutions = if (is.null(out)) list() else pla_split_solutions(out),
       allocs = velmin:::vel_alloc_outstanding())
}

# Equivalence, primality and irredundancy of every solution of a run, with
# the truth table of the input.
# The minimizing modes lower multiple-valued inputs and outputs in their
# sparse post-pass, so their primes are checked in the binary inputs only.
# Cubes over multiple-valued inputs are written unravelled (one value per
# cube), which splits primes and can leave a piece of one cube inside
# another cube: there only equivalence is checked.
check_solutions <- function(run, input_lines, primes = TRUE, irredundant = TRUE,
                            binary_only = TRUE) {
  p_in <- pla_parse(input_lines)
  tt <- pla_truth(p_in)
  for (s in run$solutions) {
    p <- pla_parse(s)
    testthat::expect_true(cover_equivalent(cover_truth(p), tt))
    if (primes && p$nbin == length(p$sizes)) {
      testthat::expect_true(all(vapply(p$cubes, cube_is_prime, TRUE, p = p, tt = tt, binary_only = binary_only)))
    }
    if (irredundant && p$nbin == length(p$sizes)) testthat::expect_true(cover_is_irredundant(p, tt))
  }
  invisible(tt)
}

# Truth of a solution (a `pla` object) as the independent reader sees the
# text written for it.
solution_truth <- function(sol) {
  path <- tempfile(fileext = ".pla")
  on.exit(unlink(path))
  write_pla(sol, path)
  cover_truth(pla_parse(readLines(path)))
}
