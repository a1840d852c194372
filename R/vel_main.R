# The package's one entry: a thin wrapper that makes sure the compiled code
# receives exactly one string for each argument, and returns whether this
# call wrote veltemp.out (the compiled code's status bit 1).  R's allocator
# failing in the run is the package's "out of memory", as for minimize();
# a run that did not write all it should have ("Failed to write truth
# table" on the console) is also a warning with the reason.

vel_main <- function(mode, path) {
  check_single_string(mode, "mode")
  check_single_string(path, "path")
  with_memory_guard(.C(C_vel_main, enc2native(mode), enc2native(path.expand(path))))
  status <- .C(C_vel_run_status, status = integer(1))$status
  if (bitwAnd(status, 2L) == 2L) warn_output_failed(.Call(C_vel_messages, list()))
  invisible(bitwAnd(status, 1L) == 1L)
}

# The warning of a run that failed to write veltemp.out: `reason` is the
# system's, when a write or the file failed, else NA (a solution that did
# not verify was left out).
warn_output_failed <- function(msgs) {
  k <- which(msgs$code == "output_failed")
  if (!length(k)) return(invisible())
  k <- k[1L]
  reason <- msgs$detail[k]
  why <- if (!is.na(reason)) {
    reason
  } else if ("solution_not_verified" %in% msgs$code) {
    "a solution did not verify and was left out"
  } else {
    "no reason given"
  }
  warning(structure(class = c("velmin_warning", "warning", "condition"),
                    list(message = sprintf("veltemp.out was not written in full: %s", why),
                         call = NULL, code = "output_failed", line = NA_integer_,
                         reason = reason)))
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
