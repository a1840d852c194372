# Generators of test functions, written as PLA text.  Each returns a
# character vector of lines.  Truth-table generators list minterms; the
# random cover generator writes cubes with don't-care inputs.

bits_of <- function(x, n) as.integer(intToBits(x))[seq_len(n)]

# Input parts of minterm lines for input sizes `sizes` (binary variables as
# one character, multiple-valued ones as a 0/1 string), for the minterm
# indices `m` (0-based, variable 1 least significant).  Vectorized over m.
# `nbin` is the number of binary variables: a multiple-valued variable of two
# values after them is written as a 0/1 string like any other.
minterm_inputs <- function(m, sizes, nbin = sum(cumprod(sizes == 2) == 1)) {
  cols <- vector("list", length(sizes))
  for (v in seq_along(sizes)) {
    val <- m %% sizes[v]
    m <- m %/% sizes[v]
    cols[[v]] <- if (v <= nbin) {
      as.character(val)
    } else {
      onehot <- vapply(seq_len(sizes[v]) - 1, function(k) ifelse(val == k, "1", "0"), character(length(val)))
      if (is.null(dim(onehot))) onehot <- matrix(onehot, nrow = 1)
      apply(onehot, 1, paste, collapse = "")
    }
  }
  do.call(paste, cols)
}

pla_header <- function(sizes, nout, type = NULL, ilb = NULL, ob = NULL,
                       nbin = sum(cumprod(sizes == 2) == 1)) {
  hdr <- if (nbin == length(sizes)) {
    c(sprintf(".i %d", nbin), sprintf(".o %d", nout))
  } else {
    sprintf(".mv %d %d %s %d", length(sizes) + 1, nbin,
            paste(sizes[-seq_len(nbin)], collapse = " "), nout)
  }
  if (!is.null(ilb)) hdr <- c(hdr, paste(".ilb", paste(ilb, collapse = " ")))
  if (!is.null(ob)) hdr <- c(hdr, paste(".ob", paste(ob, collapse = " ")))
  if (!is.null(type)) hdr <- c(hdr, paste(".type", type))
  hdr
}

# Write a truth table (values per minterm x output: 1 ON, 0 OFF, 2 DC) as a
# PLA of the given type: one line per minterm, the sets the type names
# written, the others left for the reader to derive.
truth_to_pla <- function(tv, sizes, type = "fd", ..., nbin = sum(cumprod(sizes == 2) == 1)) {
  nout <- ncol(tv)
  want <- strsplit(type, "")[[1]]
  chars <- matrix(c("0", "1", "-")[tv + 1], nrow(tv), nout)
  stored <- matrix(c("r", "f", "d")[tv + 1] %in% want, nrow(tv), nout)
  keep <- which(rowSums(stored) > 0)
  outs <- if (length(keep)) apply(chars[keep, , drop = FALSE], 1, paste, collapse = "") else character()
  body <- if (length(keep)) paste(minterm_inputs(keep - 1, sizes, nbin), outs) else character()
  c(pla_header(sizes, nout, type, ..., nbin = nbin), sprintf(".p %d", length(body)), body, ".e")
}

# A random function: each (minterm, output) is ON with probability p_on, DC
# with probability p_dc, OFF otherwise.
gen_random_truth <- function(sizes, nout, p_on = 0.4, p_dc = 0.1, seed = 1) {
  set.seed(seed)
  nm <- prod(sizes)
  u <- matrix(runif(nm * nout), nm, nout)
  tv <- matrix(0L, nm, nout)
  tv[u < p_on] <- 1L
  tv[u >= p_on & u < p_on + p_dc] <- 2L
  tv
}

gen_random_pla <- function(n, nout, type = "fd", p_on = 0.4, p_dc = 0.1, seed = 1,
                           mv = integer()) {
  sizes <- c(rep(2L, n), as.integer(mv))
  truth_to_pla(gen_random_truth(sizes, nout, p_on, p_dc, seed), sizes, type, nbin = n)
}

