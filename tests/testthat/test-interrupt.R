# The user's interrupt (Ctrl-C) during a long run.  It cannot be delivered
# to the session running the tests, so a child R process runs the entry and
# is sent SIGINT while it is busy; it reports what it saw on its standard
# output.  The run must stop with its message, release everything, leave
# the earlier "veltemp.out" as it was, and hand the interrupt back to R as
# an interrupt condition; R goes on, and the next run gives what a fresh
# run gives.

test_that("SIGINT stops a long run, R takes the interrupt and the next run works", {
  skip_on_os("windows")
  rscript <- file.path(R.home("bin"), "Rscript")
  skip_if_not(file.exists(rscript), "Rscript not found")
  lib <- dirname(find.package("velmin"))
  skip_if_not(file.exists(file.path(lib, "velmin", "Meta", "package.rds")),
              "velmin is not installed, so a child process cannot load it")

  dir <- tempfile("velmin-interrupt")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE), add = TRUE)
  # An exact minimization of minutes, and a small function.
  big <- write_pla_lines(gen_random_pla(14, 1, "fd", p_on = 0.45, p_dc = 0.1, seed = 3), dir)
  small <- write_pla_lines(gen_arith(2, "adder"), dir)
  script <- file.path(dir, "child.R")
  writeLines(c(
    sprintf("library(velmin, lib.loc = %s)", deparse(lib)),
    sprintf("setwd(%s)", deparse(dir)),
    sprintf("vel_main('qm', %s)", deparse(small)),
    "fresh <- readLines('veltemp.out')",
    "writeLines(as.character(Sys.getpid()), 'pid.tmp')",
    "invisible(file.rename('pid.tmp', 'pid'))",
    sprintf("r <- tryCatch({ vel_main('qm', %s); 'returned' },", deparse(big)),
    "              interrupt = function(e) 'interrupt condition')",
    "cat('after:', r, '\\n')",
    "cat('blocks:', velmin:::vel_alloc_outstanding(), '\\n')",
    "cat('earlier kept:', identical(readLines('veltemp.out'), fresh), '\\n')",
    sprintf("vel_main('qm', %s)", deparse(small)),
    "cat('next same:', identical(readLines('veltemp.out'), fresh), '\\n')",
    "cat('done\\n')"
  ), script)

  out <- file.path(dir, "out.txt")
  err <- file.path(dir, "err.txt")
  system2(rscript, c("--vanilla", shQuote(script)), stdout = out, stderr = err, wait = FALSE)
  lines_of <- function(path) if (file.exists(path)) readLines(path, warn = FALSE) else character()
  halted <- function() any(grepl("Execution halted", lines_of(err)))
  wait_for <- function(ready, seconds) {
    for (i in seq_len(seconds * 10)) {
      if (ready()) return(TRUE)
      Sys.sleep(0.1)
    }
    FALSE
  }
  pid_file <- file.path(dir, "pid")
  if (!wait_for(function() file.exists(pid_file) || halted(), 60) || !file.exists(pid_file)) {
    fail(paste(c("the child R process did not start:", lines_of(err)), collapse = "\n"))
    return()
  }
  pid <- as.integer(readLines(pid_file))
  # The child is inside the entry from the moment it wrote its pid; a
  # second later it is well into the run.
  Sys.sleep(1)
  tools::pskill(pid, tools::SIGINT)
  finished <- wait_for(function() "done" %in% lines_of(out) || halted(), 120)
  if (!finished) tools::pskill(pid, tools::SIGKILL)
  expect_true(finished)

  expect_equal(trimws(lines_of(out)),
               c("velmin: interrupted", "Call to velmin finished with errors.",
                 "after: interrupt condition", "blocks: 0", "earlier kept: TRUE",
                 "next same: TRUE", "done"))
})

# A time limit (setTimeLimit) met in the middle of a run stops it like an
# interrupt, but R's own error is raised once the run has unwound, so that
# tryCatch(error = ...) takes it; a child process keeps the limit away from
# the test session.
test_that("a time limit met in a run stays R's error and everything is released", {
  skip_on_os("windows")
  rscript <- file.path(R.home("bin"), "Rscript")
  skip_if_not(file.exists(rscript), "Rscript not found")
  lib <- dirname(find.package("velmin"))
  skip_if_not(file.exists(file.path(lib, "velmin", "Meta", "package.rds")),
              "velmin is not installed, so a child process cannot load it")

  dir <- tempfile("velmin-limit")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE), add = TRUE)
  big <- write_pla_lines(gen_random_pla(14, 1, "fd", p_on = 0.45, p_dc = 0.1, seed = 3), dir)
  script <- file.path(dir, "child.R")
  writeLines(c(
    sprintf("library(velmin, lib.loc = %s)", deparse(lib)),
    sprintf("setwd(%s)", deparse(dir)),
    "setTimeLimit(elapsed = 1)",
    sprintf("r <- tryCatch({ vel_main('qm', %s); 'returned' },", deparse(big)),
    "              error = function(e) paste('error:', conditionMessage(e)),",
    "              interrupt = function(e) 'interrupt condition')",
    "setTimeLimit()",
    "cat('after:', r, '\\n')",
    "cat('blocks:', velmin:::vel_alloc_outstanding(), '\\n')",
    "cat('written:', file.exists('veltemp.out'), '\\n')"
  ), script)
  out <- system2(rscript, c("--vanilla", shQuote(script)), stdout = TRUE, stderr = TRUE,
                 timeout = 120)
  expect_equal(trimws(out),
               c("velmin: interrupted", "Call to velmin finished with errors.",
                 "after: error: reached elapsed time limit", "blocks: 0", "written: FALSE"))
})
