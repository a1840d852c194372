# minimize(): its input forms, its modes checked against the independent
# evaluator of helper-pla.R, the environment and directory it leaves, and
# the conditions it turns the console into.

all_points_df <- function(n) {
  df <- expand.grid(rep(list(0:1), n))
  names(df) <- letters[seq_len(n)]
  df
}

# Functions as truth-table data frames, with their PLA lines (the same
# function written by the generators of helper-gen.R).
truth_cases <- function() {
  maj <- all_points_df(3)
  maj$maj <- as.integer(maj$a + maj$b + maj$c >= 2)
  tv <- gen_random_truth(rep(2L, 4), 2, p_on = 0.45, p_dc = 0.15, seed = 7)
  rnd <- all_points_df(4)
  rnd$f1 <- ifelse(tv[, 1] == 2L, NA, tv[, 1])
  rnd$f2 <- ifelse(tv[, 2] == 2L, NA, tv[, 2])
  list(
    majority = list(df = maj, outputs = "maj",
                    lines = truth_to_pla(matrix(maj$maj), rep(2L, 3), "fd")),
    random_dc = list(df = rnd, outputs = c("f1", "f2"),
                     lines = truth_to_pla(tv, rep(2L, 4), "fd"))
  )
}

test_that("every input form gives the result of the PLA file", {
  for (case in truth_cases()) {
    file <- write_pla_lines(case$lines)
    ref <- run_mode("velmin", path = file)
    from_file <- minimize(file)
    text <- readLines(file)
    p <- as_pla(case$df, outputs = case$outputs)
    forms <- list(
      data_frame = minimize(case$df, outputs = case$outputs),
      matrix = minimize(as.matrix(case$df), outputs = case$outputs),
      pla = minimize(p),
      lines = minimize(text),
      string = minimize(paste(text, collapse = "\n")),
      file = from_file
    )
    tt <- pla_truth(pla_parse(case$lines))
    for (nm in names(forms)) {
      res <- forms[[nm]]
      expect_s3_class(res, "velmin_result")
      expect_length(res$solutions, 1L)
      sol <- res$solutions[[1]]
      # the same cover as the entry writes for the file
      expect_identical(solution_truth(sol), cover_truth(pla_parse(ref$solutions[[1]])), label = nm)
      expect_identical(length(sol), length(pla_parse(ref$solutions[[1]])$cubes), label = nm)
      expect_true(cover_equivalent(solution_truth(sol), tt), label = nm)
    }
    expect_identical(forms$data_frame$solutions[[1]]$outputs, case$outputs)
    expect_identical(forms$data_frame$solutions, forms$pla$solutions)
    unlink(file)
  }
})

test_that("a factor input is a multiple-valued input and keeps its name", {
  df <- data.frame(x = c(0, 1, 0, 1, 0, 1), colour = factor(rep(c("red", "green", "blue"), each = 2)),
                   go = c(1, 0, 1, 1, 0, NA))
  res <- minimize(df)
  sol <- res$solutions[[1]]
  expect_identical(sol$inputs, c("x", "colour"))
  expect_identical(sol$values[[2]], levels(df$colour))
  # the same function as minterm lines in the generators' format
  sizes <- c(2L, 3L)
  tv <- matrix(0L, 6, 1)
  lev <- match(as.character(df$colour), levels(df$colour)) - 1L
  tv[df$x + 2L * lev + 1L, 1] <- ifelse(is.na(df$go), 2L, df$go)
  lines <- truth_to_pla(tv, sizes, "fd")
  expect_true(cover_equivalent(solution_truth(sol), pla_truth(pla_parse(lines))))
  expect_identical(res$input$inputs, c("x", "colour"))
})

