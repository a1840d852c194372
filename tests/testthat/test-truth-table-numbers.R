# Truth tables of binary inputs reach the typed entry as numbers, and the
# core builds its record from them.  Each case runs through that route and
# through the PLA text of the same `pla` (minimize() of the object), which
# must give identical results; the covers are checked against the table
# itself by an evaluator written here and the one of helper-pla.R.

# The ON-, DC- and OFF-set of a binary truth table over all its input
# points, point k + 1 for the inputs whose bits k has (the first input the
# least significant, as helper-pla.R counts), straight from the rows: an
# output 1 ON, NA don't care, 0 OFF, and an unlisted point OFF or don't care.
table_sets <- function(df, outputs, unlisted = "off") {
  inputs <- setdiff(names(df), outputs)
  n <- length(inputs)
  point <- if (nrow(df)) 1 + as.vector(as.matrix(df[inputs]) %*% 2^(seq_len(n) - 1L)) else numeric()
  on <- dc <- off <- matrix(FALSE, 2^n, length(outputs))
  for (j in seq_along(outputs)) {
    v <- df[[outputs[j]]]
    on[point[v %in% 1], j] <- TRUE
    dc[point[is.na(v)], j] <- TRUE
    off[point[v %in% 0], j] <- TRUE
  }
  listed <- seq_len(2^n) %in% point
  if (unlisted == "off") off[!listed, ] <- TRUE else dc[!listed, ] <- TRUE
  list(on = on | dc, dc = dc, off = off)
}

# Distinct random rows of n binary inputs with outputs 0, 1 or NA; `repeat_row`
# lists row 1 a second time, last.
numbers_table <- function(n, rows, nout, seed, repeat_row = FALSE) {
  set.seed(seed)
  points <- sample(2^n, rows) - 1
  df <- as.data.frame(outer(points, 2^(seq_len(n) - 1), function(k, b) (k %/% b) %% 2))
  names(df) <- letters[seq_len(n)]
  for (j in seq_len(nout)) {
    df[[paste0("f", j)]] <- sample(c(0, 1, NA), rows, replace = TRUE, prob = c(0.4, 0.45, 0.15))
  }
  if (repeat_row) df <- df[c(seq_len(rows), 1L), ]
  rownames(df) <- NULL
  df
}

# minimize() of case$x with the case's `outputs` and `unlisted`, where given.
minimize_case <- function(case, ...) {
  args <- Filter(Negate(is.null), list(outputs = case$outputs, unlisted = case$unlisted))
  do.call(minimize, c(list(case$x), args, list(...)))
}

test_that("a truth table as numbers gives what its PLA text gives, and the function of its rows", {
  cases <- list(
    list(name = "don't cares", x = numbers_table(5, 20, 1, seed = 1)),
    list(name = "three outputs", x = numbers_table(5, 24, 3, seed = 2), outputs = c("f1", "f2", "f3")),
    list(name = "outputs named out of order", x = numbers_table(4, 10, 2, seed = 3),
         outputs = c("f2", "f1")),
    list(name = "unlisted don't care", x = numbers_table(5, 14, 1, seed = 4), unlisted = "dc"),
    list(name = "repeated row", x = numbers_table(4, 9, 2, seed = 5, repeat_row = TRUE), outputs = 5:6),
    list(name = "empty ON-set", x = transform(numbers_table(4, 8, 1, seed = 6), f1 = 0)),
    list(name = "no rows", x = numbers_table(3, 4, 1, seed = 7)[0, ]),
    list(name = "logical and integer columns",
         x = transform(numbers_table(4, 11, 1, seed = 8), a = a == 1, b = as.integer(b))),
    list(name = "unnamed matrix", x = unname(as.matrix(numbers_table(4, 10, 1, seed = 9))),
         outputs = 5L)
  )
  for (case in cases) {
    x <- case$x
    df <- if (is.matrix(x)) setNames(as.data.frame(x), paste0("x", seq_len(ncol(x)))) else x
    df[] <- lapply(df, as.numeric)
    outputs <- if (is.null(case$outputs)) ncol(df) else case$outputs
    if (is.numeric(outputs)) outputs <- names(df)[outputs]
    unlisted <- if (is.null(case$unlisted)) "off" else case$unlisted
    input <- velmin:::prepare_input(x, case$outputs, case$unlisted)
    expect_true(is.matrix(input$table$cells) && is.null(input$text), label = case$name)
    p <- as_pla(x, outputs = case$outputs, unlisted = case$unlisted)
    expect_identical(input$pla, p, label = case$name)
    want <- table_sets(df, outputs, unlisted)
    for (mode in c("velmin", "qm", "primes")) {
      res <- minimize_case(case, mode = mode)
      expect_identical(res, minimize(p, mode = mode), label = paste(case$name, mode))
      if (mode == "primes") next
      cover <- cover_truth(pla_parse(velmin:::pla_lines(res$solutions[[1]])))
      expect_true(cover_equivalent(cover, want), label = paste(case$name, mode))
    }
    echo <- minimize_case(case, mode = "echo")
    expect_identical(echo, minimize(p, mode = "echo"), label = case$name)
    read <- pla_truth(pla_parse(velmin:::pla_lines(echo$solutions[[1]])))
    expect_identical(read$off, want$off, label = case$name)
    expect_identical(read$dc, want$dc, label = case$name)
    pos <- minimize_case(case, form = "pos")
    expect_identical(pos, minimize(p, form = "pos"), label = case$name)
    exact <- minimize_case(case, exact = TRUE)
    expect_identical(exact, minimize(p, exact = TRUE), label = case$name)
  }
  expect_identical(velmin:::vel_alloc_outstanding(), 0L)
})

