# Mode "all-min": every minimum cover, against a brute-force list of them
# made here from the truth table alone (every prime by enumerating every
# cube, every cover of the fewest primes by a search of its own).
#
# minimize() writes covers through the sparse post-pass, which keeps the
# covers of one output as they are but may take outputs (and values of
# multiple-valued inputs) off a cube and then let its binary inputs grow.
# So a written cover is compared with the brute-force covers through that
# relation: it must pair its cubes one to one with the primes of one
# brute-force cover, each cube holding at least its prime's binary values
# and at most its prime's other values and outputs; different written
# covers must pair with different brute-force covers, and there must be as
# many.  With one output and binary inputs that is equality.

# ---- the reference -----------------------------------------------------------

# Every prime of ON + DC of the function with truth table tt over inputs of
# the given sizes: list(inp = values per input, outs = outputs).
brute_primes <- function(tt, sizes) {
  allowed <- tt$on | tt$dc
  subsets <- lapply(sizes, function(k) {
    lapply(seq_len(2^k - 1), function(b) which(bitwAnd(b, 2^(seq_len(k) - 1)) > 0))
  })
  grid <- as.matrix(expand.grid(lapply(subsets, seq_along)))
  cubes <- lapply(seq_len(nrow(grid)), function(i) {
    lapply(seq_along(sizes), function(v) subsets[[v]][[grid[i, v]]])
  })
  key <- function(inp) paste(vapply(inp, paste, "", collapse = ","), collapse = "|")
  index <- stats::setNames(seq_along(cubes), vapply(cubes, key, ""))
  outsets <- lapply(cubes, function(inp) {
    m <- cube_minterms(inp, sizes) + 1L
    which(colSums(!allowed[m, , drop = FALSE]) == 0)
  })
  primes <- list()
  for (i in seq_along(cubes)) {
    outs <- outsets[[i]]
    if (!length(outs)) next
    inp <- cubes[[i]]
    grows <- FALSE
    for (v in seq_along(sizes)) for (val in setdiff(seq_len(sizes[v]), inp[[v]])) {
      bigger <- inp
      bigger[[v]] <- sort(c(inp[[v]], val))
      if (all(outs %in% outsets[[index[[key(bigger)]]]])) grows <- TRUE
    }
    if (!grows) primes[[length(primes) + 1L]] <- list(inp = inp, outs = outs)
  }
  primes
}

# Every cover of the care ON points by the fewest primes, as sorted vectors
# of prime numbers.
brute_min_covers <- function(tt, sizes, primes) {
  nm <- nrow(tt$on)
  care <- which(tt$on & !tt$dc)
  hits <- matrix(vapply(primes, function(p) {
    m <- cube_minterms(p$inp, sizes) + 1L
    care %in% as.vector(outer(m, (p$outs - 1) * nm, "+"))
  }, logical(length(care))), nrow = length(care))
  found <- list()
  search <- function(open, chosen, banned, k) {
    if (!any(open)) {
      found[[length(found) + 1L]] <<- sort(chosen)
      return(invisible())
    }
    if (length(chosen) == k) return(invisible())
    rows <- which(open)
    cand <- hits[rows, !banned, drop = FALSE]
    counts <- rowSums(cand)
    if (any(counts == 0)) return(invisible())
    # pairwise disjoint open rows each need a prime of their own
    used <- logical(ncol(hits))
    need <- 0L
    for (r in rows[order(counts)]) {
      if (!any(used & hits[r, ] & !banned)) {
        used <- used | (hits[r, ] & !banned)
        need <- need + 1L
      }
    }
    if (length(chosen) + need > k) return(invisible())
    row <- rows[which.min(counts)]
    for (j in which(hits[row, ] & !banned)) {
      search(open & !hits[, j], c(chosen, j), banned, k)
      banned[j] <- TRUE
    }
  }
  for (k in seq_along(primes)) {
    search(rep(TRUE, length(care)), integer(), logical(length(primes)), k)
    if (length(found)) return(found)
  }
  list(integer())
}

# The cubes of a written cover (a `pla`) as list(inp, outs).
written_cubes <- function(p) {
  nin <- length(p$inputs)
  lapply(seq_len(length(p)), function(r) {
    inp <- lapply(seq_len(nin), function(v) {
      cell <- p$cubes[r, v]
      if (is.null(p$values[[v]])) switch(cell, "0" = 1L, "1" = 2L, "-" = 1:2)
      else which(strsplit(cell, "")[[1]] == "1")
    })
    list(inp = inp, outs = which(p$cubes[r, nin + seq_along(p$outputs)] == "1"))
  })
}

