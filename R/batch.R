# Many files in one call: in this process, on a cluster of the parallel
# package, or on any backend of the future framework.

#' Minimize many PLA files
#'
#' Runs [minimize()] on every file of `paths`: through the `future`
#' framework when the package `future.apply` is installed (on the backend
#' chosen with [future::plan()]: sequential, multisession, cluster, or a
#' scheduler through `future.batchtools`), one after the other in this
#' session otherwise, or, with a cluster from the `parallel` package, spread
#' over its workers.
#'
#' The arguments for [minimize()] are checked once, before any file is run.
#' Every worker loads velmin itself (it must be installed where the workers
#' look for packages) and runs its files one at a time, since the compiled
#' minimizer keeps its state in the process; the files are handed out one
#' by one as workers become free. Warnings and messages of each file are
#' signalled again in this session, file by file in the order of `paths`.
#' A file that fails does not stop the batch: its element of the result is
#' the error condition (for the minimizer's errors of class
#' `velmin_error`). When files failed, one warning of class
#' `velmin_batch_warning` at the end names them with their reasons, and the
#' attribute `"failed"` of the result lists them. A file whose run a time
#' or work limit cut short gives its warning of class `velmin_time_limit`
#' again with the file named first in its message and in its field `file`,
#' and the attribute `"limited"` lists those files.
#'
#' Without `cl`, progress is reported through the `progressr` package when
#' it is installed: one step per file, shown when the call is wrapped in
#' `progressr::with_progress()` or progress handlers are enabled globally.
#'
#' @param paths a character vector of PLA files.
#' @param ... arguments passed on to [minimize()]: `mode`, `exact`,
#'   `verbose`, `form`, `time_limit`, `work_limit`, `max_solutions`.
#' @param cl `NULL` to use the `future` backend (or this session), or a
#'   cluster made by [parallel::makeCluster()] or
#'   [parallel::makePSOCKcluster()].
#' @return A list with one element per path, in the order of `paths` and
#'   named by them: a `velmin_result`, or the condition of a file that
#'   failed. Its attribute `"failed"` is a data frame of the files that
#'   failed, with the columns `file` (as in `paths`) and `message` (the
#'   reason); it has no rows when every file ran. Its attribute
#'   `"limited"` is a data frame of the files whose run a limit cut short,
#'   with the columns `file`, `limit` (`"time"` or `"work"`) and `message`
#'   (the minimizer's note).
#' @examples
#' files <- system.file("extdata", c("majority.pla", "adder2.pla"), package = "velmin")
#' res <- minimize_files(files, mode = "qm")
#' sapply(res, function(r) r$cost$cubes)
#' attr(res, "failed")
#'
#' \donttest{
#' if (requireNamespace("future", quietly = TRUE) &&
#'     requireNamespace("future.apply", quietly = TRUE)) {
#'   old <- future::plan(future::multisession, workers = 2)
#'   res <- minimize_files(files, mode = "qm")
#'   future::plan(old)
#' }
#' }
#' @export
minimize_files <- function(paths, ..., cl = NULL) {
  if (!is.character(paths) || anyNA(paths)) {
    stop("`paths` must be a character vector of file names", call. = FALSE)
  }
  args <- check_batch_args(list(...))
  if (!is.null(cl) && !inherits(cl, "cluster")) {
    stop("`cl` must be a cluster from the parallel package", call. = FALSE)
  }
  full <- normalizePath(path.expand(paths), mustWork = FALSE)
  runs <- if (!is.null(cl)) {
    loaded <- unlist(parallel::clusterCall(cl, requireNamespace, "velmin", quietly = TRUE))
    if (!all(loaded)) {
      stop("velmin cannot be loaded on every worker of the cluster", call. = FALSE)
    }
    parallel::clusterApplyLB(cl, full, minimize_one, args = args)
  } else {
    run_batch(full, args)
  }
  for (i in seq_along(runs)) resignal(runs[[i]], shown = is.null(cl), file = paths[i])
  results <- lapply(runs, `[[`, "value")
  names(results) <- paths
  failed <- vapply(results, inherits, TRUE, "error")
  attr(results, "failed") <- data.frame(
    file = paths[failed],
    message = vapply(results[failed], conditionMessage, ""),
    stringsAsFactors = FALSE)
  limited <- !failed & vapply(results, function(r) !is.null(r$limit), TRUE)
  attr(results, "limited") <- data.frame(
    file = paths[limited],
    limit = vapply(results[limited], function(r) r$limit$limit, ""),
    message = vapply(results[limited], function(r) r$limit$message, ""),
    stringsAsFactors = FALSE)
  if (any(failed)) warn_failed(attr(results, "failed"), length(paths))
  results
}