# A random cover of n binary inputs: `ncubes` cubes, each input a literal
# with probability p_lit, outputs random (at least one), some cubes DC.
gen_random_cover <- function(n, nout, ncubes, p_lit = 0.5, p_dc = 0.1, seed = 1) {
  set.seed(seed)
  body <- character(ncubes)
  for (k in seq_len(ncubes)) {
    inp <- ifelse(runif(n) < p_lit, sample(c("0", "1"), n, TRUE), "-")
    outs <- rep("0", nout)
    outs[sample(nout, 1)] <- "1"
    outs[runif(nout) < 0.3] <- "1"
    if (runif(1) < p_dc) outs[outs == "1"] <- "-"
    body[k] <- paste(paste(inp, collapse = ""), paste(outs, collapse = ""))
  }
  c(pla_header(rep(2L, n), nout, "fd"), sprintf(".p %d", ncubes), body, ".e")
}

# Symmetric function of n inputs: ON when the number of ones is in `levels`.
gen_symmetric <- function(n, levels) {
  nm <- 2^n
  tv <- matrix(0L, nm, 1)
  for (m in seq_len(nm)) tv[m, 1] <- as.integer(sum(bits_of(m - 1, n)) %in% levels)
  truth_to_pla(tv, rep(2L, n), "f")
}

# Arithmetic functions over two k-bit operands a (low inputs) and b.
gen_arith <- function(k, what = c("adder", "multiplier", "comparator")) {
  what <- match.arg(what)
  n <- 2 * k
  nout <- switch(what, adder = k + 1, multiplier = 2 * k, comparator = 3)
  tv <- matrix(0L, 2^n, nout)
  for (m in seq_len(2^n)) {
    a <- (m - 1) %% 2^k
    b <- (m - 1) %/% 2^k
    val <- switch(what,
                  adder = bits_of(a + b, nout),
                  multiplier = bits_of(a * b, nout),
                  comparator = c(a < b, a == b, a > b))
    tv[m, ] <- as.integer(val)
  }
  truth_to_pla(tv, rep(2L, n), "f")
}

# The same arithmetic functions as covers rather than truth tables, for
# operands too wide for one line per minterm: a (inputs 1 to k, low bit
# first), b (inputs k + 1 to 2k).  Each output's cubes are disjoint and
# built bit by bit from the low end:
#   adder: the carry out of bits 0..i is on in C_i = {a_i b_i} + {a_i != b_i} C_(i-1)
#          and off in N_i = {a_i' b_i'} + {a_i != b_i} N_(i-1); sum bit i is
#          {a_i = b_i} C_(i-1) + {a_i != b_i} N_(i-1), the top output C_(k-1);
#   comparator: a > b over bits 0..i in G_i = {a_i b_i'} + {a_i = b_i} G_(i-1),
#          a < b likewise, a = b in E_i = {a_i = b_i} E_(i-1);
# outputs as gen_arith orders them.
gen_arith_cover <- function(k, what = c("adder", "comparator")) {
  what <- match.arg(what)
  at <- function(cubes, i, pairs) {
    unlist(lapply(pairs, function(ab) lapply(cubes, function(cb) {
      cb[i + 1] <- substr(ab, 1, 1)
      cb[k + i + 1] <- substr(ab, 2, 2)
      cb
    })), recursive = FALSE)
  }
  full <- list(rep("-", 2 * k))
  differ <- c("10", "01")
  same <- c("00", "11")
  outputs <- list()
  if (what == "adder") {
    C <- list()
    N <- full
    for (i in 0:(k - 1)) {
      outputs[[i + 1]] <- c(at(C, i, same), at(N, i, differ))
      C_next <- c(at(full, i, "11"), at(C, i, differ))
      N <- c(at(full, i, "00"), at(N, i, differ))
      C <- C_next
    }
    outputs[[k + 1]] <- C
  } else {
    G <- list()
    L <- list()
    E <- full
    for (i in 0:(k - 1)) {
      G <- c(at(full, i, "10"), at(G, i, same))
      L <- c(at(full, i, "01"), at(L, i, same))
      E <- at(E, i, same)
    }
    outputs <- list(L, E, G)
  }
  nout <- length(outputs)
  body <- unlist(lapply(seq_len(nout), function(o) {
    out <- paste(replace(rep("0", nout), o, "1"), collapse = "")
    vapply(outputs[[o]], function(cb) paste(paste(cb, collapse = ""), out), "")
  }))
  c(pla_header(rep(2L, 2 * k), nout, "f"), sprintf(".p %d", length(body)), body, ".e")
}

write_pla_lines <- function(lines, dir = tempdir()) {
  path <- tempfile("fn", tmpdir = dir, fileext = ".pla")
  writeLines(lines, path)
  path
}
