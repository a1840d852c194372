# expressions(): the R code of every output evaluates to the function, by
# the independent evaluator; the text form reads as written by hand.

# All input points of a PLA as a data frame, in the order of the
# evaluator's minterm numbers (the first variable varies fastest); binary
# inputs as 0/1, multiple-valued ones as factors of their value names.
points_frame <- function(p_ref, names, values) {
  cols <- lapply(seq_along(p_ref$sizes), function(v) {
    if (is.null(values[[v]])) 0:1 else factor(values[[v]], levels = values[[v]])
  })
  df <- expand.grid(cols, KEEP.OUT.ATTRS = FALSE, stringsAsFactors = FALSE)
  names(df) <- names
  df
}

expect_expressions_compute <- function(lines, mode = "velmin") {
  res <- minimize(lines, mode = mode)
  sol <- res$solutions[[1]]
  p_ref <- pla_parse(lines)
  tt <- pla_truth(p_ref)
  df <- points_frame(p_ref, sol$inputs, sol$values)
  e <- expressions(res, style = "r")
  expect_named(e, sol$outputs)
  for (j in seq_along(e)) {
    value <- rep_len(eval(str2lang(e[[j]]), df), nrow(df))
    care <- !tt$dc[, j]
    expect_identical(value[care], tt$on[care, j], label = paste(sol$outputs[j], "=", e[[j]]))
  }
  res
}

test_that("the R expressions of a cover evaluate to the function", {
  cases <- list(
    random = gen_random_pla(4, 3, p_on = 0.4, p_dc = 0.15, seed = 5),
    adder = gen_arith(2, "adder"),
    comparator = gen_arith(2, "comparator"),
    symmetric = gen_symmetric(5, c(1, 3)),
    random_mv = gen_random_pla(2, 2, p_on = 0.4, p_dc = 0.1, seed = 9, mv = c(3L, 4L)),
    constants = c(".i 2", ".o 3", ".ilb p q", ".ob zero one mixed", ".type fr",
                  "00 010", "01 010", "10 011", "11 01-", ".e")
  )
  for (nm in names(cases)) expect_expressions_compute(cases[[nm]])
  expect_expressions_compute(cases$random, mode = "qm")
  res <- expect_expressions_compute(cases$constants)
  expect_identical(unname(expressions(res, "r")[c("zero", "one")]), c("FALSE", "TRUE"))
  expect_identical(unname(expressions(res)[c("zero", "one")]), c("zero = 0", "one = 1"))
})

test_that("expressions are written as by hand", {
  p <- new_pla(c("a", "b", "c"), "f", rbind(c("1", "0", "-", "1"), c("-", "-", "1", "1"),
                                         c("0", "0", "0", "-"), c("1", "?", "1", "1")))
  expect_identical(expressions(p), c(f = "f = a b' + c"))
  expect_identical(expressions(p, "r"), c(f = "a & !b | c"))
  mv <- new_pla(c("x", "2nd", "colour"), c("go", "stop"),
                rbind(c("1", "-", "101", "1", "0"), c("-", "1", "010", "1", "0"),
                      c("-", "-", "111", "0", "1")),
                values = list(NULL, NULL, c("red", "green", "blue")))
  expect_identical(expressions(mv),
                   c(go = "go = x colour{red,blue} + 2nd colour{green}", stop = "stop = 1"))
  expect_identical(expressions(mv, "r"),
                   c(go = "x & colour %in% c(\"red\", \"blue\") | `2nd` & colour == \"green\"",
                     stop = "TRUE"))
  df <- data.frame(x = c(1, 0, 0), `2nd` = c(0, 1, 0), colour = c("blue", "green", "green"),
                   check.names = FALSE)
  expect_identical(eval(str2lang(expressions(mv, "r")[["go"]]), df), c(TRUE, TRUE, FALSE))
  empty <- new_pla(c("a", "b"), "f")
  expect_identical(expressions(empty, "r"), c(f = "FALSE"))
})

test_that("a solution of a result is chosen by number or name", {
  res <- minimize(system.file("extdata", "majority.pla", package = "velmin"), mode = "primes")
  expect_identical(expressions(res, solution = "essential"), expressions(res$solutions[[1]]))
  expect_identical(expressions(res, solution = 3), c(maj = "maj = 0"))
  expect_error(expressions(res, solution = 4), "must pick one solution")
  expect_error(expressions(data.frame()), "must be a pla object")
  expect_error(expressions(res, style = "latex"), "should be one of")
})
