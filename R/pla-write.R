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
  c(pla_header_lines(x), pla_body_lines(x), ".e")
}

# The PLA text of `x` as one string, the lines of pla_lines() each ended by
# a newline.  When every cell is one character (binary inputs only), the
# cube lines are laid out as bytes at once instead of pasted row by row.
pla_text <- function(x) {
  n <- length(x)
  k <- ncol(x$cubes)
  code <- if (n && all(x$sizes == 2L)) match(x$cubes, cell_chars) else NA
  if (anyNA(code)) return(paste0(pla_lines(x), "\n", collapse = ""))
  bytes <- matrix(charToRaw(" "), 2L * k, n)
  bytes[2L * seq_len(k) - 1L, ] <- t(matrix(cell_bytes[code], n, k))
  bytes[2L * k, ] <- charToRaw("\n")
  paste0(paste0(pla_header_lines(x), "\n", collapse = ""), rawToChar(as.vector(bytes)), ".e\n")
}

# The one-character cells of binary inputs and outputs, and their bytes.
cell_chars <- c("0", "1", "-", "?", "~")
cell_bytes <- charToRaw(paste(cell_chars, collapse = ""))

# The sizes, names, type and cube count.
pla_header_lines <- function(x) {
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
  c(header, paste(".type", x$type), sprintf(".p %d", length(x)))
}

# The cube lines.  vel_main() wants at least one; a cover without cubes
# gets one that stores nothing, which read_pla() drops again.
pla_body_lines <- function(x) {
  if (length(x)) return(paste_columns(x$cubes, sep = " "))
  mv <- seq_along(x$inputs) > pla_binary_count(x)
  paste(c(ifelse(mv, strrep("1", x$sizes), "-"), rep("~", length(x$outputs))), collapse = " ")
}
