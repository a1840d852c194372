# Many files in one call, in this process or spread over a cluster.

#' Minimize many PLA files
#'
#' Runs [minimize()] on every file of `paths`, one after the other or, with
#' a cluster from the `parallel` package, spread over its workers.
#'
#' Every worker loads velmin itself (it must be installed where the workers
#' look for packages) and runs its files one at a time, since the compiled
#' minimizer keeps its state in the process; the files are handed out as
#' workers become free. Warnings and messages of each file are signalled
#' again in this session, file by file in the order of `paths`. A file that
#' fails does not stop the batch: its element of the result is the error
#' condition (for the minimizer's errors of class `velmin_error`).
#'
#' @param paths a character vector of PLA files.
#' @param ... arguments passed on to [minimize()]: `mode`, `exact`,
#'   `verbose`, `time_limit`.
#' @param cl `NULL` to work in this session, or a cluster made by
#'   [parallel::makeCluster()] or [parallel::makePSOCKcluster()].
#' @return A list with one element per path, in the order of `paths` and
#'   named by them: a `velmin_result`, or the condition of a file that
#'   failed.
#' @examples
#' files <- system.file("extdata", c("majority.pla", "adder2.pla"), package = "velmin")
#' res <- minimize_files(files, mode = "qm")
#' sapply(res, function(r) r$cost$cubes)
#' @export
minimize_files <- function(paths, ..., cl = NULL) {
  if (!is.character(paths) || anyNA(paths)) {
    stop("`paths` must be a character vector of file names", call. = FALSE)
  }
  args <- list(...)
  if (length(args) && (is.null(names(args)) || any(!nzchar(names(args))))) {
    stop("arguments for minimize() must be named", call. = FALSE)
  }
  full <- normalizePath(path.expand(paths), mustWork = FALSE)
  runs <- if (is.null(cl)) {
    lapply(full, minimize_one, args = args)
  } else {
    if (!inherits(cl, "cluster")) stop("`cl` must be a cluster from the parallel package", call. = FALSE)
    loaded <- unlist(parallel::clusterCall(cl, requireNamespace, "velmin", quietly = TRUE))
    if (!all(loaded)) {
      stop("velmin cannot be loaded on every worker of the cluster", call. = FALSE)
    }
    parallel::clusterApplyLB(cl, full, minimize_one, args = args)
  }
  lapply(runs, resignal)
  results <- lapply(runs, `[[`, "value")
  names(results) <- paths
  results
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

resignal <- function(run) {
  for (s in run$signals) {
    if (inherits(s, "warning")) warning(s) else message(s)
  }
}
