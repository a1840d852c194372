# Functions the way R users hold them: truth tables of numbers, logical
# values or strings, rows not listed taken as OFF or as don't cares,
# minterm lists, products of sums, and the conversions back to data frames.
# Every result is checked with the independent evaluator of helper-pla.R.

truth_of <- function(p) {
  path <- tempfile(fileext = ".pla")
  on.exit(unlink(path))
  write_pla(p, path)
  pla_parse(readLines(path))
}

# The ON-, DC- and OFF-sets of output 1 of a pla, over all its input points
# (variable 1 least significant, as the evaluator counts).
sets_of <- function(p) {
  tt <- pla_truth(truth_of(p))
  list(on = tt$on[, 1] & !tt$dc[, 1], dc = tt$dc[, 1], off = tt$off[, 1])
}

# A random table of n binary inputs listing `rows` of the input points, its
# output 0, 1 or NA.
random_table <- function(n, rows, seed) {
  set.seed(seed)
  points <- sample(2^n, rows) - 1
  df <- as.data.frame(outer(points, 2^(seq_len(n) - 1), function(k, b) (k %/% b) %% 2))
  names(df) <- letters[seq_len(n)]
  df$f <- sample(c(0, 1, NA), rows, replace = TRUE, prob = c(0.45, 0.45, 0.1))
  df
}

test_that("a multiple-valued cube comes back as one cube, and primes are primes", {
  res <- minimize(data.frame(colour = factor(c("r", "g", "b")), f = c(1, 0, 1)))
  expect_identical(res$cost$cubes, 1L)
  expect_identical(expressions(res), c(f = "f = colour{b,r}"))
  for (seed in 1:4) {
    lines <- gen_random_pla(2, 1, p_on = 0.55, p_dc = 0.1, seed = seed, mv = c(3, 4))
    tt <- pla_truth(pla_parse(lines))
    unravelled <- run_mode("velmin", lines)
    res <- minimize(lines)
    sol <- res$solutions[[1]]
    expect_true(cover_equivalent(cover_truth(truth_of(sol)), tt))
    expect_identical(res$cost$cubes, length(sol))
    expect_lte(length(sol), length(pla_parse(unravelled$solutions[[1]])$cubes))
    primes <- minimize(lines, mode = "primes")
    for (group in primes$solutions) {
      p <- truth_of(group)
      expect_true(all(vapply(p$cubes, cube_is_prime, TRUE, p = p, tt = tt)), label = seed)
    }
  }
})

test_that("truth tables of numbers, logical values and strings are the same function", {
  df <- random_table(4, 12, seed = 3)
  expected <- sets_of(as_pla(df))
  chars <- as.matrix(data.frame(lapply(df, function(col) ifelse(is.na(col), "-", as.character(col)))))
  logic <- as.matrix(data.frame(lapply(df, as.logical)))
  for (m in list(chars, logic, as.matrix(df))) {
    expect_identical(sets_of(as_pla(m)), expected)
    res <- minimize(m)
    expect_true(cover_equivalent(cover_truth(truth_of(res$solutions[[1]])), pla_truth(truth_of(as_pla(df)))))
  }
  # "-" in an input stands for both of its values
  cubes <- rbind(c("1", "-", "1"), c("0", "0", "0"))
  p <- as_pla(cubes)
  expect_identical(sets_of(p)$on, c(FALSE, TRUE, FALSE, TRUE))
  expect_error(as_pla(rbind(c("1", "x", "1"))), "input column `x2` must hold 0 and 1 or be a factor; it holds \"x\"")
})