# Whether written cube w can come from prime p by the post-pass.
from_prime <- function(w, p, nbin) {
  if (!all(w$outs %in% p$outs)) return(FALSE)
  for (v in seq_along(p$inp)) {
    ok <- if (v <= nbin) all(p$inp[[v]] %in% w$inp[[v]]) else all(w$inp[[v]] %in% p$inp[[v]])
    if (!ok) return(FALSE)
  }
  TRUE
}

# Whether the written cubes pair one to one with the primes chosen.
pairs_with <- function(ws, chosen, primes, nbin) {
  if (length(ws) != length(chosen)) return(FALSE)
  ok <- outer(seq_along(ws), seq_along(chosen), Vectorize(function(i, j) {
    from_prime(ws[[i]], primes[[chosen[j]]], nbin)
  }))
  match_from <- function(i, free) {
    if (i > length(ws)) return(TRUE)
    for (j in which(ok[i, ] & free)) {
      free2 <- free
      free2[j] <- FALSE
      if (match_from(i + 1L, free2)) return(TRUE)
    }
    FALSE
  }
  match_from(1L, rep(TRUE, length(chosen)))
}

# minimize(mode = "all-min") on the PLA lines, checked against the
# reference.  With one output and binary inputs the written covers are the
# reference's, exactly.  Otherwise the post-pass may make several covers
# one: every written cover must pair with a reference cover, every
# reference cover with a written one, and there are at most as many
# written.  Either way the list is complete, of minimum covers, in the
# order of their literals.
check_all_min <- function(lines, info) {
  p_in <- pla_parse(lines)
  tt <- pla_truth(p_in)
  primes <- brute_primes(tt, p_in$sizes)
  ref <- brute_min_covers(tt, p_in$sizes, primes)
  r <- minimize(lines, mode = "all-min")
  expect_true(r$complete, info = info)
  expect_identical(r$count, length(r$solutions), info = info)
  expect_true(all(r$cost$cubes == length(ref[[1]])), info = info)
  expect_true(all(r$cost$proven), info = info)
  expect_false(is.unsorted(r$cost$total_literals), info = info)
  for (s in r$solutions) expect_true(cover_equivalent(solution_truth(s), tt), info = info)
  ws <- lapply(r$solutions, written_cubes)
  pairs <- outer(seq_along(ws), seq_along(ref), Vectorize(function(i, j) {
    pairs_with(ws[[i]], ref[[j]], primes, p_in$nbin)
  }))
  pairs <- matrix(pairs, length(ws), length(ref))
  expect_true(all(rowSums(pairs) > 0), info = info)
  expect_true(all(colSums(pairs) > 0), info = info)
  expect_lte(length(ws), length(ref))
  if (p_in$nout == 1 && p_in$nbin == length(p_in$sizes)) {
    key <- function(cubes) paste(sort(vapply(cubes, function(cb) {
      paste(vapply(cb$inp, paste, "", collapse = ""), collapse = ".")
    }, "")), collapse = " ")
    expect_setequal(vapply(ws, key, ""),
                    vapply(ref, function(m) key(primes[m]), ""))
    expect_identical(length(ws), length(ref), info = info)
  }
  invisible(r)
}

# ---- the list ---------------------------------------------------------------------

test_that("all-min lists every minimum cover of random functions, in order", {
  cases <- expand.grid(n = 3:6, nout = 1:3, type = c("f", "fd", "fr", "fdr"),
                       stringsAsFactors = FALSE)
  cases <- cases[!(cases$n == 6 & cases$nout > 1), ]
  for (i in seq_len(nrow(cases))) {
    n <- cases$n[i]
    nout <- cases$nout[i]
    type <- cases$type[i]
    p_dc <- if (type == "f") 0 else 0.15
    lines <- gen_random_pla(n, nout, type, p_on = if (n + nout > 6) 0.3 else 0.45,
                            p_dc = p_dc, seed = 900 + i)
    check_all_min(lines, info = sprintf("%d inputs, %d outputs, type %s", n, nout, type))
  }
})

test_that("all-min lists every minimum cover with multiple-valued inputs", {
  for (seed in 1:6) {
    mv <- list(3L, c(3L, 2L), 4L)[[1 + seed %% 3]]
    n <- if (length(mv) > 1) 1 else 2
    lines <- gen_random_pla(n, 1 + seed %% 2, "fd", p_on = 0.4, p_dc = if (seed %% 2) 0.15 else 0,
                            seed = 950 + seed, mv = mv)
    check_all_min(lines, info = paste("seed", seed))
  }
})

