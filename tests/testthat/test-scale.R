# Random functions of every kind (single and multiple outputs, every type,
# with and without don't-cares, binary and multiple-valued inputs) through
# every mode, each result checked with the independent evaluator: the checks
# of helper-scale.R, which tools/verify-scale.R runs on thousands of
# functions.

# Seeds from `from` on until every type meets every shape (single or
# multiple outputs, binary or multiple-valued inputs), then more up to `n`.
scale_seeds <- function(n, from) {
  seeds <- integer()
  need <- expand.grid(type = SCALE_TYPES, shape = c("single-bin", "multi-bin", "single-mv", "multi-mv"),
                      stringsAsFactors = FALSE)
  have <- character()
  s <- from
  while (length(seeds) < n || !all(paste(need$shape, need$type) %in% have)) {
    cs <- scale_case(s)
    key <- paste(sub("-[^-]*$", "", sub("\\+dc$", "", cs$kind)), cs$type)
    if (length(seeds) < n || !(key %in% have)) {
      seeds <- c(seeds, s)
      have <- union(have, key)
    }
    s <- s + 1L
  }
  seeds
}

test_that("random functions of every kind give right results in every mode", {
  seeds <- scale_seeds(36, 91000L)
  variants <- names(SCALE_VARIANTS)
  for (k in seq_along(seeds)) {
    cs <- scale_case(seeds[k])
    trace <- if (k %% 4 == 0) variants[(k %/% 4 - 1) %% length(variants) + 1]
    res <- scale_run_case(cs, trace = trace)
    for (j in seq_len(nrow(res))) {
      expect_identical(res$fails[j], "", info = sprintf("%s on %s, seed %d", res$variant[j], cs$kind, seeds[k]))
    }
  }
})

# The checks must see wrong results: results damaged on purpose (a cube
# lost, a cube that covers nothing added, a cube repeated, a prime lost, a
# solution repeated, an echo set changed) are each reported in their
# category.
test_that("the checks report damaged results", {
  lines <- gen_random_pla(4, 2, "fd", p_on = 0.45, p_dc = 0.1, seed = 4242)
  inp <- scale_input(lines)
  damaged <- function(variant, edit) {
    v <- SCALE_VARIANTS[[variant]]
    run <- run_mode(v$mode, lines, env = v$env)
    expect_identical(scale_check_run(inp, v$mode, v$env, run), character(), info = variant)
    run$solutions <- edit(run$solutions)
    vapply(scale_check_run(inp, v$mode, v$env, run), function(f) sub(":.*", "", f), "")
  }
  is_cube <- function(s) !grepl("^[.#]", s)
  drop_cube <- function(s) s[-which(is_cube(s))[1]]
  dup_cube <- function(s) append(s, s[which(is_cube(s))[1]], after = which(is_cube(s))[1])
  expect_true("equivalence" %in% damaged("velmin", function(sols) list(drop_cube(sols[[1]]))))
  expect_true("empty" %in% damaged("qm", function(sols) {
    s <- sols[[1]]
    list(append(s, "- - - - 0 0", after = which(is_cube(s))[1]))
  }))
  expect_true("irredundant" %in% damaged("velmin", function(sols) list(dup_cube(sols[[1]]))))
  expect_true("minimum" %in% damaged("qm+exact", function(sols) list(dup_cube(sols[[1]]))))
  expect_true("primes" %in% damaged("primes", function(sols) {
    g <- which(vapply(sols, function(s) any(is_cube(s)), TRUE))[1]
    sols[[g]] <- drop_cube(sols[[g]])
    sols
  }))
  expect_true("distinct" %in% damaged("multi-full+exact", function(sols) sols[c(1, 1)]))
  expect_true("echo" %in% damaged("echo", function(sols) list(drop_cube(sols[[1]]))))
})

# Found by the random checks: with an output that is never on, prime
# generation factors that output's part out and cuts the primes back to the
# parts in use.  That can leave the cube "- 000" (no output at all), or a
# cube inside another prime ("00 010" inside "0- 010" in the second
# function).  Neither is a prime, and an exact cover holding the empty cube
# fails verification.
test_that("an output that is never on yields only primes", {
  fixtures <- list(
    empty = c(".i 1", ".o 3", ".type f", ".p 2", "0 100", "1 010", ".e"),
    contained = c(".i 2", ".o 3", ".type fr", ".p 4", "0 0 0-0", "1 0 000", "0 1 -10", "1 1 -00", ".e"),
    # The second solution of multi-min and multi-full holds "1 0 1 110",
    # inside the prime "- 0 1 110".
    contained_solution = c(".i 3", ".o 3", ".type fr", ".p 8", "0 0 0 0-0", "1 0 0 000", "0 1 0 000",
                           "1 1 0 -00", "0 0 1 -10", "1 0 1 110", "0 1 1 -00", "1 1 1 -00", ".e")
  )
  for (nm in names(fixtures)) {
    inp <- scale_input(fixtures[[nm]])
    for (v in c("primes", "qm", "multi-min+exact", "multi-full")) {
      expect_identical(scale_check(inp, v)$fails, character(), info = paste(nm, v))
    }
  }
})