test_that("unlisted rows are OFF or don't cares", {
  for (seed in 1:3) {
    df <- random_table(4, 9, seed)
    listed_on <- sets_of(as_pla(df))$on
    off <- sets_of(as_pla(df, unlisted = "off"))
    dc <- sets_of(as_pla(df, unlisted = "dc"))
    expect_identical(off$on, listed_on)
    expect_identical(dc$on, listed_on)
    # what the rows say to be 0 is OFF either way; the rest is DC with "dc"
    zero_points <- sets_of(as_pla(transform(df, f = ifelse(f %in% 0, 1, 0))))$on
    expect_identical(dc$off, zero_points)
    expect_identical(dc$dc, !(listed_on | zero_points))
    expect_identical(off$off, !(listed_on | off$dc))
    for (unlisted in c("off", "dc")) {
      res <- minimize(df, unlisted = unlisted)
      tt <- pla_truth(truth_of(as_pla(df, unlisted = unlisted)))
      expect_true(cover_equivalent(cover_truth(truth_of(res$solutions[[1]])), tt))
      expect_lte(res$cost$cubes, min_cover_size(tt, 4) + 1L)
    }
  }
  expect_error(minimize(c(".i 1", ".o 1", "1 1", ".e"), unlisted = "dc"), "truth tables only")
  expect_error(minimize(random_table(3, 4, 1), unlisted = "remainders"), "`unlisted` must be one of")
})

test_that("minterms give the function they list", {
  res <- minimize(on = c(1, 3, 5), dc = 7, inputs = c("a", "b", "c"))
  expect_identical(expressions(res), c(f = "f = c"))
  for (seed in 1:3) {
    set.seed(seed)
    on <- sample(0:31, 10)
    dc <- sample(setdiff(0:31, on), 4)
    res <- minimize(on = on, dc = dc, inputs = c("a", "b", "c", "d", "e"), outputs = "g")
    expect_identical(res$solutions[[1]]$outputs, "g")
    # the evaluator counts input 1 as the least significant bit, the
    # minterms count the last input so
    tt <- list(on = matrix(0:31 %in% c(on, dc), ncol = 1), dc = matrix(0:31 %in% dc, ncol = 1))
    tt$off <- !tt$on
    rev_inputs <- res$solutions[[1]]
    rev_inputs$cubes <- rev_inputs$cubes[, c(5:1, 6), drop = FALSE]
    rev_inputs$inputs <- rev(rev_inputs$inputs)
    expect_true(cover_equivalent(cover_truth(truth_of(rev_inputs)), tt))
  }
  # no minterm at all is the constant 0, with don't cares or without
  for (dc in list(NULL, integer(0), c(0, 3))) {
    res <- minimize(on = integer(0), dc = dc, inputs = c("a", "b"))
    expect_identical(expressions(res), c(f = "f = 0"))
    expect_identical(res$cost$cubes, 0L)
    expect_identical(res$input$inputs, c("a", "b"))
    tt <- pla_truth(truth_of(res$input))
    expect_false(any(tt$on & !tt$dc))
    expect_identical(which(tt$dc[, 1]) - 1L, as.integer(c(0, 3)[seq_along(dc)]))
  }
  expect_error(minimize(on = 8, inputs = c("a", "b", "c")), "whole numbers from 0 to 7")
  expect_error(minimize(on = 1, dc = 1, inputs = c("a", "b")), "minterm 1 is in both")
  expect_error(minimize(on = 1), "`inputs` must name")
  expect_error(minimize("f.pla", on = 1, inputs = "a"), "either as `x` or by its minterms")
  expect_error(minimize(), "`x` is missing")
})

test_that("a product of sums evaluates to the function", {
  for (seed in 1:4) {
    df <- random_table(4, 13, seed)
    res <- minimize(df, form = "pos")
    expect_identical(res$form, "pos")
    # the cubes cover the complement: the OFF-set, unlisted points included
    care <- sets_of(as_pla(df))
    comp <- list(on = matrix(care$off | care$dc), dc = matrix(care$dc), off = matrix(care$on))
    expect_true(cover_equivalent(cover_truth(truth_of(res$solutions[[1]])), comp))
    points <- expand.grid(a = 0:1, b = 0:1, c = 0:1, d = 0:1)
    for (style in c("r", "call")) {
      e <- expressions(res, style = style)[["f"]]
      value <- eval(if (style == "r") str2lang(e) else e, points)
      value <- rep_len(value, nrow(points))
      expect_true(all(value[care$on]), label = seed)
      expect_false(any(value[care$off]), label = seed)
    }
    text <- expressions(res)[["f"]]
    expect_match(text, "^f = ")
    expect_false(grepl("+", gsub("\\([^)]*\\)", "", text), fixed = TRUE))
  }
  mv <- data.frame(colour = factor(c("r", "g", "b", "r", "g", "b")), x = c(0, 0, 0, 1, 1, 1),
                   f = c(1, 0, 1, 1, 1, 1))
  pos <- minimize(mv, form = "pos")
  expect_identical(expressions(pos), c(f = "f = (x + colour{b,r})"))
  expect_identical(eval(expressions(pos, style = "call")$f, mv), as.logical(mv$f))
})

