# The pla class: reading, writing, conversion from truth tables, checks
# and methods.  Functions are compared through the independent evaluator.

example_file <- function(name) system.file("extdata", name, package = "velmin")

test_that("read_pla reads the bundled files as the independent reader does", {
  for (name in c("adder2.pla", "fdr_type.pla", "fr_type.pla", "majority.pla", "mvinput.pla")) {
    lines <- readLines(example_file(name))
    p <- read_pla(example_file(name))
    expect_s3_class(p, "pla")
    ref <- pla_parse(lines)
    expect_identical(p$type, ref$type, label = name)
    expect_identical(length(p), length(ref$cubes), label = name)
    expect_identical(pla_object_truth(p), pla_truth(ref), label = name)
    if (!is.null(ref$ilb)) expect_identical(p$inputs[seq_along(ref$ilb)], ref$ilb)
    if (!is.null(ref$ob)) expect_identical(p$outputs, ref$ob)
  }
  mv <- read_pla(example_file("mvinput.pla"))
  expect_identical(mv$sizes, c(2L, 2L, 3L))
  expect_identical(mv$values[[3]], c("red", "green", "blue"))
  expect_identical(unname(mv$cubes[3, ]), c("-", "-", "010", "1", "0"))
})

test_that("symbolic files are read through the compiled reader", {
  p <- read_pla(example_file("symbolic.pla"))
  expect_identical(p$type, "fdr")
  expect_identical(p$values[[2]], c("idle", "busy", "done", "error"))
  expect_identical(p$inputs[1], "req")
  echo <- minimize(example_file("symbolic.pla"), mode = "echo")$solutions[[1]]
  expect_identical(p, echo)
})

test_that("cube lines in every layout read the same", {
  layouts <- list(
    c("1-0 1", "011 0"),
    c("1 - 0 | 1", "0 1 1 | 0"),
    c("1-0|1", "011|0"),
    c("120 4", "011 3"),
    c("1-0 1 011 0"),
    c("1-0 1 # a comment", "011 0")
  )
  expected <- rbind(c("1", "-", "0", "1"), c("0", "1", "1", "0"))
  for (body in layouts) {
    p <- as_pla(c(".i 3", ".o 1", body, ".e"))
    expect_identical(unname(p$cubes), expected, label = paste(body, collapse = " / "))
  }
  named <- as_pla(c(".mv 3 1 -3 2", "1 red 10", "0 - 01", "- blue 1-", "1 ~ 00", ".e"))
  expect_identical(named$values[[2]], c("red", "blue", "0"))
  expect_identical(unname(named$cubes[, 2]), c("100", "111", "010", "000"))
  positional <- as_pla(c(".mv 3 1 3 1", ".label var=1 lo mid hi", "1 100 1", "0 011 1", ".e"))
  expect_identical(positional$values[[2]], c("lo", "mid", "hi"))
  expect_identical(unname(positional$cubes[, 2]), c("100", "011"))
})

test_that("lines the compiled reader ignores are read by it, with its warning", {
  path <- write_pla_lines(c(".i 2", ".o 1", "11 1", "1x 1", "00 1", ".e"))
  on.exit(unlink(path))
  expect_warning(p <- read_pla(path), class = "velmin_warning")
  expect_identical(pla_object_truth(p), pla_truth(pla_parse(c(".i 2", ".o 1", "11 1", "00 1", ".e"))))
  expect_error(read_pla(file.path(tempdir(), "none.pla")), "no such file")
  expect_error(as_pla(c(".i 2", "11 1")), "^unknown PLA size, need .i/.o or .mv$", class = "velmin_error")
})

pla_cases <- function() {
  list(
    binary = new_pla(c("a", "b", "c"), c("f", "g"),
                     rbind(c("1", "-", "0", "1", "0"), c("?", "0", "1", "-", "1")), type = "fd"),
    fdr = new_pla(c("a", "b"), c("f", "g"),
                  rbind(c("1", "1", "1", "~"), c("0", "-", "0", "-"), c("1", "0", "~", "1")),
                  type = "fdr"),
    fr = new_pla(c("p", "q"), c("u", "v"), rbind(c("1", "0", "1", "0"), c("0", "0", "0", "1")),
                 type = "fr"),
    mv = new_pla(c("x", "colour", "size"), c("go", "warn"),
                 rbind(c("1", "100", "01", "1", "0"), c("-", "011", "11", "0", "1"),
                       c("0", "000", "10", "-", "1")),
                 values = list(NULL, c("red", "green", "blue"), c("S", "L")), type = "fd"),
    only_mv = new_pla("colour", "f", rbind(c("110", "1")),
                      values = list(c("red", "green", "blue"))),
    empty = new_pla(c("a", "b"), "f"),
    no_inputs = new_pla(character(), "f", matrix("1", 1, 1))
  )
}

