# Malformed input files: each gets its message and a clean return, writes no
# file and leaves no allocation behind.

fatal_cases <- list(
  list(c("00 1"), "unknown PLA size, need .i/.o or .mv"),
  list(c(".i x"), "error reading .i"),
  list(c(".o 1"), ".o cannot appear before .i"),
  list(c(".i 2", ".o x"), "error reading .o"),
  list(c(".i 2", ".mv 3 1 2 1"), "cannot mix .i and .mv"),
  list(c(".mv x"), "error reading .mv"),
  list(c(".mv 3 -1 2 2"), "num_binary_vars (second field of .mv) cannot be negative"),
  list(c(".mv 3 3"), "num_vars (1st field of .mv) must exceed num_binary_vars (2nd field of .mv)"),
  list(c(".mv 3 1 2"), "error reading .mv"),
  list(c(".i 2", ".o 1", ".type -fd"), "unknown type in .type command"),
  list(c(".ilb a b"), "PLA size must be declared before .ilb or .ob"),
  list(c(".ob f"), "PLA size must be declared before .ilb or .ob"),
  list(c(".label var=0 a b"), "PLA size must be declared before .label"),
  list(c(".mv 3 1 3 1", ".label x a b c"), "Error reading labels"),
  list(c(".mv 3 1 3 1", ".label var=7 a b c"), "Error reading labels"),
  list(c(".mv 3 1 3 1", ".label var=-1 a b c"), "Error reading labels"),
  list(c(".i 2", ".o 1", ".symbolic 0 1 ; a b"), "error reading .symbolic"),
  list(c(".i 2", ".o 1", ".symbolic zz ; a ;"), "error reading .symbolic"),
  list(c(".i 2", ".o 2", ".symbolic-output 0 1 ; a b"), "error reading .symbolic-output"),
  list(c(".phase 1"), "PLA size must be declared before .phase"),
  list(c(".i 2", ".o 4", ".phase 01 10"), "only 0 or 1 allowed in phase description"),
  list(c(".i 2", ".o 2", ".phase 0x"), "only 0 or 1 allowed in phase description"),
  list(c(".i 2", ".o 1", ".pair x"), "syntax error in .pair"),
  list(c(".i 2", ".o 1", ".pair -3"), "syntax error in .pair"),
  list(c(".i 2", ".o 1", ".pair 1000000000 (0 1)"), "syntax error in .pair"),
  list(c(".i 2", ".o 1", ".pair 1 (0 zz)"), "syntax error in .pair"),
  list(c(".i 3", ".o 1", ".symbolic 0 3 ; a b c d ;", "000 1"), ".symbolic requires binary variables")
)

test_that("every reader error stops the run with its message", {
  for (cs in fatal_cases) {
    run <- run_mode("echo", cs[[1]])
    info <- paste(cs[[1]], collapse = " | ")
    expect_true(sprintf("velmin: %s", cs[[2]]) %in% run$console, info = info)
    expect_equal(tail(run$console, 1), "Call to velmin finished with errors.", info = info)
    expect_null(run$out)
    expect_equal(run$allocs, 0L, info = info)
  }
})

test_that("sizes are checked before anything large is allocated", {
  for (lines in list(c(".i 2000000000", ".o 1", "0 1"), c(".i -3", ".o 1", "0 1"),
                     c(".i 2", ".o 2000000000", "00 1"), c(".i 2", ".o -1", "00 1"),
                     c(".mv 2000000000 1 2"), c(".mv 3 1 2000000000 1"),
                     c(".i 20000", ".o 1", "0 1"))) {
    run <- run_mode("echo", lines)
    info <- paste(lines, collapse = " | ")
    expect_true(any(grepl("^velmin: ", run$console)), info = info)
    expect_null(run$out)
    expect_equal(run$allocs, 0L, info = info)
  }
})

test_that("a file without cube lines cannot be processed", {
  run <- run_mode("echo", c(".i 2", ".o 1", ".e"))
  expect_true(any(grepl("^Unable to process truth table in file ", run$console)))
  expect_null(run$out)
  expect_equal(run$allocs, 0L)
})

test_that("warnings do not stop the run", {
  lines <- c(".i 2", ".o 1", "0x 1", "11 1", ".i 3", ".foo bar", ".e")
  run <- run_mode("echo", lines)
  expect_true("warning): input line #3 ignored" %in% run$console ||
                any(grepl("^warning\\): input line #3 ignored", run$console)))
  expect_true("extra .i ignored" %in% run$console)
  expect_true(".foo bar" %in% run$console)
  expect_length(run$solutions, 1)
})

test_that("long words, Windows line ends and binary garbage are handled", {
  long <- paste(rep("n", 100000), collapse = "")
  run <- run_mode("echo", c(".i 2", ".o 1", paste(".ilb", long, "b"), ".ob f", "11 1", ".e"))
  expect_length(run$solutions, 1)
  expect_true(any(grepl(long, run$solutions[[1]], fixed = TRUE)))

  path <- tempfile(fileext = ".pla")
  writeBin(charToRaw(".i 2\r\n.o 1\r\n11 1\r\n01 1\r\n.e\r\n"), path)
  run <- run_mode("echo", path = path)
  expect_length(run$solutions, 1)
  expect_equal(sum(pla_truth(pla_parse(run$solutions[[1]]))$on), 2)

  set.seed(42)
  for (k in 1:20) {
    writeBin(c(charToRaw(".i 3\n.o 2\n"), as.raw(sample(0:255, 300, TRUE))), path)
    run <- run_mode("echo", path = path)
    expect_equal(run$allocs, 0L)
  }
})
