# Cube lines the reader ignores: each named by its input, line and text as
# written, counted, and an input whose every cube line was ignored is an
# error rather than the function 0.

collect_warnings <- function(expr) {
  got <- list()
  value <- withCallingHandlers(expr, warning = function(w) {
    got[[length(got) + 1L]] <<- w
    invokeRestart("muffleWarning")
  })
  list(value = value, warnings = got)
}

test_that("an ignored line is quoted as written, with its input and line", {
  path <- tempfile(fileext = ".pla")
  on.exit(unlink(path))
  writeLines(c(".i 3", ".o 1", "1x1 1", "0-0 2", "111 1", ".e"), path)
  r <- collect_warnings(minimize(path))
  msgs <- vapply(r$warnings, conditionMessage, "")
  expect_identical(msgs, sprintf("\"%s\", line 3: the cube line \"1x1 1\" is ignored", path))
  expect_identical(r$warnings[[1]]$code, "read_line_ignored")
  expect_identical(r$warnings[[1]]$line, 3L)
  # the line is left out; the others stay: 0-0 is a don't care, 111 is on
  tt <- pla_truth(pla_parse(c(".i 3", ".o 1", "0-0 2", "111 1", ".e")))
  expect_true(cover_equivalent(solution_truth(r$value$solutions[[1]]), tt))

  # a short line runs on into the next: named by the line it began on
  r <- collect_warnings(minimize(c(".i 3", ".o 1", "111 1", "11 1", ".e")))
  msgs <- vapply(r$warnings, conditionMessage, "")
  expect_true(any(msgs == paste0("the PLA text, line 4: the cube line \"11 1\" is ignored; ",
                                 "its cube runs on into line 5 (\".e\")")))
})

test_that("ignored lines are counted, and past the first ten only counted", {
  lines <- c(".i 2", ".o 1", "11 1", sprintf("1%s 1", rep("x", 25)), ".e")
  r <- collect_warnings(minimize(lines))
  codes <- vapply(r$warnings, function(w) w$code, "")
  expect_identical(sum(codes == "read_line_ignored"), 10L)
  last <- r$warnings[[length(r$warnings)]]
  expect_identical(last$code, "read_lines_ignored")
  expect_identical(last$count, 25L)
  expect_match(conditionMessage(last), "^the PLA text: 25 cube lines ignored, the first 10 shown$")
  expect_s3_class(last, "velmin_warning")
})

test_that("an input whose every cube line was ignored is an error, not the function 0", {
  x <- c(".i 3", ".o 1", "1x1 1", "0y0 1", ".e")
  err <- tryCatch(suppressWarnings(minimize(x)), error = function(e) e)
  expect_s3_class(err, "velmin_error")
  expect_identical(err$code, "read_all_lines_ignored")
  expect_match(conditionMessage(err), "^the PLA text has no cube line the reader could read: all 2 were ignored$")
  # a function whose lines hold no ON point is still the function 0
  r <- minimize(c(".i 2", ".o 1", "11 0", ".e"))
  expect_identical(length(r$solutions[[1]]), 0L)
})

test_that("a batch says which file each ignored line came from", {
  dir <- tempfile("malformed")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  paths <- file.path(dir, c("a.pla", "b.pla"))
  writeLines(c(".i 2", ".o 1", "11 1", "1x 1", ".e"), paths[1])
  writeLines(c(".i 2", ".o 1", "00 1", "0z 1", ".e"), paths[2])
  r <- collect_warnings(minimize_files(paths))
  msgs <- vapply(r$warnings, conditionMessage, "")
  expect_true(any(startsWith(msgs, sprintf("\"%s\", line 4: the cube line \"1x 1\"", paths[1]))))
  expect_true(any(startsWith(msgs, sprintf("\"%s\", line 4: the cube line \"0z 1\"", paths[2]))))
})
