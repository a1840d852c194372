# read_pla(), as_pla() on text and the function minimize() reports as read
# all come from the compiled reader, so a file reads alike everywhere: the
# same refusals (special files, sizes past what a cube holds, malformed
# keywords) with the same velmin_error codes, the cubes as the file writes
# them.  Reads that could hang or exhaust memory were they to go wrong run
# in a child process, under a memory limit and a timeout that are guards
# only.

# One condition or value as a line the child prints: class, code, message.
child_report <- c(
  "report <- function(expr) {",
  "  r <- tryCatch(expr, error = function(e) e)",
  "  if (!inherits(r, 'condition')) return(cat('read:', class(r)[1], '\\n'))",
  "  cat(class(r)[1], '|', r$code, '|', conditionMessage(r), '\\n')",
  "}"
)

test_that("sizes past what a cube holds are refused before anything is allocated for them", {
  skip_on_os("windows")
  child <- child_setup("velmin-huge")
  on.exit(unlink(child$dir, recursive = TRUE), add = TRUE)
  headers <- list(c(".i 2147483647", ".o 1"), c(".i 2", ".o 2147483647"),
                  c(".mv 3 1 2147483647 1"), c(".mv 2147483647 1"))
  paths <- vapply(seq_along(headers), function(k) {
    path <- file.path(child$dir, sprintf("huge%d.pla", k))
    writeLines(c(headers[[k]], ".e"), path)
    path
  }, "")
  calls <- unlist(lapply(seq_along(paths), function(k) c(
    sprintf("report(read_pla(%s))", deparse(paths[k])),
    sprintf("report(as_pla(%s))", deparse(c(headers[[k]], ".e"))),
    sprintf("report(minimize(%s))", deparse(paths[k])))))
  # 3 GB of address space: R and velmin take a fraction of it, a vector of
  # 2^31 integers alone more than twice as much.
  out <- run_child(child, c(child_report, calls), limit_kb = 3e6, timeout = 120)
  too_large <- "velmin_error | read_too_large | PLA too large: a cube cannot hold more than 32736 parts"
  expect_identical(trimws(out), rep(too_large, length(calls)))
})

test_that("special files are refused at once, before they are opened", {
  skip_on_os("windows")
  child <- child_setup("velmin-special")
  on.exit(unlink(child$dir, recursive = TRUE), add = TRUE)
  fifo <- file.path(child$dir, "fifo.pla")
  skip_if_not(system2("mkfifo", shQuote(fifo)) == 0, "no mkfifo")
  specials <- c(fifo, "/dev/zero", "/dev/urandom")
  calls <- unlist(lapply(specials, function(p) c(sprintf("report(read_pla(%s))", deparse(p)),
                                                 sprintf("report(minimize(%s))", deparse(p)))))
  out <- run_child(child, c(child_report, calls), limit_kb = 3e6, timeout = 60)
  expect_length(out, length(calls))
  expect_match(out, "^velmin_error \\| input_not_regular \\| Unable to open .*: not a regular file *$")
})

# Files on which two readers once disagreed, and a few more: read_pla(),
# as_pla() and minimize() give one answer, the same error code or the same
# function as the echo of the run.
test_that("read_pla, as_pla and minimize read a file alike", {
  good <- c(".i 2", ".o 1", "11 1", "0- 1", ".e")
  bom <- as.raw(c(0xef, 0xbb, 0xbf))
  files <- list(
    dot_line = charToRaw(paste0(c(".", good), "\n", collapse = "")),
    nul_word = c(charToRaw(".i"), as.raw(0), charToRaw(paste0(c(" 2", good[-1]), "\n", collapse = ""))),
    nul_late = c(charToRaw(paste0(c(good[1:2], "11 1"), "\n", collapse = "")), as.raw(0),
                 charToRaw("\n0- 1\n.e\n")),
    bom = c(bom, charToRaw(paste0(good, "\n", collapse = ""))),
    bom_only = c(bom, charToRaw("\n")),
    plain = charToRaw(paste0(good, "\n", collapse = ""))
  )
  plain <- read_pla(write_pla_lines(good))
  for (name in names(files)) {
    path <- tempfile(fileext = ".pla")
    writeBin(files[[name]], path)
    # (a line of a NUL byte alone is ignored with a warning)
    read <- tryCatch(suppressWarnings(read_pla(path)), error = function(e) e)
    echo <- tryCatch(suppressWarnings(minimize(path, mode = "echo"))$solutions[[1]],
                     error = function(e) e)
    if (inherits(echo, "error")) {
      expect_s3_class(read, "velmin_error")
      expect_identical(read$code, echo$code, label = name)
    } else {
      expect_s3_class(read, "pla")
      expect_identical(pla_object_truth(read), pla_object_truth(echo), label = name)
    }
    if (!any(files[[name]] == as.raw(0))) {
      text <- tryCatch(as_pla(rawToChar(files[[name]])), error = function(e) e)
      if (inherits(read, "error")) expect_identical(text$code, read$code, label = name)
      else expect_identical(text, read, label = name)
    }
    unlink(path)
  }
  # what the reader took from them
  expect_identical(tryCatch(read_pla(write_pla_lines(c(".", good))), error = function(e) e$code),
                   "read_o_before_i")
  bom_path <- tempfile(fileext = ".pla")
  writeBin(files$bom, bom_path)
  expect_identical(read_pla(bom_path), plain)
  unlink(bom_path)
})