test_that("the functions of the issue: one cover of 4 cubes, three of 5 cubes and 20 literals", {
  one <- minimize(on = c(0, 2, 3, 5, 11, 12, 14, 15), dc = c(1, 9),
                  inputs = c("a", "b", "c", "d"), mode = "all-min")
  expect_true(one$complete)
  expect_identical(one$count, 1L)
  expect_identical(one$cost$cubes, 4L)
  # "multi-min" goes on to a second solution that is not minimum
  multi <- minimize(on = c(0, 2, 3, 5, 11, 12, 14, 15), dc = c(1, 9),
                    inputs = c("a", "b", "c", "d"), mode = "multi-min", exact = TRUE)
  expect_gt(max(multi$cost$cubes), 4L)

  three <- minimize(on = c(0, 3, 5, 7, 8, 9, 11, 12), inputs = c("a", "b", "c", "d"),
                    mode = "all-min")
  expect_true(three$complete)
  expect_identical(three$count, 3L)
  expect_identical(three$cost$cubes, rep(5L, 3))
  expect_identical(three$cost$total_literals, rep(20L, 3))
  terms <- lapply(seq_len(3), function(i) {
    sort(strsplit(sub("^f = ", "", expressions(three, solution = i)[["f"]]), " + ", fixed = TRUE)[[1]])
  })
  expect_true(list(sort(c("a' b d", "a c' d'", "b' c' d'", "a b' c'", "b' c d"))) %in% terms)
  expect_false(anyDuplicated(terms) > 0)
})

test_that("max_solutions caps the list, and the result says it is incomplete", {
  lines <- gen_symmetric(4, 1:2)
  all <- minimize(lines, mode = "all-min")
  expect_true(all$complete)
  expect_gt(all$count, 5L)
  keys <- vapply(all$solutions, function(s) paste(sort(apply(s$cubes, 1, paste, collapse = "")),
                                                   collapse = " "), "")
  for (cap in c(1, 5)) {
    r <- minimize(lines, mode = "all-min", max_solutions = cap)
    expect_false(r$complete)
    expect_identical(r$count, as.integer(cap))
    expect_length(r$solutions, cap)
    got <- vapply(r$solutions, function(s) paste(sort(apply(s$cubes, 1, paste, collapse = "")),
                                                 collapse = " "), "")
    expect_true(all(got %in% keys))
    expect_false(anyDuplicated(got) > 0)
    expect_match(format(r)[1], "not all there are")
    expect_output(print(summary(r)), "complete = FALSE")
  }
  for (bad in list(0, 1.5, NA_real_, "3", c(1, 2), -1, 2e9)) {
    expect_error(minimize(lines, mode = "all-min", max_solutions = bad), "max_solutions")
  }
  Sys.unsetenv("VEL_MAX_SOLUTIONS")
  minimize(lines, mode = "all-min", max_solutions = 2)
  expect_true(is.na(Sys.getenv("VEL_MAX_SOLUTIONS", unset = NA)))
})

# The runs of all-min under work limits doubling from 2^8 units, up to the
# first that the limit does not cut: each run's console, file and
# outstanding blocks.
allmin_ladder <- function(lines) {
  runs <- list()
  for (k in 8:34) {
    r <- run_mode("all-min", lines, env = c(VEL_WORK_LIMIT = format(2^k, scientific = FALSE)))
    runs[[length(runs) + 1]] <- r
    if (!any(grepl("limit reached", r$console))) break
  }
  runs
}

test_that("a time limit of 0 stops all-min before it has an answer", {
  lines <- gen_random_pla(7, 2, "fd", p_on = 0.45, p_dc = 0.1, seed = 29)
  expect_error(minimize(lines, mode = "all-min", time_limit = 0),
               "^Time limit reached before any answer was found: nothing is written$")
  raw <- run_mode("all-min", lines, env = c(VEL_TIME_LIMIT = "0"))
  expect_null(raw$out)
  expect_equal(raw$allocs, 0L)
})

test_that("a limit that cuts all-min leaves valid, verified covers flagged incomplete", {
  # the search needs branching beyond its root (see test-proof.R): the
  # ladder of work limits cuts the search, and then the listing
  lines <- gen_random_pla(7, 2, "fd", p_on = 0.45, p_dc = 0.1, seed = 29)
  tt <- pla_truth(pla_parse(lines))
  seen <- character()
  for (r in allmin_ladder(lines)) {
    expect_equal(r$allocs, 0L)
    if (is.null(r$out)) {
      expect_identical(r$console, c(paste("velmin: Work limit reached before any answer was",
                                          "found: nothing is written"),
                                    "Call to velmin finished with errors."))
      next
    }
    expect_false(any(grepl("did not verify", r$console)))
    for (s in r$solutions) expect_true(cover_equivalent(cover_truth(pla_parse(s)), tt))
    line <- r$out[3]
    if (grepl("^# solutions: 1 cover of [0-9]+ cubes found before the work limit; the minimum is not proven \\(lower bound [0-9]+\\); the list may be incomplete$", line)) {
      seen <- c(seen, "unproven")
      expect_length(r$solutions, 1)
    } else if (grepl("^# solutions: [0-9]+ minimum covers? found before the work limit; the list may be incomplete$", line)) {
      seen <- c(seen, "listing cut")
      n <- as.integer(sub("^# solutions: ([0-9]+) .*", "\\1", line))
      expect_length(r$solutions, n)
      expect_true(any(grepl(sprintf("^Work limit reached: %d minimum covers? found", n), r$console)))
    } else if (grepl("^# solutions: the heuristic loop's cover", line)) {
      seen <- c(seen, "heuristic cover")
      expect_length(r$solutions, 1)
    } else {
      expect_match(line, paste0("^# solutions: (all [0-9]+ minimum covers?|",
                                "the first [0-9]+ minimum covers?; more exist)$"))
    }
  }
  expect_true(all(c("unproven", "listing cut") %in% seen))
})