test_that("the modes give what they promise, by the independent evaluator", {
  lines <- gen_random_pla(4, 1, p_on = 0.5, p_dc = 0.1, seed = 11)
  tt <- pla_truth(pla_parse(lines))
  minimum <- min_cover_size(tt, 4)
  for (mode in c("velmin", "qm", "multi-full", "multi-min")) {
    res <- minimize(lines, mode = mode)
    expect_identical(res$mode, mode)
    for (sol in res$solutions) {
      expect_true(cover_equivalent(solution_truth(sol), tt), label = mode)
    }
    if (mode != "velmin") {
      expect_true(all(res$cost$cubes == minimum), label = mode)
    }
    expect_identical(res$cost$cubes, vapply(res$solutions, length, 1L))
  }
  primes <- minimize(lines, mode = "primes")
  expect_named(primes$solutions, c("essential", "partially_redundant", "totally_redundant"))
  all_primes <- do.call(rbind, lapply(primes$solutions, `[[`, "cubes"))
  expect_identical(nrow(all_primes), length(all_primes_binary(tt, 4)))
  p <- pla_parse(c(".i 4", ".o 1", apply(all_primes, 1, function(r) paste(paste(r[1:4], collapse = ""), r[5]))))
  expect_true(all(vapply(p$cubes, cube_is_prime, TRUE, p = p, tt = tt)))

  echo <- minimize(lines, mode = "echo")
  expect_identical(echo$solutions[[1]]$type, "fdr")
  expect_identical(echo$input, echo$solutions[[1]])
})

test_that("multi-min finds several distinct minimal solutions", {
  # The cyclic function of three inputs: two minimal covers of three cubes.
  # Minterms abc = 000, 001, 010, 101, 110, 111: each is covered by two of
  # the six primes, and {a'b', bc', ac} and {a'c', b'c, ab} are the minima.
  df <- all_points_df(3)
  df$f <- as.integer((4 * df$a + 2 * df$b + df$c) %in% c(0, 1, 2, 5, 6, 7))
  res <- minimize(df, mode = "multi-min")
  expect_gt(length(res$solutions), 1L)
  expect_true(all(res$cost$cubes == 3L))
  tt <- pla_truth(pla_parse(truth_to_pla(matrix(df$f), rep(2L, 3), "fd")))
  keys <- vapply(res$solutions, function(s) {
    expect_true(cover_equivalent(solution_truth(s), tt))
    paste(sort(apply(s$cubes, 1, paste, collapse = "")), collapse = ",")
  }, "")
  expect_false(anyDuplicated(keys) > 0)
  expect_length(res, length(res$solutions))
  # the print counts the solutions it does not show (here one, the other minimum)
  k <- length(res$solutions)
  expect_true(sprintf("(%d more solution%s in $solutions)", k - 1L, if (k == 2L) "" else "s") %in%
                capture.output(print(res)))
})

restore_env_for_test <- function(saved) {
  for (nm in names(saved)) {
    if (is.na(saved[[nm]])) Sys.unsetenv(nm) else do.call(Sys.setenv, as.list(saved[nm]))
  }
}

