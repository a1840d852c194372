# The package's one entry: a thin wrapper that makes sure the compiled code
# receives exactly one string for each argument, and returns whether this
# call wrote veltemp.out (the compiled code's status bit 1).

vel_main <- function(mode, path) {
  check_single_string(mode, "mode")
  check_single_string(path, "path")
  .C(C_vel_main, enc2native(mode), enc2native(path.expand(path)))
  status <- .C(C_vel_run_status, status = integer(1))$status
  invisible(bitwAnd(status, 1L) == 1L)
}

check_single_string <- function(x, name) {
  if (!is.character(x) || length(x) != 1L || is.na(x)) {
    stop(sprintf("`%s` must be a single non-NA string", name), call. = FALSE)
  }
}

# The number of blocks the compiled code holds allocated; zero between the
# calls of a correct program.
vel_alloc_outstanding <- function() {
  .C(C_vel_alloc_outstanding, count = integer(1))$count
}
