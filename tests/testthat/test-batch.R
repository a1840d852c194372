# minimize_files(): the same results in this session, on a cluster and on a
# multisession plan of the future framework, in the order of the paths, with
# failures kept in their slots.

batch_files <- function() {
  dir <- tempfile("batch")
  dir.create(dir)
  lines <- list(
    gen_random_pla(4, 2, p_on = 0.4, p_dc = 0.1, seed = 21),
    gen_arith(2, "comparator"),
    c(".i 2", ".o 1", ".type fr", "11 1", "11 0", ".e"),
    gen_symmetric(4, c(0, 2, 4)),
    c(".i 2", ".o 1", "11 1", "1x 1", "00 1", ".e")
  )
  paths <- file.path(dir, sprintf("f%d.pla", seq_along(lines)))
  for (i in seq_along(lines)) writeLines(lines[[i]], paths[i])
  list(dir = dir, paths = c(paths[1:2], file.path(dir, "missing.pla"), paths[3:5]))
}

expect_batch_shape <- function(res, files) {
  expect_named(res, files$paths)
  ok <- c(TRUE, TRUE, FALSE, FALSE, TRUE, TRUE)
  expect_identical(vapply(res, inherits, TRUE, "velmin_result"), setNames(ok, files$paths))
  expect_s3_class(res[[3]], "velmin_error")
  expect_match(conditionMessage(res[[3]]), "^Unable to open ")
  expect_s3_class(res[[4]], "velmin_error")
  expect_match(conditionMessage(res[[4]]), "ON-SET and OFF-SET")
}

# The warnings of a batch: the reader's warning of the file it came from,
# then one warning that names the two files that failed with their reasons;
# the result lists them in its attribute "failed".
expect_batch_failures <- function(res, w, files) {
  expect_identical(vapply(w, function(x) class(x)[1], ""),
                   c("velmin_warning", "velmin_batch_warning"))
  last <- conditionMessage(w[[2]])
  expect_match(last, "^2 of 6 files failed: ", fixed = FALSE)
  expect_true(grepl(sprintf("%s (Unable to open ", files$paths[3]), last, fixed = TRUE))
  expect_true(grepl(sprintf("%s (Some minterm(s) belong to both the ON-SET and OFF-SET", files$paths[4]),
                    last, fixed = TRUE))
  failed <- attr(res, "failed")
  expect_identical(names(failed), c("file", "message"))
  expect_identical(failed$file, files$paths[3:4])
  expect_identical(failed$message, c(conditionMessage(res[[3]]), conditionMessage(res[[4]])))
}

test_that("a batch gives each file's result, in order, with errors in their slots", {
  files <- batch_files()
  on.exit(unlink(files$dir, recursive = TRUE))
  w <- list()
  res <- withCallingHandlers(minimize_files(files$paths, mode = "qm"), warning = function(x) {
    w[[length(w) + 1L]] <<- x
    invokeRestart("muffleWarning")
  })
  expect_batch_shape(res, files)
  expect_batch_failures(res, w, files)
  for (i in which(vapply(res, inherits, TRUE, "velmin_result"))) {
    expect_identical(res[[i]]$mode, "qm")
    expect_identical(res[[i]], suppressWarnings(minimize(files$paths[i], mode = "qm")))
  }
  # a batch without failures warns of none and lists none
  ok <- expect_silent(minimize_files(files$paths[c(1, 2, 5)]))
  expect_identical(nrow(attr(ok, "failed")), 0L)
  # many failures: the first five by name, the others counted
  missing <- file.path(files$dir, sprintf("none%d.pla", 1:7))
  expect_warning(bad <- minimize_files(missing), "^7 of 7 files failed: .*none5\\.pla \\(Unable to open [^,]*\\) and 2 more$",
                 class = "velmin_batch_warning")
  expect_identical(attr(bad, "failed")$file, missing)
  expect_error(minimize_files(1:3), "character vector")
  expect_error(minimize_files(files$paths, "qm"), "must be named")
  expect_error(minimize_files(files$paths, cl = "cluster"), "cluster from the parallel package")
})

test_that("a two-worker cluster gives the sequential results", {
  files <- batch_files()
  on.exit(unlink(files$dir, recursive = TRUE))
  cl <- parallel::makePSOCKcluster(2)
  on.exit(parallel::stopCluster(cl), add = TRUE)
  # the workers look for velmin where this session found it
  parallel::clusterCall(cl, function(paths) invisible(.libPaths(paths)), .libPaths())
  pids <- unlist(parallel::clusterCall(cl, Sys.getpid))
  expect_length(unique(pids), 2L)
  for (mode in c("velmin", "multi-min")) {
    seq_res <- suppressWarnings(minimize_files(files$paths, mode = mode))
    w <- list()
    par_res <- withCallingHandlers(minimize_files(files$paths, mode = mode, cl = cl),
                                   warning = function(x) {
                                     w[[length(w) + 1L]] <<- x
                                     invokeRestart("muffleWarning")
                                   })
    expect_batch_shape(par_res, files)
    expect_batch_failures(par_res, w, files)
    strip <- function(r) if (inherits(r, "velmin_result")) r else conditionMessage(r)
    expect_identical(lapply(par_res, strip), lapply(seq_res, strip))
  }
})

test_that("the arguments of a batch are checked once, before any file runs", {
  files <- batch_files()
  on.exit(unlink(files$dir, recursive = TRUE))
  expect_error(minimize_files(files$paths, mode = "nope"), "`mode` must be one of .* not \"nope\"")
  expect_error(minimize_files(files$paths, mode = "p"), "not \"p\"")
  expect_error(minimize_files(files$paths, exact = "yes"), "`exact` must be TRUE or FALSE")
  expect_error(minimize_files(files$paths, outputs = "f"), "passes on .* not `outputs`")
})

test_that("a two-worker multisession plan gives the sequential results, with progress", {
  skip_if_not_installed("future")
  skip_if_not_installed("future.apply")
  skip_if_not_installed("progressr")
  files <- batch_files()
  on.exit(unlink(files$dir, recursive = TRUE))
  old_opts <- options(progressr.enable = TRUE)
  on.exit(options(old_opts), add = TRUE)
  old_plan <- future::plan(future::sequential)
  on.exit(future::plan(old_plan), add = TRUE)
  modes <- c("velmin", "multi-min")
  seq_res <- lapply(modes, function(mode) suppressWarnings(minimize_files(files$paths, mode = mode)))
  future::plan(future::multisession, workers = 2)
  pids <- unlist(future.apply::future_lapply(1:4, function(i) Sys.getpid(), future.scheduling = Inf))
  expect_length(setdiff(unique(pids), Sys.getpid()), 2L)
  for (k in seq_along(modes)) {
    mode <- modes[k]
    w <- list()
    steps <- 0L
    par_res <- withCallingHandlers(minimize_files(files$paths, mode = mode),
                                   warning = function(x) {
                                     w[[length(w) + 1L]] <<- x
                                     invokeRestart("muffleWarning")
                                   },
                                   progression = function(p) {
                                     if (identical(p$type, "update")) steps <<- steps + 1L
                                   })
    expect_batch_shape(par_res, files)
    expect_batch_failures(par_res, w, files)
    expect_identical(steps, length(files$paths))
    strip <- function(r) if (inherits(r, "velmin_result")) r else conditionMessage(r)
    expect_identical(lapply(par_res, strip), lapply(seq_res[[k]], strip))
  }
})