test_that("names a pla cannot hold and sizes the reader refuses are velmin errors", {
  cases <- list(
    list(lines = c(".i 2", ".o 1", ".ilb a a", ".ob a", "11 1"), code = "read_names_not_unique",
         message = "names two variables \"a\""),
    list(lines = c(".i 2", ".o 1", ".ilb a b", ".ob b", "11 1"), code = "read_names_not_unique",
         message = "names two variables \"b\""),
    list(lines = c(".i 2", ".o 0", "11"), code = "read_no_outputs", message = "declares no outputs"),
    list(lines = c(".i 2", ".o -1", "11 1"), code = "read_negative_o",
         message = "^number of outputs \\(.o\\) cannot be negative$"),
    list(lines = c(".i -1", ".o 1", "11 1"), code = "read_negative_i",
         message = "^number of inputs \\(.i\\) cannot be negative$"),
    list(lines = c(".mv 2 0 -3 1", ".label var=0 a a b", "a 1"), code = "read_bad_names",
         message = "duplicated value names"),
    list(lines = c(".i 1", ".o 1", ".ilb a#b", "1 1"), code = "read_bad_names",
         message = "\"a#b\"")
  )
  for (case in cases) {
    path <- write_pla_lines(case$lines)
    calls <- list(read_pla = quote(read_pla(path)), as_pla = quote(as_pla(case$lines)),
                  minimize = quote(minimize(case$lines)), minimize_file = quote(minimize(path)))
    for (call in names(calls)) {
      err <- tryCatch(eval(calls[[call]]), error = function(e) e)
      label <- paste(call, paste(case$lines, collapse = " / "))
      expect_s3_class(err, "velmin_error")
      expect_identical(err$code, case$code, label = label)
      expect_match(conditionMessage(err), case$message, label = label)
    }
    unlink(path)
  }
})

test_that("a file vel_main writes with repeated names is refused by read_pla with its name", {
  dir <- tempfile("velmin-dup")
  dir.create(dir)
  old <- setwd(dir)
  on.exit({
    setwd(old)
    unlink(dir, recursive = TRUE)
  })
  writeLines(c(".i 2", ".o 1", ".ilb a a", ".ob a", "11 1", ".e"), "in.pla")
  capture.output(wrote <- vel_main("velmin", "in.pla"))
  expect_true(wrote)
  err <- tryCatch(read_pla("veltemp.out"), error = function(e) e)
  expect_s3_class(err, "velmin_error")
  expect_identical(err$code, "read_names_not_unique")
  expect_match(conditionMessage(err), "\"veltemp.out\" names two variables \"a\"")
})

# The cubes of generated files, one per cube line and as written, whatever
# the type: the expected cells are split from the text itself.
test_that("read_pla keeps the cubes of generated files as they are written", {
  for (seed in 1:40) {
    case <- scale_case(seed)
    if (length(case$mv)) next
    lines <- case$lines
    body <- lines[!startsWith(lines, ".")]
    cells <- do.call(rbind, lapply(strsplit(body, " "), function(w) {
      c(w[seq_len(case$n)], strsplit(w[case$n + 1L], "")[[1]])
    }))
    stored <- rowSums(cells[, case$n + seq_len(case$nout), drop = FALSE] != "~") > 0
    p <- read_pla(write_pla_lines(lines))
    expect_identical(p$type, case$type)
    expect_identical(unname(p$cubes), cells[stored, , drop = FALSE], label = case$kind)
    expect_identical(as_pla(lines), p)
  }
  mv <- read_pla(write_pla_lines(gen_random_pla(2, 2, "fr", mv = c(3, 2), seed = 5)))
  expect_identical(mv$sizes, c(2L, 2L, 3L, 2L))
  expect_identical(mv$values[[3]], c("0", "1", "2"))
})

