# Writing `pla` objects as PLA text that the compiled reader, and so
# read_pla(), reads back into the same function.

#' @rdname read_pla
#' @export
write_pla <- function(x, path) {
  if (!is_pla(x)) stop("`x` must be a pla object", call. = FALSE)
  if (missing(path)) stop("`path` is missing: write_pla() has no default file", call. = FALSE)
  check_single_string(path, "path")
  writeLines(pla_lines(x), path.expand(path))
  invisible(path)
}

# The lines of the PLA text of `x`.
pla_lines <- function(x) {
  nin <- length(x$inputs)
  nbin <- pla_binary_count(x)
  nout <- length(x$outputs)
  mv <- seq_len(nin) > nbin
  header <- if (!any(mv)) {
    c(sprintf(".i %d", nin), sprintf(".o %d", nout))
  } else {
    c(paste("#.mvnames", paste(x$inputs[mv], collapse = " ")),
      sprintf(".mv %d %d %s %d", nin + 1L, nbin, paste(x$sizes[mv], collapse = " "), nout))
  }
  if (nbin) header <- c(header, paste(".ilb", paste(x$inputs[seq_len(nbin)], collapse = " ")))
  header <- c(header, paste(".ob", paste(x$outputs, collapse = " ")))
  for (v in which(mv)) {
    header <- c(header, sprintf(".label var=%d %s", v - 1L, paste(x$values[[v]], collapse = " ")))
  }
  # vel_main() wants at least one cube line; a cover without cubes gets one
  # that stores nothing, which read_pla() drops again.
  body <- if (length(x)) {
    paste_columns(x$cubes, sep = " ")
  } else {
    paste(c(ifelse(mv, strrep("1", x$sizes), "-"), rep("~", nout)), collapse = " ")
  }
  c(header, paste(".type", x$type), sprintf(".p %d", length(x)), body, ".e")
}