test_that("a call takes its options from its arguments, never from the environment or the directory", {
  maj <- system.file("extdata", "majority.pla", package = "velmin")
  # What the engine is asked for, recorded from inside the call.
  box <- new.env()
  suppressMessages(trace("engine_run", where = asNamespace("velmin"), print = FALSE,
        tracer = bquote(assign("seen", envir = .(box), c(get0("seen", envir = .(box)), list(list(
          mode = mode, options = options, wd = getwd(),
          env = Sys.getenv(c("VEL_EXACT_COVER", "VEL_VERBOSE_DEBUG"), unset = NA))))))))
  on.exit(suppressMessages(untrace("engine_run", where = asNamespace("velmin"))), add = TRUE)
  old_env <- Sys.getenv(c("VEL_EXACT_COVER", "VEL_VERBOSE_DEBUG", "VEL_TEST_PRIMES_BOUND"), unset = NA)
  on.exit(restore_env_for_test(old_env), add = TRUE)
  home <- tempfile("caller")
  dir.create(home)
  old_wd <- setwd(home)
  on.exit(setwd(old_wd), add = TRUE)
  tmp_before <- list.files(tempdir())

  cases <- list(
    list(set = c(VEL_EXACT_COVER = "user", VEL_VERBOSE_DEBUG = "user", VEL_TEST_PRIMES_BOUND = "1"),
         exact = FALSE, verbose = FALSE, during = c("keep_mv", "report_proof", "empty_function")),
    list(set = character(), exact = TRUE, verbose = FALSE,
         during = c("keep_mv", "report_proof", "empty_function", "exact_cover")),
    list(set = c(VEL_EXACT_COVER = ""), exact = FALSE, verbose = TRUE,
         during = c("keep_mv", "report_proof", "empty_function", "verbose")),
    list(set = character(), exact = TRUE, verbose = TRUE,
         during = c("keep_mv", "report_proof", "empty_function", "exact_cover", "verbose"))
  )
  for (case in cases) {
    Sys.unsetenv(c("VEL_EXACT_COVER", "VEL_VERBOSE_DEBUG", "VEL_TEST_PRIMES_BOUND"))
    if (length(case$set)) do.call(Sys.setenv, as.list(case$set))
    before <- Sys.getenv(c("VEL_EXACT_COVER", "VEL_VERBOSE_DEBUG"), unset = NA)
    box$seen <- NULL
    out <- capture.output(res <- suppressMessages(minimize(maj, mode = "qm", exact = case$exact,
                                                           verbose = case$verbose)))
    # one run, of the mode, with the options of the arguments alone: a
    # primes bound of 1 in the environment would have stopped it
    expect_identical(vapply(box$seen, `[[`, "", "mode"), "qm")
    expect_identical(names(box$seen[[1]]$options), case$during)
    expect_identical(res$cost$proven, if (case$exact) TRUE else NA)
    expect_identical(any(grepl("^# qm", out)), case$verbose)
    # the caller's directory and variables, untouched
    expect_identical(normalizePath(box$seen[[1]]$wd), normalizePath(home))
    expect_identical(box$seen[[1]]$env, before)
    expect_identical(Sys.getenv(c("VEL_EXACT_COVER", "VEL_VERBOSE_DEBUG"), unset = NA), before)
    # the same after a failing run
    capture.output(expect_error(suppressMessages(minimize(c(".i 2", ".o 1", ".type fr", "11 1", "11 0", ".e"),
                                                          exact = case$exact, verbose = case$verbose)),
                                class = "velmin_error"))
    expect_identical(Sys.getenv(c("VEL_EXACT_COVER", "VEL_VERBOSE_DEBUG"), unset = NA), before)
    expect_identical(normalizePath(getwd()), normalizePath(home))
  }
  expect_identical(list.files(home), character())
  expect_setequal(list.files(tempdir()), tmp_before)
})

test_that("fatal messages and inconsistent inputs are velmin errors", {
  cases <- list(
    list(x = file.path(tempdir(), "no-such-file.pla"), message = "^Unable to open "),
    list(x = c("11 1", ".e"), message = "^unknown PLA size, need \\.i/\\.o or \\.mv$"),
    list(x = c(".i 2", ".e"), message = "^the PLA text holds no cubes: no cube line comes before its end$"),
    list(x = c(".i 2", ".o 1", ".type fr", "11 1", "11 0", ".e"),
         message = "^Some minterm\\(s\\) belong to both the ON-SET and OFF-SET !$"),
    list(x = c(".i 2", ".o 1", ".type fdr", "11 1", "00 0", ".e"),
         message = "^There are minterms left unspecified !$"),
    list(x = c(".i 2", ".o 1", ".type fdr", "1- 1", "0- 0", "01 -", ".e"),
         message = "^Some minterm\\(s\\) belong to both the OFF-SET and DC-SET !$"),
    list(x = c(".i 2", ".o 1", ".type fx", "11 1", ".e"), message = "^unknown type in \\.type command$")
  )
  for (case in cases) {
    err <- tryCatch(minimize(case$x), error = function(e) e)
    expect_s3_class(err, "velmin_error")
    expect_match(conditionMessage(err), case$message)
    expect_true(is.character(err$console) && length(err$console) > 0)
  }
})

