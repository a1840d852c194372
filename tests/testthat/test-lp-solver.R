# The LP solver of the build: named by velmin_lp_solver(), and with it
# (the linear relaxation at every node of exact covering) or without it the
# exact modes write the same minimum covers, checked by brute force.

test_that("velmin_lp_solver names Clp with its version, or none", {
  solver <- velmin_lp_solver()
  expect_type(solver, "character")
  expect_length(solver, 1L)
  expect_match(solver, "^(none|Clp [0-9]+(\\.[0-9]+)*)$")
})

test_that("exact covering writes the same minimum with the LP at every node and without it", {
  for (seed in 1:8) {
    n <- 4 + seed %% 3
    lines <- gen_random_pla(n, 1 + seed %% 2, "fd", p_on = 0.45, p_dc = 0.1, seed = 900 + seed)
    best <- min_cover_size(pla_truth(pla_parse(lines)), n)
    every <- run_mode("qm", lines, env = c(VEL_EXACT_COVER = "", VEL_TEST_LP_EVERY_NODE = ""))
    without <- run_mode("qm", lines, env = c(VEL_EXACT_COVER = "", VEL_NO_LP = ""))
    for (run in list(every, without)) {
      check_solutions(run, lines, irredundant = FALSE)
      expect_equal(length(pla_parse(run$solutions[[1]])$cubes), best, info = seed)
      expect_equal(run$allocs, 0L)
    }
    expect_identical(every$out, without$out, info = seed)
  }
})