test_that("the line comes from all-min alone, after the header, and runs leave nothing behind", {
  lines <- gen_random_pla(5, 2, "fd", p_on = 0.45, p_dc = 0.1, seed = 41)
  for (mode in c("velmin", "primes", "qm", "multi-min", "multi-full", "echo")) {
    r <- run_mode(mode, lines, env = c(VEL_MAX_SOLUTIONS = "3", VEL_EXACT_COVER = ""))
    expect_false(any(grepl("^# solutions", r$out)), info = mode)
    expect_identical(r$out, run_mode(mode, lines, env = c(VEL_EXACT_COVER = ""))$out, info = mode)
  }
  # a work limit that cuts the run after it has an answer
  cut <- Filter(function(r) !is.null(r$out) && any(grepl("limit reached", r$console)),
                allmin_ladder(lines))
  expect_gte(length(cut), 1L)
  for (r in cut) {
    expect_match(r$out[3], "^# solutions: ")
    expect_match(r$out[4], "^(\\.solution 0|\\.i 5|# proof: .*)$")
    check_solutions(r, lines, primes = FALSE, irredundant = FALSE)
  }
  for (env in list(character(), c(VEL_MAX_SOLUTIONS = "2"))) {
    r <- run_mode("all-min", lines, env = env)
    expect_match(r$out[3], "^# solutions: ")
    expect_match(r$out[4], "^(\\.solution 0|\\.i 5|# proof: .*)$")
    expect_equal(r$allocs, 0L)
    check_solutions(r, lines, primes = FALSE, irredundant = TRUE)
  }
  bad <- run_mode("all-min", lines, env = c(VEL_MAX_SOLUTIONS = "many"))
  expect_identical(bad$console,
                   "VEL_MAX_SOLUTIONS must be a positive whole number, not \"many\"")
  expect_null(bad$out)
  expect_equal(bad$allocs, 0L)
})

# ---- what the list tells -------------------------------------------------------------

test_that("summary() shows the cubes in every minimum cover, in some, and the fewest literals", {
  for (seed in 1:4) {
    lines <- gen_random_pla(5, 1 + seed %% 2, "fd", p_on = 0.45, p_dc = 0.1, seed = 970 + seed)
    r <- minimize(lines, mode = "all-min")
    keys <- lapply(r$solutions, function(s) apply(s$cubes, 1, paste, collapse = " "))
    s <- summary(r)
    every <- apply(s$allmin$in_every_minimum_cover$cubes, 1, paste, collapse = " ")
    some <- apply(s$allmin$in_some_minimum_covers$cubes, 1, paste, collapse = " ")
    expect_setequal(every, Reduce(intersect, keys))
    expect_setequal(some, setdiff(unique(unlist(keys)), every))
    lit <- r$cost$total_literals
    expect_identical(s$allmin$with_fewest, sum(lit == min(lit)))
    out <- capture.output(print(s))
    expect_true(any(grepl(sprintf("^in every minimum cover \\(%d\\):$", length(every)), out)))
    expect_true(any(grepl(sprintf("^in some minimum covers \\(%d\\):$", length(some)), out)))
    expect_true(any(grepl(sprintf("^fewest literals: %d, in %d of the %d covers?$", min(lit),
                                  sum(lit == min(lit)), length(lit)), out)))
    expect_true(any(grepl("all [0-9]+ minimum covers? \\(complete\\)", out)))
    # one expression per solution, each that solution's
    ex <- vapply(seq_along(r$solutions), function(i) paste(expressions(r, solution = i),
                                                           collapse = "; "), "")
    expect_false(anyDuplicated(ex) > 0)
  }
})

test_that("minimize_files() passes max_solutions on, checked before any file runs", {
  path <- write_pla_lines(gen_symmetric(4, 1:2))
  on.exit(unlink(path))
  expect_error(minimize_files(path, mode = "all-min", max_solutions = 0), "max_solutions")
  res <- minimize_files(path, mode = "all-min", max_solutions = 3)
  expect_false(res[[1]]$complete)
  expect_identical(res[[1]]$count, 3L)
})