test_that("expressions as calls evaluate over a data frame", {
  tt <- expand.grid(a = 0:1, b = 0:1, c = 0:1)
  tt$maj <- as.integer(tt$a + tt$b + tt$c >= 2)
  tt$any <- as.integer(tt$a | tt$b | tt$c)
  res <- minimize(tt, outputs = c("maj", "any"))
  calls <- expressions(res, style = "call")
  expect_named(calls, c("maj", "any"))
  expect_true(all(vapply(calls, is.language, TRUE)))
  expect_identical(eval(calls$maj, tt), tt$maj == 1)
  expect_identical(eval(calls$any, tt), tt$any == 1)
  expect_identical(calls, lapply(expressions(res, style = "r"), str2lang))
})

test_that("as.data.frame() of a pla reads back into the pla", {
  df <- data.frame(x = c(0, 1, 1, 0), colour = factor(c("red", "green", "blue", "blue")),
                   go = c(1, NA, 0, 1), stop = c(0, 1, 1, NA))
  for (unlisted in c("off", "dc")) {
    p <- as_pla(df, outputs = c("go", "stop"), unlisted = unlisted)
    d <- as.data.frame(p)
    expect_true(is.numeric(d$x) && is.numeric(d$go) && is.factor(d$colour))
    expect_identical(d$go, df$go)
    expect_identical(levels(d$colour), levels(df$colour))
    expect_identical(as_pla(d), p)
    # minimize() takes such a data frame as the pla it came from
    expect_identical(minimize(d)$solutions, minimize(p)$solutions)
  }
  maj <- read_pla(system.file("extdata", "majority.pla", package = "velmin"))
  expect_identical(as_pla(as.data.frame(maj)), maj)
  # cubes that do not fit a number or a factor keep their PLA notation (a
  # solution's don't cares, kept for its plot, are not part of the table)
  cover <- minimize(maj)$solutions[[1]]
  expect_identical(as_pla(as.data.frame(cover)), structure(cover, dc = NULL))
})

test_that("as.data.frame() then as_pla() keeps the type and the function of every file", {
  for (name in c("adder2.pla", "fdr_type.pla", "fr_type.pla", "majority.pla", "mvinput.pla",
                 "symbolic.pla")) {
    p <- read_pla(system.file("extdata", name, package = "velmin"))
    d <- as.data.frame(p)
    back <- as_pla(d)
    expect_identical(back$type, p$type, label = name)
    expect_identical(pla_truth(truth_of(back)), pla_truth(truth_of(p)), label = name)
    # multiple-valued inputs are factors of their value names
    for (v in which(!vapply(p$values, is.null, TRUE))) {
      expect_true(is.factor(d[[p$inputs[v]]]), label = name)
      expect_identical(levels(d[[p$inputs[v]]]), p$values[[v]], label = name)
    }
    # a cube with one value of each such input is one row, and the object
    # comes back as it was
    one_value <- all(vapply(which(!vapply(p$values, is.null, TRUE)), function(v) {
      all(lengths(regmatches(p$cubes[, v], gregexpr("1", p$cubes[, v]))) == 1L)
    }, TRUE))
    if (one_value) expect_identical(back, p, label = name)
  }
  # the states of the symbolic controller by name, a cube of two states on
  # two rows
  d <- as.data.frame(read_pla(system.file("extdata", "symbolic.pla", package = "velmin")))
  expect_setequal(as.character(d$x2), c("idle", "busy", "done", "error"))
  expect_identical(sum(d$req %in% "0" & d$x2 %in% c("idle", "done") & d$grant %in% "0" &
                         d$fault %in% "0"), 2L)
  # rows of one set each may share their inputs in the types that list
  # several sets
  fdr <- new_pla(c("a", "b"), c("f", "g"), rbind(c("1", "1", "1", "~"), c("1", "1", "~", "0"),
                                               c("0", "-", "0", "-")), type = "fdr")
  expect_identical(as_pla(as.data.frame(fdr)), fdr)
  # `unlisted` reads the table as a truth table again
  maj <- read_pla(system.file("extdata", "majority.pla", package = "velmin"))
  expect_identical(as_pla(as.data.frame(maj), unlisted = "dc")$type, "fr")
})

