# Functions whose OFF-set is too large to build.  The reader gives up the
# complement past a bound (VEL_TEST_DERIVED_BOUND lowers it, for these
# tests) and "velmin" then decides every step by the ON-set and the DC-set
# alone; "echo" and the ON-set and DC-set derivations stop with a message,
# and the exact modes stop when the primes pass their bound
# (VEL_TEST_PRIMES_BOUND).  Expand builds the OFF-set inside each cube's
# largest expansion, and grows the cube greedily when that local set is
# past its own bound (VEL_TEST_LOCAL_OFF_BOUND sends every cube with a
# local OFF-set of two cubes or more that way).

forced <- c(VEL_TEST_DERIVED_BOUND = "1", VEL_VERBOSE_DEBUG = "1")
greedy <- c(forced, VEL_TEST_LOCAL_OFF_BOUND = "1")

# Every case through velmin without the OFF-set, on both of expand's paths;
# check(lines, run, name) judges each result.
each_forced_run <- function(cases, check) {
  for (nm in names(cases)) {
    for (env in list(forced, greedy)) {
      run <- run_mode("velmin", cases[[nm]], env = env)
      expect_true(any(grepl("OFF-set past its bound", run$console)), info = nm)
      expect_false(any(grepl("did not verify", run$console)), info = nm)
      expect_length(run$solutions, 1)
      check(cases[[nm]], run, nm)
      expect_equal(run$allocs, 0L, info = nm)
    }
  }
}

off_set_cubes <- function(lines) {
  run <- run_mode("echo", lines, env = c(VEL_VERBOSE_DEBUG = "1"))
  as.integer(sub(".*OFF-set cost is c=([0-9]+).*", "\\1", grep("OFF-set cost is", run$console, value = TRUE)))
}

test_that("velmin without the OFF-set: equivalent, prime and irredundant, checked exhaustively", {
  cases <- list(
    rand_i6_o3 = gen_random_pla(6, 3, "fd", p_on = 0.4, p_dc = 0.15, seed = 12),
    rand_i7_o2_f = gen_random_pla(7, 2, "f", p_on = 0.5, p_dc = 0, seed = 13),
    mv_3x4 = gen_random_pla(3, 2, "fd", p_on = 0.4, p_dc = 0.1, seed = 17, mv = c(3, 4)),
    sym6_234 = gen_symmetric(6, 2:4),
    adder3 = gen_arith(3, "adder"),
    comp3 = gen_arith(3, "comparator"),
    cover_i10 = gen_random_cover(10, 3, 60, seed = 16),
    cover_i14 = gen_random_cover(14, 4, 150, p_lit = 0.6, seed = 18),
    cover_i20 = gen_random_cover(20, 3, 40, p_lit = 0.8, seed = 19)
  )
  each_forced_run(cases, function(lines, run, nm) check_solutions(run, lines))
})

test_that("velmin without the OFF-set beyond 20 inputs: checked by containment and sampling", {
  cases <- list(
    cover_i24 = gen_random_cover(24, 3, 80, p_lit = 0.6, seed = 21),
    cover_i32 = gen_random_cover(32, 4, 60, p_lit = 0.5, seed = 22),
    cover_i48 = gen_random_cover(48, 2, 40, p_lit = 0.35, seed = 23)
  )
  each_forced_run(cases, function(lines, run, nm) {
    expect_equal(wide_check(lines, run$solutions[[1]]), character(), info = nm)
  })
})

