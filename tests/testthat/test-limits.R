# The time and work limits as R users meet them: the warning of class
# velmin_time_limit, the result's `limit` and what print() shows, the cost
# table of an answer cut short, and minimize_files() naming the file.  The
# work limit stops a run at the same step every time, so these tests use it
# where a cut must happen; a time limit of 0 is reached before the input is
# read.

limit_lines <- gen_random_pla(7, 2, "fd", p_on = 0.45, p_dc = 0.1, seed = 29)

# The run, its warnings of a limit and nothing else of them.
limited_run <- function(...) {
  caught <- list()
  res <- withCallingHandlers(minimize(...), velmin_time_limit = function(w) {
    caught[[length(caught) + 1L]] <<- w
    invokeRestart("muffleWarning")
  })
  list(res = res, warnings = caught)
}

test_that("every cut of a doubling ladder of work limits is a valid answer, flagged as such", {
  tt <- pla_truth(pla_parse(limit_lines))
  full <- minimize(limit_lines, mode = "qm", exact = TRUE)
  seen <- character()
  for (mode in c("velmin", "qm")) {
    for (k in 8:16) {
      info <- paste(mode, "work limit 2 ^", k)
      run <- limited_run(limit_lines, mode = mode, exact = TRUE, work_limit = 2^k)
      res <- run$res
      expect_true(cover_equivalent(solution_truth(res$solutions[[1]]), tt), info = info)
      if (is.null(res$limit)) {
        expect_length(run$warnings, 0)
        next
      }
      expect_length(run$warnings, 1)
      w <- run$warnings[[1]]
      expect_s3_class(w, "velmin_warning")
      expect_identical(w$limit, "work")
      expect_identical(res$limit$message, conditionMessage(w))
      expect_identical(res$limit$codes, w$codes)
      expect_match(conditionMessage(w), "^Work limit reached", info = info)
      # the note is in print(), and the answer is not called proven
      expect_true(res$limit$message %in% format(res), info = info)
      expect_false(res$cost$proven[1], info = info)
      if (isTRUE(res$cost$lower_bound[1] < res$cost$cubes[1])) {
        expect_gte(full$cost$cubes, res$cost$lower_bound[1])
      }
      seen <- union(seen, w$codes)
    }
  }
  # the loop cut short, the heuristic cover standing in for the primes,
  # and the search stopped with its bound all came up
  expect_true(all(c("time_limit_loop_cut", "time_limit_fallback", "time_limit_reached") %in% seen),
              label = paste(seen, collapse = ", "))
})

test_that("a work limit gives the same answer on every run; no limit, no note", {
  runs <- lapply(1:3, function(i) suppressWarnings(minimize(limit_lines, mode = "qm", exact = TRUE,
                                                            work_limit = 2^13)))
  for (r in runs[-1]) {
    expect_identical(r$solutions, runs[[1]]$solutions)
    expect_identical(r$cost, runs[[1]]$cost)
  }
  expect_false(is.null(runs[[1]]$limit))
  plain <- expect_silent(minimize(limit_lines, mode = "qm", exact = TRUE, time_limit = 1000,
                                  work_limit = 1e15))
  expect_null(plain$limit)
  expect_true(plain$cost$proven)
})

test_that("a limit reached before any answer is a velmin_error, not a warning", {
  for (args in list(list(time_limit = 0), list(work_limit = 1))) {
    err <- tryCatch(do.call(minimize, c(list(limit_lines, mode = "qm"), args)),
                    velmin_time_limit = function(w) w, error = function(e) e)
    expect_s3_class(err, "velmin_error")
    expect_identical(err$code, "time_limit_no_answer")
  }
})

test_that("work_limit is checked", {
  for (bad in list(0, -1, 1.5, NA_real_, "10", c(10, 20), 1e19)) {
    expect_error(minimize(limit_lines, work_limit = bad), "`work_limit` must be a whole number",
                 info = deparse(bad))
    expect_error(minimize_files(character(), work_limit = bad), "`work_limit`")
  }
})

test_that("minimize_files() names the file of every limit's warning and lists those files", {
  dir <- tempfile("limits")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  small <- file.path(dir, "small.pla")
  big <- file.path(dir, "big.pla")
  writeLines(c(".i 2", ".o 1", "11 1", ".e"), small)
  writeLines(limit_lines, big)
  caught <- list()
  res <- withCallingHandlers(minimize_files(c(small, big), mode = "qm", exact = TRUE,
                                            work_limit = 2^13),
                             velmin_time_limit = function(w) {
                               caught[[length(caught) + 1L]] <<- w
                               invokeRestart("muffleWarning")
                             })
  expect_length(caught, 1)
  expect_identical(caught[[1]]$file, big)
  expect_true(startsWith(conditionMessage(caught[[1]]), paste0(big, ": Work limit reached")))
  limited <- attr(res, "limited")
  expect_identical(limited$file, big)
  expect_identical(limited$limit, "work")
  expect_identical(limited$message, res[[big]]$limit$message)
  expect_null(res[[small]]$limit)
  expect_equal(nrow(attr(res, "failed")), 0)
})