test_that("an output factor of the levels 0 and 1 is an output", {
  df <- data.frame(a = c(0, 0, 1, 1), b = c(0, 1, 0, 1), f = c(0, 1, 1, NA))
  fac <- transform(df, f = factor(f, levels = c("0", "1")))
  expect_identical(as_pla(fac), as_pla(df))
  expect_identical(minimize(fac)$solutions, minimize(df)$solutions)
  expect_identical(as_pla(transform(df, f = factor(c("1", "1", "1", "1"))))$cubes[, "f"],
                   rep("1", 4))
  expect_error(as_pla(transform(df, f = factor(c("no", "yes", "yes", "no")))),
               "output column `f` must hold 0 and 1 .* a factor with the levels \"no\", \"yes\"")
})

test_that("a result is a tidy table of its cubes", {
  res <- minimize(system.file("extdata", "adder2.pla", package = "velmin"), mode = "multi-min")
  d <- as.data.frame(res)
  outs <- res$solutions[[1]]$outputs
  expect_identical(names(d), c("solution", "cube", outs, "literals"))
  expect_identical(nrow(d), sum(res$cost$cubes))
  expect_identical(as.vector(table(d$solution)), res$cost$cubes)
  first <- d[d$solution == 1, ]
  expect_identical(first$cube, seq_len(res$cost$cubes[1]))
  # each output's products joined are its expression
  for (o in outs) {
    terms <- first$literals[first[[o]] == 1]
    expect_identical(expressions(res)[[o]], paste(o, "=", paste(terms, collapse = " + ")))
  }
})

test_that("summary() and length() of results and pla objects", {
  res <- minimize(system.file("extdata", "majority.pla", package = "velmin"), mode = "primes")
  s <- summary(res)
  expect_identical(s$cost, res$cost)
  expect_output(print(s), "mode \"primes\": 3 solutions")
  p <- res$solutions[[1]]
  sp <- summary(p)
  expect_identical(sp$cubes, length(p))
  expect_identical(sp$cost, pla_cost(p))
  expect_output(print(sp), "pla of type fd: 3 inputs \\(3 binary\\), 1 output, 3 cubes")
})

test_that("echo is printed with its cubes counted by set", {
  res <- minimize(system.file("extdata", "majority.pla", package = "velmin"), mode = "echo")
  p <- res$solutions[[1]]
  on <- sum(p$cubes[, "maj"] == "1")
  off <- sum(p$cubes[, "maj"] == "0")
  expect_identical(res$cost$cubes, on)
  out <- capture.output(print(res))
  expect_true(sprintf("solution 1 (%d cubes: %d ON-set, 0 don't-care, %d OFF-set):", on + off, on, off) %in% out)
})

test_that("expressions() of primes shows all primes unless a group is asked for", {
  lines <- gen_random_pla(4, 1, p_on = 0.5, p_dc = 0.1, seed = 5)
  res <- minimize(lines, mode = "primes")
  all <- expressions(res)
  expect_identical(attr(all, "primes"), "all")
  n_primes <- sum(res$cost$cubes)
  expect_identical(length(strsplit(sub("^f1 = ", "", all[["f1"]]), " + ", fixed = TRUE)[[1]]), n_primes)
  expect_identical(expressions(res, solution = "partially_redundant"),
                   expressions(res$solutions$partially_redundant))
})
