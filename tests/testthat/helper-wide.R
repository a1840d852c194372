# Checks for functions too wide for a truth table, by code of their own
# (nothing here calls the core).  A cover of binary inputs becomes a matrix
# with one row per cube and one column per input, 0, 1 or 2 (don't care),
# beside a logical matrix of its outputs.  Containment of a cube in a cover
# is decided by splitting the cube on its free inputs until some cube of
# the cover holds a piece whole or no cube meets it; random minterms give a
# second, sampled comparison of the result with the input.

wide_cover <- function(p, set = "f") {
  code <- function(cb) vapply(cb$inp, function(v) if (length(v) == 2) 2L else v - 1L, 0L)
  n <- length(p$cubes)
  inp <- matrix(unlist(lapply(p$cubes, code)), nrow = n, ncol = p$nbin, byrow = TRUE)
  out <- matrix(unlist(lapply(p$cubes, `[[`, set)), nrow = n, ncol = p$nout, byrow = TRUE)
  list(inp = inp, out = out)
}

# TRUE when the cube cb (a vector of 0, 1, 2) lies inside the union of the
# rows of M.
wide_covered <- function(cb, M) {
  fixed <- which(cb != 2)
  if (nrow(M) && length(fixed)) {
    F <- M[, fixed, drop = FALSE]
    meets <- rowSums(F != 2 & F != matrix(cb[fixed], nrow(M), length(fixed), byrow = TRUE)) == 0
    M <- M[meets, , drop = FALSE]
  }
  if (!nrow(M)) return(FALSE)
  free <- which(cb == 2)
  if (!length(free)) return(TRUE)
  restricts <- colSums(M[, free, drop = FALSE] != 2)
  if (any(rowSums(M[, free, drop = FALSE] != 2) == 0)) return(TRUE)
  v <- free[which.max(restricts)]
  cb0 <- cb
  cb0[v] <- 0L
  cb1 <- cb
  cb1[v] <- 1L
  wide_covered(cb0, M) && wide_covered(cb1, M)
}

# The rows of a cover that assert output o.
wide_rows <- function(cv, o) cv$inp[cv$out[, o], , drop = FALSE]

# Equivalence, primality (in the inputs) and irredundancy of the result
# lines against the input lines, exactly by containment, and equivalence
# once more on `samples' random minterms drawn inside random cubes of both
# covers.  Returns a vector of failure descriptions, empty when all hold.
wide_check <- function(input_lines, result_lines, samples = 500, seed = 1) {
  p_in <- pla_parse(input_lines)
  p_out <- pla_parse(result_lines)
  on <- wide_cover(p_in, "f")
  dc <- wide_cover(p_in, "d")
  res <- wide_cover(p_out, "f")
  fails <- character()
  fail <- function(...) fails <<- c(fails, paste0(...))
  care <- lapply(seq_len(p_in$nout), function(o) rbind(wide_rows(on, o), wide_rows(dc, o)))
  for (o in seq_len(p_in$nout)) {
    cover_o <- rbind(wide_rows(res, o), wide_rows(dc, o))
    for (k in which(res$out[, o]))
      if (!wide_covered(res$inp[k, ], care[[o]])) fail("result cube ", k, " leaves output ", o)
    for (k in which(on$out[, o]))
      if (!wide_covered(on$inp[k, ], cover_o)) fail("input cube ", k, " not covered in output ", o)
  }
  for (k in seq_len(nrow(res$inp))) {
    outs <- which(res$out[k, ])
    cb <- res$inp[k, ]
    for (v in which(cb != 2)) {
      half <- cb
      half[v] <- 1L - cb[v]
      if (all(vapply(outs, function(o) wide_covered(half, care[[o]]), TRUE)))
        fail("result cube ", k, " is not prime in input ", v)
    }
    others <- res
    others$inp <- res$inp[-k, , drop = FALSE]
    others$out <- res$out[-k, , drop = FALSE]
    if (all(vapply(outs, function(o) wide_covered(cb, rbind(wide_rows(others, o), wide_rows(dc, o))), TRUE)))
      fail("result cube ", k, " is redundant")
  }
  unique(c(fails, wide_sample(input_lines, result_lines, samples, seed)))
}

# Equivalence on `samples' random minterms, drawn inside random cubes of the
# input's ON-set and of the result by turns.  Returns the failures found.
wide_sample <- function(input_lines, result_lines, samples = 500, seed = 1) {
  p_in <- pla_parse(input_lines)
  on <- wide_cover(p_in, "f")
  dc <- wide_cover(p_in, "d")
  res <- wide_cover(pla_parse(result_lines), "f")
  fails <- character()
  fail <- function(...) fails <<- c(fails, paste0(...))
  set.seed(seed)
  inside <- function(M) {
    cb <- M[sample(nrow(M), 1), ]
    free <- cb == 2
    cb[free] <- sample(0:1, sum(free), TRUE)
    cb
  }
  holds <- function(M, x) nrow(M) > 0 && any(rowSums(M != 2 & M != matrix(x, nrow(M), length(x), byrow = TRUE)) == 0)
  for (s in seq_len(samples)) {
    x <- inside(if (s %% 2 == 0) on$inp else res$inp)
    for (o in seq_len(p_in$nout)) {
      is_on <- holds(wide_rows(on, o), x)
      is_dc <- holds(wide_rows(dc, o), x)
      got <- holds(wide_rows(res, o), x)
      if (is_on && !is_dc && !got) fail("sampled ON minterm not covered, output ", o)
      if (got && !is_on && !is_dc) fail("sampled OFF minterm covered, output ", o)
    }
  }
  unique(fails)
}
