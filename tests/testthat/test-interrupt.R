# The user's interrupt (Ctrl-C) during a long run.  It cannot be delivered
# to the session running the tests, so a child R process runs the entry and
# is sent SIGINT while it is busy; it reports what it saw on its standard
# output.  The run must stop with its message, release everything, leave
# the earlier "veltemp.out" as it was, and hand the interrupt back to R as
# an interrupt condition; R goes on, and the next run gives what a fresh
# run gives.

test_that("SIGINT stops a long run, R takes the interrupt and the next run works", {
  skip_on_os("windows")
  child <- child_setup("velmin-interrupt")
  rscript <- child$rscript
  lib <- child$lib
  dir <- child$dir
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
  child <- child_setup("velmin-limit")
  rscript <- child$rscript
  lib <- child$lib
  dir <- child$dir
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

# R's allocator failing in a run jumps out of it: the run is released on
# the way out, minimize() and vel_main() report a velmin_error "out of
# memory", and the next call works.  A child process runs under an address-space limit a
# little above what R with velmin loaded takes, so that the masks of a
# 16 000-input geometry (about 67 MB) cannot be had.
test_that("an allocator failure is a velmin_error and leaves nothing allocated", {
  skip_on_os(c("windows", "mac"))
  skip_if_not(file.exists("/proc/self/status"), "no /proc to read the process size from")
  child <- child_setup("velmin-oom")
  rscript <- child$rscript
  lib <- child$lib
  dir <- child$dir
  on.exit(unlink(dir, recursive = TRUE), add = TRUE)
  wide <- file.path(dir, "wide.pla")
  writeLines(c(".i 16000", ".o 1", ".e"), wide)
  script <- file.path(dir, "child.R")
  writeLines(c(
    sprintf("library(velmin, lib.loc = %s)", deparse(lib)),
    "size <- as.numeric(sub('[^0-9]*([0-9]+).*', '\\\\1',",
    "                       grep('^VmSize', readLines('/proc/self/status'), value = TRUE)))",
    "if (nzchar(Sys.getenv('VELMIN_MEASURE'))) { cat(size, '\\n'); quit() }",
    sprintf("r <- tryCatch(minimize(%s, mode = 'echo'), error = function(e) e)", deparse(wide)),
    "cat('class:', class(r)[1], '\\n')",
    "cat('message:', conditionMessage(r), '\\n')",
    "cat('blocks:', velmin:::vel_alloc_outstanding(), '\\n')",
    "cat('next:', minimize(c('.i 2', '.o 1', '11 1', '.e'))$cost$cubes, '\\n')",
    sprintf("setwd(%s)", deparse(dir)),
    sprintf("v <- tryCatch(capture.output(vel_main('echo', %s)), error = function(e) e)", deparse(wide)),
    "cat('vel_main:', class(v)[1], v$code, conditionMessage(v), '\\n')",
    "cat('blocks:', velmin:::vel_alloc_outstanding(), '\\n')"
  ), script)
  size <- as.numeric(system2(rscript, c("--vanilla", shQuote(script)), stdout = TRUE,
                             env = "VELMIN_MEASURE=1"))
  skip_if_not(length(size) == 1L && !is.na(size), "the child's size could not be read")
  out <- system(sprintf("ulimit -v %d && %s --vanilla %s 2>&1", as.integer(size + 30000),
                        shQuote(rscript), shQuote(script)), intern = TRUE)
  expect_equal(trimws(out), c("class: velmin_error", "message: out of memory", "blocks: 0",
                              "next: 1", "vel_main: velmin_error out_of_memory out of memory",
                              "blocks: 0"))
})