test_that("the result of a run that did not verify or wrote nothing is an error", {
  errors <- function(code, text) {
    list(code = code, severity = rep("error", length(code)), line = rep(NA_integer_, length(code)),
         text = text, detail = rep(NA_character_, length(code)), dropped = 0L)
  }
  cases <- list(
    errors(c("solution_not_verified", "verify_not_covered"),
           c(" SOLUTION 0 did not verify!", "some minterm in F is not covered by Fold u Dold")),
    errors(c("output_open", "output_failed"),
           c("Unable to open veltemp.out", "Failed to write truth table for mode  velmin")),
    errors(c("internal_cover_check", "run_aborted"),
           c("mincov: internal error -- cover verification failed", "Call to velmin finished with errors."))
  )
  for (m in cases) {
    run <- list(messages = m, console = m$text, channel = rep(2L, length(m$text)),
                solutions = list(list()))
    err <- tryCatch(velmin:::signal_run(run, FALSE), error = function(e) e)
    expect_s3_class(err, "velmin_error")
    expect_identical(err$console, m$text)
    expect_identical(err$code, m$code[1])
    expect_identical(conditionMessage(err), paste(m$text[m$code != "run_aborted"], collapse = "\n"))
  }
  none <- errors(character(), character())
  expect_error(velmin:::signal_run(list(messages = none, console = character(), channel = integer(),
                                        solutions = list()), FALSE),
               class = "velmin_error")
  expect_silent(velmin:::signal_run(list(messages = none, console = "# a comment", channel = 1L,
                                         solutions = list(list())), TRUE))
})

test_that("reader warnings are velmin warnings and the run goes on", {
  cases <- list(
    list(x = c(".i 2", ".o 1", "11 1", "1x 1", "00 1", ".e"),
         message = "^the PLA text, line 4: the cube line \"1x 1\" is ignored$"),
    list(x = c(".i 2", ".o 1", ".i 3", "11 1", ".e"), message = "^extra \\.i ignored$"),
    list(x = c(".i 2", ".o 1", "1", "1 1", "00 1", ".e"),
         message = "^product term\\(s\\) span more than one line \\(warning only\\), first at line 3$"),
    list(x = c(".i 2", ".o 1", "?1 1", "00 1", ".e"),
         message = "^warning\\): the cube of input line #3 holds no minterm and is dropped$")
  )
  for (case in cases) {
    got <- list()
    res <- withCallingHandlers(minimize(case$x), warning = function(w) {
      got[[length(got) + 1L]] <<- w
      invokeRestart("muffleWarning")
    })
    expect_s3_class(res, "velmin_result")
    expect_length(got, 1L)
    expect_s3_class(got[[1]], "velmin_warning")
    expect_match(conditionMessage(got[[1]]), case$message)
  }
  # the ignored line is left out of the function
  res <- suppressWarnings(minimize(c(".i 2", ".o 1", "11 1", "1x 1", "00 1", ".e")))
  expect_true(cover_equivalent(solution_truth(res$solutions[[1]]),
                               pla_truth(pla_parse(c(".i 2", ".o 1", "11 1", "00 1", ".e")))))
})

test_that("verbose trace lines become messages; echoed comments stay in the console", {
  maj <- system.file("extdata", "majority.pla", package = "velmin")
  msgs <- list()
  shown <- capture.output(res <- withCallingHandlers(minimize(maj, verbose = TRUE), message = function(m) {
    msgs[[length(msgs) + 1L]] <<- m
    invokeRestart("muffleMessage")
  }))
  expect_true(all(vapply(msgs, inherits, TRUE, "velmin_message")))
  text <- vapply(msgs, conditionMessage, "")
  expect_true(any(grepl("^# velmin\tTime was .*, cost is c=3\\(0\\) in=6 out=3 tot=9\n$", text)))
  comment <- grep("^#", readLines(maj), value = TRUE)
  expect_false(any(text == paste0(comment, "\n")))
  expect_true(all(comment %in% res$console))
  # quiet without verbose
  expect_silent(minimize(maj))
})

test_that("arguments are checked", {
  maj <- system.file("extdata", "majority.pla", package = "velmin")
  expect_error(minimize(maj, mode = "qm2"), "`mode` must be one of \"velmin\", \"primes\", .* not \"qm2\"")
  expect_error(minimize(maj, exact = NA), "`exact` must be TRUE or FALSE")
  expect_error(minimize(maj, verbose = "yes"), "`verbose` must be TRUE or FALSE")
  expect_error(minimize(maj, outputs = "maj"), "truth tables only")
  expect_error(minimize(list(1)), "must be a path, PLA text")
  expect_error(minimize(data.frame(a = 0:1, f = 0:1), outputs = "g"), "`outputs` must name")
})

