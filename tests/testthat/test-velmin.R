# The heuristic mode on a table of generated functions: every result is
# equivalent to its input modulo the don't-cares, made of primes, and
# irredundant; on small functions it is close to the brute-force minimum.

velmin_cases <- function() {
  list(
    rand_i5_o1 = gen_random_pla(5, 1, "fd", p_on = 0.45, p_dc = 0.1, seed = 11),
    rand_i6_o3 = gen_random_pla(6, 3, "fd", p_on = 0.4, p_dc = 0.15, seed = 12),
    rand_i7_o2_f = gen_random_pla(7, 2, "f", p_on = 0.5, p_dc = 0, seed = 13),
    rand_fr = gen_random_pla(5, 2, "fr", p_on = 0.4, p_dc = 0.2, seed = 14),
    rand_fdr = gen_random_pla(5, 2, "fdr", p_on = 0.4, p_dc = 0.2, seed = 15),
    cover_i10 = gen_random_cover(10, 3, 60, seed = 16),
    sym6_234 = gen_symmetric(6, 2:4),
    sym5_odd = gen_symmetric(5, c(1, 3, 5)),
    adder2 = gen_arith(2, "adder"),
    mult2 = gen_arith(2, "multiplier"),
    comp3 = gen_arith(3, "comparator"),
    mv_3x4 = gen_random_pla(3, 2, "fd", p_on = 0.4, p_dc = 0.1, seed = 17, mv = c(3, 4))
  )
}

test_that("velmin results are equivalent, prime and irredundant", {
  for (nm in names(cases <- velmin_cases())) {
    lines <- cases[[nm]]
    run <- run_mode("velmin", lines)
    expect_length(run$solutions, 1)
    expect_false(any(grepl("did not verify", run$console)), info = nm)
    check_solutions(run, lines)
    expect_equal(run$allocs, 0L, info = nm)
  }
})

test_that("velmin comes close to the minimum on small functions", {
  total_min <- 0
  total_got <- 0
  misses <- character()
  for (seed in 1:24) {
    n <- 3 + seed %% 4
    lines <- gen_random_pla(n, 1 + seed %% 3, "fd", p_on = 0.45, p_dc = 0.1, seed = 100 + seed)
    run <- run_mode("velmin", lines)
    got <- length(pla_parse(run$solutions[[1]])$cubes)
    best <- min_cover_size(pla_truth(pla_parse(lines)), n)
    expect_gte(got, best)
    total_min <- total_min + best
    total_got <- total_got + got
    if (got > best) misses <- c(misses, sprintf("seed %d: %d vs %d", seed, got, best))
  }
  expect_lte(length(misses), 6)
  expect_lte(total_got, ceiling(total_min * 1.05))
})

test_that("the velmin trace shows its steps and the timing report", {
  lines <- readLines(system.file("extdata", "adder2.pla", package = "velmin"))
  run <- run_mode("velmin", lines, env = c(VEL_VERBOSE_DEBUG = "1"))
  expect_match(run$console[1], "^# velmin ")
  expect_true(any(grepl("^# PLA is ", run$console)))
  expect_true(any(grepl("^# EXPAND     \tTime was ", run$console)))
  last <- tail(run$console, 1)
  expect_match(last, "^# velmin\tTime was .*, cost is c=")
})