test_that("write_pla then read_pla gives the object back, and the entry reads the file", {
  for (nm in names(pla_cases())) {
    p <- pla_cases()[[nm]]
    path <- tempfile(fileext = ".pla")
    expect_identical(write_pla(p, path), path)
    expect_identical(read_pla(path), p, label = nm)
    if (nm == "no_inputs") next
    # the compiled reader reads the same function, without a complaint but
    # the notice of the cubes that hold no minterm ("?", no value), which
    # it drops
    run <- run_mode("echo", path = path)
    complaints <- run$console[!grepl("holds no minterm and is dropped$", run$console)]
    expect_false(any(grepl("warning|ignored|velmin:|Unable", complaints)), label = nm)
    tt <- pla_object_truth(p)
    if (!any(tt$on & tt$off) && !any(tt$dc & tt$off) && all(tt$on | tt$dc | tt$off)) {
      echoed <- pla_truth(pla_parse(run$solutions[[1]]))
      expect_identical(echoed$on & !echoed$dc, tt$on & !tt$dc, label = nm)
      expect_identical(echoed$off, tt$off, label = nm)
    }
    unlink(path)
  }
  expect_error(write_pla(pla_cases()$binary), "no default file")
  expect_error(write_pla(data.frame(a = 1), tempfile()), "must be a pla object")
})

test_that("as_pla turns truth tables into cubes", {
  df <- data.frame(colour = factor(c("red", "green", "blue", "red"), levels = c("red", "green", "blue")),
                   a = c(TRUE, FALSE, TRUE, FALSE), b = c(0, 1, 1, 0), f = c(1, NA, 0, 1), g = c(FALSE, TRUE, NA, FALSE))
  p <- as_pla(df, outputs = c("f", "g"))
  expect_identical(p$inputs, c("a", "b", "colour"))
  expect_identical(p$outputs, c("f", "g"))
  expect_identical(p$type, "fd")
  expect_identical(unname(p$cubes),
                   rbind(c("1", "0", "100", "1", "0"), c("0", "1", "010", "-", "1"),
                         c("1", "1", "001", "0", "-"), c("0", "0", "100", "1", "0")))
  expect_identical(as_pla(df[, c("a", "b", "g")])$outputs, "g")
  expect_identical(as_pla(df, outputs = 4:5), p)
  m <- as_pla(cbind(c(0, 1), c(1, 1), c(1, 0)))
  expect_identical(c(m$inputs, m$outputs), c("x1", "x2", "x3"))
  expect_identical(as_pla(p), p)

  errors <- list(
    list(df = data.frame(a = c(0, NA), f = c(1, 0)), message = "input column `a` has missing values"),
    list(df = data.frame(a = c(0, 2), f = c(1, 0)), message = "input column `a` holds 2"),
    list(df = data.frame(a = c("x", "y"), f = c(1, 0)), message = "input column `a` must hold 0 and 1 or be a factor"),
    list(df = data.frame(a = c(0, 1), f = c(1, 3)), message = "output column `f` holds 3"),
    list(df = data.frame(a = c(0, 1, 0), f = c(1, 0, 0)), message = "rows 1 and 3 .* different outputs"),
    list(df = data.frame(a = factor(c("u", "u")), f = c(1, 1)), message = "needs at least two value names"),
    list(df = data.frame(`a b` = c(0, 1), f = c(1, 0), check.names = FALSE), message = "without white space")
  )
  for (case in errors) expect_error(as_pla(case$df), case$message)
  expect_error(as_pla(data.frame(a = 0:1, f = 0:1), outputs = "nope"), "`outputs` must name")
})