test_that("tables of strings and of a pla's rows go as numbers too, and give what their text gives", {
  strings <- rbind(c("1", "-", "1", "1"), c("0", "0", "-", "0"), c("0", "1", "1", "-"))
  sets <- as.data.frame(new_pla(c("a", "b"), c("f", "g"), type = "fdr",
                                cubes = rbind(c("1", "1", "1", "0"), c("0", "-", "0", "0"),
                                              c("1", "0", "-", "1"), c("0", "0", "~", "~"))))
  for (x in list(strings, sets)) {
    input <- velmin:::prepare_input(x, NULL, NULL)
    expect_true(is.matrix(input$table$cells) && is.null(input$text))
    p <- as_pla(x)
    for (mode in c("velmin", "echo")) expect_identical(minimize(x, mode = mode), minimize(p, mode = mode))
  }
  # A multiple-valued input keeps the text route.
  mv <- data.frame(colour = factor(c("r", "g", "b")), f = c(1, 0, 1))
  input <- velmin:::prepare_input(mv, NULL, NULL)
  expect_true(is.null(input$table) && is.character(input$text))
  expect_identical(minimize(mv), minimize(as_pla(mv)))
})

test_that("faulty cells are named as they always were", {
  df <- data.frame(a = c(0, 1, 1), b = c(1, 0, 1), f = c(1, 0, NA))
  cases <- list(
    list(x = transform(df, b = c(1, NA, 0)), text = "input column `b` has missing values"),
    list(x = transform(df, a = c(0, 2, 1)), text = "input column `a` holds 2; only 0 and 1 are allowed"),
    list(x = transform(df, a = c(0L, 1L, -3L)), text = "input column `a` holds -3; only 0 and 1 are allowed"),
    list(x = transform(df, f = c(1, 0.5, 0)),
         text = "output column `f` holds 0.5; only 0 and 1 (NA for don't care) are allowed"),
    list(x = transform(df, b = c(1, NaN, 0)), text = "input column `b` has missing values"),
    list(x = rbind(df, data.frame(a = 1, b = 0, f = 1)),
         text = "rows 2 and 4 of the truth table give the same inputs different outputs"),
    list(x = setNames(data.frame(c(0, 1), c(1, 1), c(0, 1)), c("a", "a", "f")),
         text = "input and output names must be unique")
  )
  for (case in cases) {
    expect_error(minimize(case$x), case$text, fixed = TRUE)
    expect_error(as_pla(case$x), case$text, fixed = TRUE)
  }
  # NaN in an output is a don't care, as NA is
  nan <- transform(df, f = c(1, 0, NaN))
  expect_identical(minimize(nan), minimize(df))
})

test_that("a malformed table is refused by the core with a coded message, nothing left allocated", {
  good <- list(cells = matrix(c(0L, 1L, 1L, 0L, 1L, 2L), 2L), inputs = c("a", "b"), outputs = "f",
               type = "fd")
  run <- velmin:::engine_run("velmin", list(table = good), velmin:::engine_options("velmin"))
  expect_identical(run$messages$code, character())
  expect_identical(run$variables$inputs, c("a", "b"))
  bad <- list(cells = function(t) { t$cells[2, 3] <- 4L; t }, input = function(t) { t$cells[1, 1] <- 2L; t$cells[2, 2] <- -1L; t },
              na = function(t) { t$cells[1, 2] <- NA_integer_; t }, width = function(t) { t$outputs <- c("f", "g"); t },
              name = function(t) { t$inputs[2] <- NA_character_; t }, type = function(t) { t$type <- "fdx"; t },
              symbolic = function(t) { t$type <- "fc"; t })
  for (k in names(bad)) {
    run <- velmin:::engine_run("velmin", list(table = bad[[k]](good)), velmin:::engine_options("velmin"))
    expect_true("read_bad_table" %in% run$messages$code, label = k)
    expect_length(run$solutions, 0L)
    err <- tryCatch(velmin:::signal_run(run, FALSE), error = function(e) e)
    expect_s3_class(err, "velmin_error")
    expect_identical(err$code, "read_bad_table", label = k)
  }
  expect_identical(velmin:::vel_alloc_outstanding(), 0L)
})