test_that("the cost table counts what the trace counts", {
  adder <- system.file("extdata", "adder2.pla", package = "velmin")
  msgs <- character()
  capture.output(res <- withCallingHandlers(minimize(adder, mode = "qm", verbose = TRUE), message = function(m) {
    msgs <<- c(msgs, conditionMessage(m))
    invokeRestart("muffleMessage")
  }))
  last <- grep("^# qm\tTime was", msgs, value = TRUE)
  nums <- as.integer(regmatches(last, regexec("c=([0-9]+)\\([0-9]+\\) in=([0-9]+) out=([0-9]+) tot=([0-9]+)", last))[[1]][-1])
  expect_identical(unlist(res$cost[1, c("cubes", "input_literals", "output_literals", "total_literals")],
                          use.names = FALSE), nums)
})

test_that("messages name what the user did", {
  dir <- tempfile("a-directory")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  empty <- file.path(dir, "empty.pla")
  writeLines(c(".i 2", ".e"), empty)
  cases <- list(
    list(call = quote(minimize(dir)), message = sprintf("^\"%s\" is a directory, not a PLA file$", dir)),
    list(call = quote(minimize(empty)), message = sprintf("^\"%s\" holds no cubes", empty)),
    list(call = quote(minimize(c(".i 2", ".e"))), message = "^the PLA text holds no cubes"),
    list(call = quote(read_pla(dir)), message = "it is a directory, not a PLA file"),
    list(call = quote(minimize(data.frame(f = c(0, 1)))), message = "the truth table has no input columns"),
    list(call = quote(minimize(data.frame(a = 0:1, `b#2` = 0:1, f = 0:1, check.names = FALSE))),
         message = "column 2 of the truth table, \"b#2\", cannot name a variable"),
    list(call = quote(minimize(empty, mode = "nope")),
         message = "`mode` must be one of \"velmin\", \"primes\", \"qm\", \"multi-full\", \"multi-min\", \"all-min\", \"echo\", not \"nope\""),
    list(call = quote(minimize(empty, mode = "p")), message = "not \"p\""),
    list(call = quote(minimize(empty, mode = "multi")), message = "not \"multi\"")
  )
  for (case in cases) {
    err <- tryCatch(eval(case$call), error = function(e) e)
    expect_s3_class(err, "error")
    expect_match(conditionMessage(err), case$message, label = deparse1(case$call))
    expect_false(grepl("velmin-in", conditionMessage(err)), label = deparse1(case$call))
  }
})

test_that("the verbose trace reaches the console while the minimizer runs", {
  maj <- system.file("extdata", "majority.pla", package = "velmin")
  log <- tempfile()
  on.exit(unlink(log))
  box <- new.env()
  # what the console holds at the moment the compiled entry returns
  suppressMessages(trace("engine_run", where = asNamespace("velmin"), print = FALSE,
                         exit = bquote(assign("at_exit", readLines(.(log)), envir = .(box)))))
  on.exit(suppressMessages(untrace("engine_run", where = asNamespace("velmin"))), add = TRUE)
  con <- file(log, open = "w")
  sink(con)
  msgs <- tryCatch(withCallingHandlers(
    {
      minimize(maj, verbose = TRUE)
      character()
    },
    message = function(m) invokeRestart("muffleMessage")), finally = {
      sink()
      close(con)
    })
  shown <- readLines(log)
  expect_true(any(grepl("^# velmin\tTime was ", box$at_exit)))
  expect_true(any(grepl("^# EXPAND ", box$at_exit)))
  # after the run, one line for the call itself; nothing printed twice
  expect_match(shown[length(shown)], "^# minimize\\(\\) took [0-9.]+ sec, [0-9.]+ sec of it in the minimizer$")
  expect_identical(shown[-length(shown)], box$at_exit)
  expect_silent(suppressMessages(minimize(maj)))
})
