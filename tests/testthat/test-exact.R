# The exact modes and "primes": every solution equivalent and made of primes,
# the solutions of a run distinct, and with exact covering the first one has
# the minimum number of cubes.

test_that("primes gives all primes of ON u DC in three groups", {
  for (seed in 1:8) {
    n <- 3 + seed %% 4
    nout <- 1 + seed %% 2
    lines <- gen_random_pla(n, nout, "fd", p_on = 0.45, p_dc = 0.15, seed = 200 + seed)
    run <- run_mode("primes", lines)
    expect_length(run$solutions, 3)
    expect_equal(sum(grepl("^\\.solution [012]$", run$out)), 3)
    tt <- pla_truth(pla_parse(lines))
    groups <- lapply(run$solutions, pla_parse)
    got <- unlist(lapply(groups, function(p) vapply(p$cubes, function(cb) {
      paste(c(vapply(cb$inp, function(v) if (length(v) == 2) "-" else as.character(v - 1), ""),
              as.integer(cb$f)), collapse = "")
    }, "")))
    ref <- vapply(all_primes_binary(tt, n), function(pr) {
      paste(c(c("0", "1", "-")[pr$code + 1], as.integer(seq_len(nout) %in% pr$outs)), collapse = "")
    }, "")
    expect_setequal(got, ref)
    expect_equal(length(got), length(ref))
    # A relatively essential prime covers some ON point that no other prime
    # covers; no partially or totally redundant prime does.
    care <- tt$on & !tt$dc
    all_cov <- matrix(0L, nrow(care), ncol(care))
    cov_of <- function(p, cb) {
      m <- matrix(FALSE, nrow(care), ncol(care))
      m[cube_minterms(cb$inp, p$sizes) + 1, cb$f] <- TRUE
      m
    }
    covs <- lapply(groups, function(p) lapply(p$cubes, function(cb) cov_of(p, cb)))
    for (g in covs) for (cv in g) all_cov <- all_cov + cv
    for (gi in 1:3) for (cv in covs[[gi]]) {
      expect_equal(any(cv & care & all_cov == 1), gi == 1)
    }
    expect_equal(run$allocs, 0L)
  }
})

test_that("exact modes give minimum, prime, distinct solutions", {
  for (seed in 1:10) {
    n <- 3 + seed %% 3
    lines <- gen_random_pla(n, 1 + seed %% 2, "fd", p_on = 0.45, p_dc = 0.1, seed = 300 + seed)
    best <- min_cover_size(pla_truth(pla_parse(lines)), n)
    for (mode in c("qm", "multi-min", "multi-full")) {
      run <- run_mode(mode, lines, env = c(VEL_EXACT_COVER = ""))
      info <- paste(mode, seed)
      expect_false(any(grepl("did not verify", run$console)), info = info)
      if (mode == "qm") expect_length(run$solutions, 1) else expect_lte(length(run$solutions), 50)
      check_solutions(run, lines, irredundant = FALSE)
      expect_equal(length(pla_parse(run$solutions[[1]])$cubes), best, info = info)
      keys <- vapply(run$solutions, function(s) paste(sort(s[!grepl("^[.#]", s)]), collapse = "|"), "")
      expect_equal(anyDuplicated(keys), 0L, info = info)
      expect_equal(run$allocs, 0L)
    }
  }
})

test_that("without exact covering the exact modes still give valid covers", {
  lines <- gen_arith(2, "adder")
  for (mode in c("qm", "multi-min")) {
    run <- run_mode(mode, lines)
    expect_gte(length(run$solutions), 1)
    check_solutions(run, lines, irredundant = FALSE)
  }
})
