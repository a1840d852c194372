# The wrapper's argument checks and the entry's frame: a missing input, the
# banner under "VEL_VERBOSE_DEBUG", and no allocation left behind.

test_that("arguments other than one non-NA string are refused before the call", {
  bad <- list(NULL, NA, NA_character_, character(), c("echo", "qm"), 1, 1L, TRUE,
              list("echo"), factor("echo"))
  for (x in bad) {
    expect_error(vel_main(x, "in.pla"), "`mode` must be a single non-NA string",
                 fixed = TRUE, info = deparse(x))
    expect_error(vel_main("echo", x), "`path` must be a single non-NA string",
                 fixed = TRUE, info = deparse(x))
  }
  expect_error(vel_main("echo"), "path")
  expect_equal(velmin:::vel_alloc_outstanding(), 0L)
})

test_that("an input that cannot be opened is reported and nothing is written", {
  wd <- tempfile("velentry")
  dir.create(wd)
  old <- setwd(wd)
  on.exit({
    setwd(old)
    unlink(wd, recursive = TRUE)
  })
  missing <- file.path(wd, "no such dir", "in.pla")
  for (mode in c("echo", "velmin", "no-such-mode")) {
    out <- capture.output(res <- withVisible(vel_main(mode, missing)))
    expect_equal(out, paste("Unable to open", missing), info = mode)
    expect_false(res$visible)
    expect_false(res$value)
  }
  expect_false(file.exists("veltemp.out"))
  expect_equal(velmin:::vel_alloc_outstanding(), 0L)
})

# The value tells a result written by this call from an older file that a
# failed call leaves in place.
test_that("vel_main returns, invisibly, whether this call wrote veltemp.out", {
  wd <- tempfile("velentry")
  dir.create(wd)
  old <- setwd(wd)
  on.exit({
    setwd(old)
    unlink(wd, recursive = TRUE)
  })
  writeLines(c(".i 2", ".o 1", "11 1", ".e"), "good.pla")
  writeLines(c(".i 2", ".o 1", ".type nonsense", "11 1", ".e"), "fatal.pla")
  writeLines(c(".i 2", ".o 1", ".type fr", "1- 1", "11 0", ".e"), "overlap.pla")
  writeLines(c(".i 2", ".o 1", ".e"), "empty.pla")
  cases <- list(list("qm", "good.pla", TRUE), list("echo", "good.pla", TRUE),
                list("qm", "fatal.pla", FALSE), list("velmin", "overlap.pla", FALSE),
                list("echo", "empty.pla", FALSE), list("qm2", "good.pla", FALSE),
                list("echo", "no-such.pla", FALSE), list("echo", ".", FALSE))
  for (case in cases) {
    writeLines("stale", "veltemp.out")
    capture.output(res <- withVisible(vel_main(case[[1]], case[[2]])))
    info <- paste(case[[1]], case[[2]])
    expect_false(res$visible, info = info)
    expect_identical(res$value, case[[3]], info = info)
    expect_identical(readLines("veltemp.out")[1] != "stale", case[[3]], info = info)
  }
  expect_equal(velmin:::vel_alloc_outstanding(), 0L)
})

test_that("a leading ~ in the path is expanded", {
  home_missing <- "~/velmin-no-such-file.pla"
  skip_if(file.exists(path.expand(home_missing)))
  out <- capture.output(vel_main("echo", home_missing))
  expect_equal(out, paste("Unable to open", path.expand(home_missing)))
})

test_that("VEL_VERBOSE_DEBUG, even empty, prints the banner first", {
  old <- Sys.getenv("VEL_VERBOSE_DEBUG", unset = NA)
  on.exit(if (is.na(old)) Sys.unsetenv("VEL_VERBOSE_DEBUG") else Sys.setenv(VEL_VERBOSE_DEBUG = old))
  for (value in c("", "1")) {
    Sys.setenv(VEL_VERBOSE_DEBUG = value)
    out <- capture.output(vel_main("echo", "/nonexistent/in.pla"))
    expect_equal(out, c("# velmin 0.1.0", "Unable to open /nonexistent/in.pla"), info = value)
  }
  Sys.unsetenv("VEL_VERBOSE_DEBUG")
  out <- capture.output(vel_main("echo", "/nonexistent/in.pla"))
  expect_equal(out, "Unable to open /nonexistent/in.pla")
})

test_that("a run stopped by fatal reports it, releases everything, and the next run is clean", {
  wd <- tempfile("velentry")
  dir.create(wd)
  old <- setwd(wd)
  on.exit({
    setwd(old)
    unlink(wd, recursive = TRUE)
  })
  writeLines(c(".i 2", ".o 1", ".type nonsense", "11 1", ".e"), "bad.pla")
  writeLines(c(".i 2", ".o 1", ".type f", "11 1", ".e"), "good.pla")
  out <- capture.output(vel_main("echo", "bad.pla"))
  expect_equal(tail(out, 2),
               c("velmin: unknown type in .type command", "Call to velmin finished with errors."))
  expect_false(file.exists("veltemp.out"))
  expect_equal(velmin:::vel_alloc_outstanding(), 0L)

  out <- capture.output(vel_main("echo", "good.pla"))
  expect_equal(out, character())
  expect_true(file.exists("veltemp.out"))
  expect_true(any(readLines("veltemp.out") == ".i 2"))
  expect_equal(velmin:::vel_alloc_outstanding(), 0L)
})
