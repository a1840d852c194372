# Functions given by their minterms, as other minimizers take them: the
# listed minterms become the rows of a truth table, every other one is 0.

# The truth table of the minterms `on` (output 1) and `dc` (don't care) over
# `inputs`, the first input the most significant bit, with one output
# called `output`.
minterm_table <- function(on, dc, inputs, output) {
  if (is.null(inputs)) stop("`inputs` must name the inputs of the minterms", call. = FALSE)
  check_names(inputs, "inputs")
  if (!is.character(output) || length(output) != 1L || is.na(output)) {
    stop("with minterms, `outputs` is the name of the one output", call. = FALSE)
  }
  n <- length(inputs)
  if (n > 52L) stop("minterms are taken for at most 52 inputs", call. = FALSE)
  on <- check_minterms(on, "on", n)
  dc <- check_minterms(dc, "dc", n)
  both <- intersect(on, dc)
  if (length(both)) {
    stop(sprintf("minterm %s is in both `on` and `dc`", format(both[1], scientific = FALSE)),
         call. = FALSE)
  }
  m <- c(on, dc)
  bits <- outer(m, 2^(rev(seq_len(n)) - 1), function(k, b) (k %/% b) %% 2)
  table <- as.data.frame(matrix(bits, nrow = length(m), ncol = n))
  names(table) <- inputs
  table[[output]] <- c(rep(1, length(on)), rep(NA, length(dc)))
  table
}

check_minterms <- function(m, name, n) {
  if (is.null(m)) return(numeric())
  top <- 2^n - 1
  if (!is.numeric(m) || anyNA(m) || any(m != round(m)) || any(m < 0 | m > top)) {
    stop(sprintf("`%s` must hold whole numbers from 0 to %s (the minterms of %d input%s)",
                 name, format(top, scientific = FALSE), n, plural(n)), call. = FALSE)
  }
  unique(as.numeric(m))
}