# One warning for the files of a batch that failed, each named with the
# first line of its reason; past five files, only their count.
warn_failed <- function(failed, n) {
  shown <- utils::head(failed, 5L)
  reasons <- sprintf("%s (%s)", shown$file, sub("\n.*", "", shown$message))
  more <- if (nrow(failed) > 5L) sprintf(" and %d more", nrow(failed) - 5L) else ""
  text <- sprintf("%d of %d files failed: %s%s", nrow(failed), n,
                  paste(reasons, collapse = ", "), more)
  warning(structure(class = c("velmin_batch_warning", "warning", "condition"),
                    list(message = text, call = NULL)))
}

# The files through future.apply when it is installed, else in this
# session; a progress step for every file done.
run_batch <- function(full, args) {
  step <- if (requireNamespace("progressr", quietly = TRUE)) {
    progressr::progressor(steps = length(full))
  } else {
    function(...) invisible()
  }
  one <- function(path) {
    run <- minimize_one(path, args)
    step()
    run
  }
  if (requireNamespace("future.apply", quietly = TRUE)) {
    future.apply::future_lapply(full, one, future.scheduling = Inf, future.seed = NULL,
                                future.packages = "velmin")
  } else {
    lapply(full, one)
  }
}

# The arguments for minimize(), named and valid, before any file runs.
check_batch_args <- function(args) {
  if (length(args) && (is.null(names(args)) || any(!nzchar(names(args))))) {
    stop("arguments for minimize() must be named", call. = FALSE)
  }
  known <- setdiff(names(formals(minimize)), c("x", "outputs", "unlisted", "on", "dc", "inputs"))
  unknown <- setdiff(names(args), known)
  if (length(unknown)) {
    stop(sprintf("minimize_files() passes on %s to minimize(), not `%s`",
                 paste0("`", known, "`", collapse = ", "), unknown[1]), call. = FALSE)
  }
  if (!is.null(args$mode)) args$mode <- check_mode(args$mode)
  for (flag in intersect(c("exact", "verbose"), names(args))) check_flag(args[[flag]], flag)
  if (!is.null(args$form)) args$form <- check_choice(args$form, "form", c("sop", "pos"))
  if (!is.null(args$time_limit)) check_time_limit(args$time_limit)
  if (!is.null(args$work_limit)) check_work_limit(args$work_limit)
  if (!is.null(args$max_solutions)) check_max_solutions(args$max_solutions)
  args
}

# One file: the result or the error, and the warnings and messages met on
# the way, kept to be signalled where the batch was started.
minimize_one <- function(path, args) {
  signals <- list()
  value <- tryCatch(
    withCallingHandlers(do.call(minimize, c(list(path), args)),
                        warning = function(w) {
                          signals[[length(signals) + 1L]] <<- w
                          invokeRestart("muffleWarning")
                        },
                        message = function(m) {
                          signals[[length(signals) + 1L]] <<- m
                          invokeRestart("muffleMessage")
                        }),
    error = function(e) e)
  list(value = value, signals = signals)
}

# A limit's warning is given again with the file it came from (in its
# message and its field `file`).  The verbose trace of a file is printed
# as it runs; the future framework
# shows that output where the batch was started, so its messages are
# signalled without being printed again.  From a cluster of the parallel
# package, which drops the workers' output, they are printed now.
resignal <- function(run, shown, file) {
  for (s in run$signals) {
    if (inherits(s, "velmin_time_limit")) {
      s$message <- paste0(file, ": ", s$message)
      s$file <- file
      warning(s)
    } else if (inherits(s, "warning")) {
      warning(s)
    } else if (inherits(s, "velmin_message") && shown) {
      quiet_message(sub("\n$", "", conditionMessage(s)))
    } else {
      message(s)
    }
  }
}