test_that("new_pla checks that the parts fit", {
  cases <- list(
    list(args = list(c("a", "a"), "f"), message = "unique"),
    list(args = list("a", "f", matrix("2", 1, 2)), message = "not PLA notation"),
    list(args = list("a", "f", matrix("1", 1, 3)), message = "one column per input and output"),
    list(args = list("a", "f", type = "fx"), message = "`type` must be one of"),
    list(args = list(c("m", "a"), "f", values = list(c("u", "v"), NULL)), message = "binary inputs must come before"),
    list(args = list("m", "f", matrix(c("10", "1"), 1), values = list(c("u", "v", "w"))), message = "not PLA notation"),
    list(args = list("m", "f", values = list(c("u", "-"))), message = "cannot name a value"),
    list(args = list("m", "f", values = list(c("u", "u"))), message = "duplicated value names"),
    list(args = list("a", character()), message = "`outputs` must be a character vector")
  )
  for (case in cases) expect_error(do.call(new_pla, case$args), case$message)
})

test_that("methods: length, format, print, as.data.frame, cost", {
  p <- pla_cases()$mv
  expect_identical(length(p), 3L)
  lines <- format(p)
  expect_length(lines, 4L)
  expect_match(lines[1], "^x +colour +size +\\| go +warn$")
  expect_match(lines[2], "^1 +red +L +\\| 1 +0$")
  expect_match(lines[3], "^- +green\\|blue +- +\\| 0 +1$")
  expect_match(lines[4], "^0 +~ +S +\\| - +1$")
  out <- capture.output(print(p))
  expect_match(out[1], "3 inputs \\(1 binary, 2 multiple-valued\\), 2 outputs, 3 cubes, type fd")
  expect_match(out[length(out)], "^cost: ")
  # the cubes left out are counted, in the singular for one
  expect_match(capture.output(print(pla_cases()$binary, n = 1))[4], "\\.\\.\\. 1 more cube$")
  expect_match(capture.output(print(p, n = 1))[4], "\\.\\.\\. 2 more cubes$")
  expect_match(tail(capture.output(print(pla_cases()$only_mv)), 1), "^cost: 1 cube, ")
  expect_output(print(summary(pla_cases()$only_mv)), "cost: 1 cube, ")
  d <- as.data.frame(p)
  expect_identical(names(d), c("x", "colour", "size", "go", "warn"))
  # one row per value of a cube's multiple-valued inputs, none for a cube
  # without a value
  expect_identical(d$colour, factor(c("red", "green", "green", "blue", "blue"),
                                    levels = c("red", "green", "blue")))
  expect_identical(d$size, factor(c("L", "S", "L", "S", "L"), levels = c("S", "L")))
  expect_identical(d$go, c(1, 0, 0, 0, 0))
  # every cube has an ON output: cube 1 restricts x, colour and size (3
  # input literals), cube 2 colour (1), cube 3 all three (3); one output
  # literal each
  expect_identical(pla_cost(p), data.frame(cubes = 3L, input_literals = 7L, output_literals = 3L,
                                           total_literals = 10L))
  # "1 - 0" has two literals, "? 0 1" four ("?" counts two)
  expect_identical(pla_cost(pla_cases()$binary)$input_literals, 6L)
  expect_identical(pla_cost(pla_cases()$fr)$cubes, 2L)
  expect_output(str(p), "<pla> List of 6")
})

test_that("results print their cost and solutions and convert to data frames", {
  res <- minimize(example_file("majority.pla"), mode = "primes")
  out <- capture.output(print(res))
  expect_match(out[1], "mode \"primes\", 3 solutions")
  expect_true(any(grepl("^essential primes \\(3\\):$", out)))
  expect_true(any(grepl("^totally redundant primes \\(0\\):$", out)))
  d <- as.data.frame(res)
  expect_identical(names(d), c("solution", "cube", "maj", "literals"))
  expect_identical(nrow(d), 3L)
  expect_identical(unique(d$solution), "essential")
  expect_identical(d$literals, c("a b", "a c", "b c"))
  expect_identical(res$cost$solution, c("essential", "partially_redundant", "totally_redundant"))
  # the cost table, proof columns included, fits 80 columns
  old <- options(width = 80)
  on.exit(options(old), add = TRUE)
  for (r in list(res, minimize(example_file("adder2.pla"), mode = "multi-min", exact = TRUE))) {
    for (out in list(capture.output(print(r)), capture.output(print(summary(r))))) {
      header <- grep("^ *solution +cubes ", out, value = TRUE)
      expect_length(header, 1L)
      expect_match(header, "lower_bound$")
      expect_lte(max(nchar(out[seq(which(out == header), length.out = nrow(r$cost) + 1L)])), 80L)
    }
  }
  expect_identical(length(res), 3L)
  expect_output(str(res), "<velmin_result> List of 7")
})