test_that("comment lines change nothing and leave no trace in the read", {
  body <- c("11-- 1", "0-1- 1", "--01 -", ".e")
  comments <- rep("# a comment line of the kind some tools write", 40000)
  with_comments <- write_pla_lines(c(".i 4", ".o 1", comments, body))
  without <- write_pla_lines(c(".i 4", ".o 1", body))
  expect_identical(read_pla(with_comments), read_pla(without))
  a <- minimize(with_comments)
  b <- minimize(without)
  expect_identical(a$solutions, b$solutions)
  expect_identical(a$input, b$input)
  # the read's run echoes none of them
  run <- velmin:::engine_run("echo", list(path = with_comments),
                             c(velmin:::engine_options("echo"),
                               list(echo_comments = "", echo_unknown_commands = "")),
                             cubes = TRUE, cubes_only = TRUE)
  expect_length(run$console, 0)
  expect_true(run$cubes$as_given)
})

test_that("a PLA with its sizes and no cube line is the function 0 in every mode", {
  empty <- c(".i 2", ".o 1", ".p 0", ".e")
  zeros <- data.frame(a = c(0, 0, 1, 1), b = c(0, 1, 0, 1), f = 0)
  for (mode in c("velmin", "qm", "multi-min", "multi-full", "primes")) {
    res <- minimize(empty, mode = mode)
    ref <- minimize(zeros, mode = mode)
    expect_identical(res$cost$cubes, ref$cost$cubes, label = mode)
    expect_true(all(res$cost$cubes == 0L), label = mode)
    expect_identical(res$input, new_pla(c("x1", "x2"), "f1"), label = mode)
  }
  echo <- minimize(empty, mode = "echo")$solutions[[1]]
  expect_identical(unname(echo$cubes), matrix(c("-", "-", "0"), 1))
  expect_identical(pla_object_truth(echo), pla_object_truth(minimize(zeros, mode = "echo")$solutions[[1]]))
  pos <- minimize(empty, form = "pos")
  expect_identical(pos$cost$cubes, minimize(zeros, form = "pos")$cost$cubes)
  expect_identical(minimize(write_pla_lines(empty))$cost$cubes, 0L)
  expect_identical(read_pla(write_pla_lines(c(".i 2", ".o 1", ".e"))), new_pla(c("x1", "x2"), "f1"))
  # vel_main keeps its message
  run <- run_mode("velmin", empty)
  expect_match(run$console, "^Unable to process truth table in file .*input\\.pla$")
  expect_null(run$out)
})

test_that("vel_main warns with the system's reason when it cannot write its result", {
  skip_on_os("windows")
  input <- write_pla_lines(c(".i 2", ".o 1", "11 1", ".e"))
  old <- getwd()
  on.exit(setwd(old))
  run <- function() {
    warnings <- list()
    console <- withCallingHandlers(capture.output(wrote <- vel_main("velmin", input)),
                                   warning = function(w) {
                                     warnings[[length(warnings) + 1L]] <<- w
                                     invokeRestart("muffleWarning")
                                   })
    list(console = console, wrote = wrote, warnings = warnings)
  }
  # a working directory removed under the run: veltemp.out cannot be created
  gone <- tempfile("velmin-gone")
  dir.create(gone)
  setwd(gone)
  unlink(gone, recursive = TRUE)
  failed <- run()
  setwd(old)
  expect_false(failed$wrote)
  expect_identical(failed$console,
                   c("Unable to open veltemp.out", "Failed to write truth table for mode  velmin"))
  expect_length(failed$warnings, 1L)
  w <- failed$warnings[[1]]
  expect_s3_class(w, "velmin_warning")
  expect_identical(w$code, "output_failed")
  expect_identical(w$reason, "No such file or directory")
  expect_match(conditionMessage(w), "veltemp.out was not written in full: No such file or directory")
  # a run that writes gives no warning
  wd <- tempfile("velmin-ok")
  dir.create(wd)
  setwd(wd)
  ok <- run()
  setwd(old)
  unlink(wd, recursive = TRUE)
  expect_true(ok$wrote)
  expect_length(ok$warnings, 0L)
})
