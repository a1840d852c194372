# Proven minima and the time limit: the cost table's `proven` and
# `lower_bound` columns against the evaluator's minimum, minimize(exact =
# TRUE) in mode "velmin", and a time limit that cuts the search.


test_that("the cost table says which solutions are proven minima, in every mode", {
  for (seed in 1:6) {
    n <- 3 + seed %% 3
    lines <- gen_random_pla(n, 1 + seed %% 2, "fd", p_on = 0.45, p_dc = 0.1, seed = 600 + seed)
    best <- min_cover_size(pla_truth(pla_parse(lines)), n)
    info <- paste("seed", seed)
    for (mode in c("qm", "multi-min", "multi-full")) {
      r <- minimize(lines, mode = mode, exact = TRUE)
      expect_true(r$cost$proven[1], info = info)
      expect_equal(r$cost$lower_bound[1], best, info = info)
      expect_equal(r$cost$cubes[1], best, info = info)
      # later solutions are minima exactly when they have the minimum's size
      expect_equal(r$cost$proven, r$cost$cubes == best, info = info)
      expect_true(all(r$cost$lower_bound == best), info = info)
      # without exact covering no bound is sought
      h <- minimize(lines, mode = mode)
      expect_true(all(is.na(h$cost$proven)) && all(is.na(h$cost$lower_bound)), info = info)
    }
    for (mode in c("velmin", "primes", "echo")) {
      r <- minimize(lines, mode = mode)
      expect_true(all(is.na(r$cost$proven)) && all(is.na(r$cost$lower_bound)),
                  info = paste(mode, info))
    }
  }
})

test_that("exact = TRUE in mode velmin returns a proven minimum, no larger than the heuristic", {
  for (seed in 1:8) {
    n <- 4 + seed %% 2
    nout <- 1 + seed %% 2
    lines <- gen_random_pla(n, nout, "fd", p_on = 0.5, p_dc = 0.1, seed = 700 + seed)
    tt <- pla_truth(pla_parse(lines))
    best <- min_cover_size(tt, n)
    info <- paste("seed", seed)
    h <- minimize(lines)
    r <- minimize(lines, exact = TRUE)
    expect_true(cover_equivalent(solution_truth(r$solutions[[1]]), tt),
                info = info)
    expect_equal(r$cost$cubes, best, info = info)
    expect_lte(r$cost$cubes, h$cost$cubes)
    expect_true(r$cost$proven, info = info)
    expect_equal(r$cost$lower_bound, best, info = info)
  }
})

test_that("a time limit of 0 stops every mode before it has an answer", {
  # The limit counts from the start of the run: reading the input is cut
  # at once, and the run ends with its message, writing nothing.
  lines <- gen_random_pla(7, 2, "fd", p_on = 0.45, p_dc = 0.1, seed = 29)
  for (mode in c("velmin", "qm", "multi-min", "multi-full", "primes", "echo")) {
    expect_error(minimize(lines, mode = mode, exact = TRUE, time_limit = 0),
                 "^Time limit reached before any answer was found: nothing is written$",
                 info = mode)
  }
})

test_that("a work limit cuts the exact search: a valid cover flagged unproven", {
  # Seven inputs, two outputs: the search needs branching beyond its root.
  # A work limit stops the run at the same step every time; the first one
  # of a doubling ladder that lets the primes and their table finish but
  # not the search gives its best cover and the root's bound.
  lines <- gen_random_pla(7, 2, "fd", p_on = 0.45, p_dc = 0.1, seed = 29)
  tt <- pla_truth(pla_parse(lines))
  full <- minimize(lines, mode = "qm", exact = TRUE)
  expect_true(full$cost$proven)
  cut <- NULL
  for (k in 10:40) {
    run <- run_mode("qm", lines, env = c(VEL_EXACT_COVER = "", VEL_WORK_LIMIT = 2^k))
    expect_equal(run$allocs, 0L)
    if (any(grepl("^Work limit reached: best cover found has", run$console))) {
      cut <- run
      break
    }
  }
  expect_false(is.null(cut))
  expect_false(any(grepl("did not verify", cut$console)))
  expect_length(cut$solutions, 1)
  expect_true(cover_equivalent(cover_truth(pla_parse(cut$solutions[[1]])), tt))
  m <- regmatches(cut$out, regexec("^# proof: best found, ([0-9]+) cubes, lower bound ([0-9]+)$",
                                   cut$out))
  m <- m[lengths(m) > 0][[1]]
  expect_lt(as.integer(m[3]), as.integer(m[2]))
  expect_lte(as.integer(m[3]), full$cost$cubes)
  expect_gte(as.integer(m[2]), full$cost$cubes)
})

test_that("time_limit is checked and leaves the environment as it was", {
  for (bad in list(-1, NA_real_, "1", c(1, 2))) {
    expect_error(minimize(c(".i 1", ".o 1", "1 1", ".e"), time_limit = bad), "time_limit")
  }
  Sys.unsetenv(c("VEL_TIME_LIMIT", "VEL_REPORT_PROOF", "VEL_PROVE_MINIMUM"))
  minimize(c(".i 2", ".o 1", "11 1", ".e"), exact = TRUE, time_limit = 5)
  expect_true(all(is.na(Sys.getenv(c("VEL_TIME_LIMIT", "VEL_REPORT_PROOF", "VEL_PROVE_MINIMUM"),
                                   unset = NA))))
})

test_that("proof lines: one per solution, before its PLA, and only when asked for", {
  lines <- gen_random_pla(5, 2, "fd", p_on = 0.45, p_dc = 0.1, seed = 41)
  for (mode in c("velmin", "qm", "multi-min", "multi-full", "primes", "echo")) {
    plain <- run_mode(mode, lines, env = c(VEL_EXACT_COVER = ""))
    expect_false(any(grepl("proof", plain$out)), info = mode)
    asked <- run_mode(mode, lines, env = c(VEL_EXACT_COVER = "", VEL_REPORT_PROOF = ""))
    proofs <- grep("^# proof: ", asked$out)
    if (mode %in% c("primes", "echo")) {
      expect_length(proofs, 0)
      expect_identical(asked$out, plain$out)
    } else {
      expect_length(proofs, length(asked$solutions))
      # removing the proof lines gives today's file
      expect_identical(asked$out[-proofs], plain$out, info = mode)
      heads <- grep("^\\.solution ", asked$out)
      if (length(heads)) expect_equal(proofs, heads + 1L, info = mode)
      else expect_equal(proofs, 3L, info = mode)
    }
    expect_equal(asked$allocs, 0L)
  }
  bad <- run_mode("qm", lines, env = c(VEL_TIME_LIMIT = "soon"))
  expect_identical(bad$console, "VEL_TIME_LIMIT must be a number of seconds, not \"soon\"")
  expect_null(bad$out)
})
