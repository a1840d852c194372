# The typed entry: options from the one table, messages with codes, results
# as data, and nothing left allocated.

test_that("the option table is the one minimize() passes its options through", {
  opts <- velmin_options()
  expect_named(opts, c("name", "kind", "default", "min", "max", "variable", "description"))
  expect_true(all(opts$kind %in% c("switch", "clear", "seconds", "count")))
  expect_true(all(startsWith(opts$variable, "VEL_")))
  expect_false(anyDuplicated(opts$name) > 0 || anyDuplicated(opts$variable) > 0)
  for (mode in c("velmin", "qm")) {
    used <- names(velmin:::engine_options(mode, exact = TRUE, time_limit = 2, verbose = TRUE))
    expect_true(all(used %in% opts$name), label = mode)
  }
})

test_that("a refused option value or name is a coded message and the run writes nothing", {
  input <- list(text = ".i 2\n.o 1\n11 1\n.e\n")
  cases <- list(list(options = list(time_limit = "soon"), code = "option_bad_value",
                     text = "VEL_TIME_LIMIT must be a number of seconds, not \"soon\""),
                list(options = list(primes_bound = "0"), code = "option_bad_value",
                     text = "VEL_TEST_PRIMES_BOUND must be a positive whole number, not \"0\""),
                list(options = list(no_such = ""), code = "option_unknown",
                     text = "Unknown option name no_such"))
  for (case in cases) {
    run <- velmin:::engine_run("velmin", input, case$options)
    expect_identical(run$messages$code, case$code)
    expect_identical(run$messages$text, case$text)
    expect_length(run$solutions, 0L)
    err <- tryCatch(velmin:::signal_run(run, FALSE), error = function(e) e)
    expect_s3_class(err, "velmin_error")
    expect_identical(err$code, case$code)
  }
  expect_identical(velmin:::vel_alloc_outstanding(), 0L)
})

test_that("errors and warnings carry their code and input line", {
  err <- tryCatch(minimize(c(".i 2", ".o 1", "11 1", ".o 2", ".e")), warning = function(w) w)
  expect_s3_class(err, "velmin_warning")
  expect_identical(err$code, "read_extra_declaration")
  expect_identical(err$line, 4L)
  err <- tryCatch(minimize(c("# first", ".o 1", ".i 2", "11 1")), error = function(e) e)
  expect_s3_class(err, "velmin_error")
  expect_identical(err$code, "read_o_before_i")
  expect_identical(err$line, 2L)
  expect_identical(conditionMessage(err), ".o cannot appear before .i")
  w <- tryCatch(minimize(c(".i 2", ".o 1", "11 1", "1x 1", "00 1", ".e")), warning = function(w) w)
  expect_identical(w$code, "read_line_ignored")
  expect_identical(w$line, 4L)
})

test_that("the sets as read and the run's statistics come with the run", {
  run <- velmin:::engine_run("qm", list(text = ".i 3\n.o 1\n111 1\n000 1\n01- -\n.e\n"),
                             list(keep_mv = "", exact_cover = ""), sets = TRUE)
  f <- velmin:::run_sets(run)
  expect_identical(f$type, "fdr")
  tt <- pla_truth(pla_parse(velmin:::pla_lines(f)))
  expect_identical(unname(tt$on[, 1]), c(TRUE, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, TRUE))
  expect_identical(sum(tt$dc), 2L)
  expect_identical(run$stats$cover_searches, 1L)
  expect_true(is.numeric(run$stats$cover_nodes) && run$stats$root_bound >= 2L)
  capture.output(r <- suppressMessages(minimize(c(".i 3", ".o 1", "111 1", "000 1", ".e"), mode = "qm",
                                                exact = TRUE, verbose = TRUE)))
  expect_true(all(c("phases", "seconds") %in% names(r$stats)))
  expect_true(all(c("READ", "COMPL") %in% names(r$stats$phases)) && all(r$stats$phases >= 0))
  expect_identical(velmin:::vel_alloc_outstanding(), 0L)
})

test_that("a product of sums of a function whose OFF-set is past the bound is a clear error", {
  x <- c(".i 3", ".o 1", "11- 1", ".e")
  run <- velmin:::engine_run("velmin", list(text = paste0(x, "\n", collapse = "")),
                             list(derived_bound = "1"), complement = TRUE)
  expect_identical(run$messages$code, "complement_too_large")
  expect_length(run$solutions, 0L)
  # within the bound the complement is minimized: its cover is the OFF-set
  r <- minimize(x, form = "pos")
  tt <- pla_truth(pla_parse(x))
  expect_true(cover_equivalent(cover_truth(pla_parse(velmin:::pla_lines(r$solutions[[1]]))),
                               list(on = tt$off, dc = tt$dc, off = tt$on)))
})

test_that("the help page of minimize() names the options its arguments set", {
  rd <- tools::Rd_db("velmin")[["minimize.Rd"]]
  args <- Filter(function(x) identical(attr(x, "Rd_tag"), "\\arguments"), rd)[[1]]
  items <- Filter(function(x) identical(attr(x, "Rd_tag"), "\\item"), args)
  text <- vapply(items, function(it) paste(unlist(it[[2]]), collapse = ""), "")
  names(text) <- vapply(items, function(it) paste(unlist(it[[1]]), collapse = ""), "")
  table <- velmin_options()$name
  for (arg in names(velmin:::minimize_option_arguments)) {
    for (opt in velmin:::minimize_option_arguments[[arg]]) {
      expect_true(opt %in% table, label = opt)
      expect_true(grepl(opt, text[[arg]], fixed = TRUE), label = paste(arg, opt))
    }
  }
  used <- unique(unlist(lapply(c("velmin", "qm", "all-min"), function(m)
    names(velmin:::engine_options(m, exact = TRUE, time_limit = 1, verbose = TRUE,
                                  work_limit = 100)))))
  expect_setequal(setdiff(used, c("keep_mv", "report_proof", "empty_function")),
                  unlist(velmin:::minimize_option_arguments))
})

test_that("the PLA text handed to the run is the text write_pla() writes", {
  plas <- list(as_pla(data.frame(a = c(0, 1, 1), b = c(1, 1, 0), f = c(1, 0, NA))),
               read_pla(system.file("extdata", "adder2.pla", package = "velmin")),
               read_pla(system.file("extdata", "mvinput.pla", package = "velmin")),
               new_pla(c("a", "b"), "f", rbind(c("?", "-", "~"))),
               new_pla("a", "f"))
  for (p in plas) {
    path <- tempfile(fileext = ".pla")
    write_pla(p, path)
    expect_identical(velmin:::pla_text(p), paste0(readLines(path), "\n", collapse = ""))
    unlink(path)
  }
})