test_that("the guard switches exactly past its bound", {
  cases <- list(
    rand_i6_o3 = gen_random_pla(6, 3, "fd", p_on = 0.4, p_dc = 0.15, seed = 12),
    cover_i10 = gen_random_cover(10, 3, 60, seed = 16),
    adder3 = gen_arith(3, "adder")
  )
  for (nm in names(cases)) {
    lines <- cases[[nm]]
    n <- off_set_cubes(lines)
    expect_gt(n, 1)
    plain <- list(echo = run_mode("echo", lines), velmin = run_mode("velmin", lines))
    at <- c(VEL_TEST_DERIVED_BOUND = as.character(n))
    below <- c(VEL_TEST_DERIVED_BOUND = as.character(n - 1))
    for (mode in names(plain)) {
      expect_identical(run_mode(mode, lines, env = at)[c("console", "out")],
                       plain[[mode]][c("console", "out")], info = paste(nm, mode))
    }
    echo <- run_mode("echo", lines, env = below)
    expect_null(echo$out)
    expect_true(any(grepl("The OFF-set is too large to build, so echo writes nothing", echo$console)))
    expect_equal(echo$allocs, 0L)
    run <- run_mode("velmin", lines, env = below)
    check_solutions(run, lines)
  }
})

test_that("an ON-set or DC-set past the bound ends the run with a message", {
  cases <- list(
    r = list(gen_random_pla(6, 2, "r", p_on = 0.4, p_dc = 0.1, seed = 31), "the ON-set to derive"),
    dr = list(gen_random_pla(6, 2, "dr", p_on = 0.4, p_dc = 0.1, seed = 32), "the ON-set to derive"),
    fr = list(gen_random_pla(6, 2, "fr", p_on = 0.4, p_dc = 0.2, seed = 33), "the DC-set to derive")
  )
  for (nm in names(cases)) {
    run <- run_mode("velmin", cases[[nm]][[1]], env = c(VEL_TEST_DERIVED_BOUND = "1"))
    expect_true(any(grepl(cases[[nm]][[2]], run$console, fixed = TRUE)), info = nm)
    expect_true(any(grepl("Call to velmin finished with errors.", run$console, fixed = TRUE)), info = nm)
    expect_null(run$out)
    expect_equal(run$allocs, 0L, info = nm)
  }
})

test_that("the exact modes stop at the bound on primes and point to velmin", {
  lines <- gen_symmetric(7, 2:4)
  primes <- run_mode("primes", lines)
  n <- sum(vapply(primes$solutions, function(s) length(pla_parse(s)$cubes), 0L))
  for (mode in c("primes", "qm", "multi-min")) {
    stopped <- run_mode(mode, lines, env = c(VEL_TEST_PRIMES_BOUND = as.character(n - 1)))
    expect_true(any(grepl("mode \"velmin\" needs none", stopped$console, fixed = TRUE)), info = mode)
    expect_null(stopped$out)
    expect_equal(stopped$allocs, 0L, info = mode)
    roomy <- run_mode(mode, lines, env = c(VEL_TEST_PRIMES_BOUND = as.character(10 * n)))
    expect_identical(roomy$out, run_mode(mode, lines)$out, info = mode)
  }
  qm <- run_mode("qm", gen_random_cover(8, 2, 30, seed = 34), env = forced)
  expect_true(any(grepl("OFF-set past its bound", qm$console)))
  check_solutions(qm, gen_random_cover(8, 2, 30, seed = 34))
})

test_that("the wide checks find a dropped cube, a raised or added cube, and a duplicate", {
  lines <- gen_random_cover(32, 4, 60, p_lit = 0.5, seed = 22)
  r <- run_mode("velmin", lines)$solutions[[1]]
  expect_equal(wide_check(lines, r), character())
  cubes <- grep("^[01-]", r)
  edit <- function(k, from, to) {
    s <- strsplit(r[cubes[k]], " ")[[1]]
    j <- which(s[1:32] %in% from)[1]
    s[j] <- to
    paste(s, collapse = " ")
  }
  expect_match(wide_check(lines, r[-cubes[3]]), "not covered", all = FALSE)
  expect_match(wide_check(lines, replace(r, cubes[2], edit(2, c("0", "1"), "-"))), "leaves output",
               all = FALSE)
  add <- function(line) append(r, line, after = max(cubes))
  expect_match(wide_check(lines, add(r[cubes[1]])), "redundant", all = FALSE)
  expect_match(wide_check(lines, add(edit(1, "-", "0"))), "not prime", all = FALSE)
})
