# An independent reader and evaluator of PLA text, written for the tests.
#
# Nothing here calls the package's compiled code: a PLA is parsed in R,
# expanded into its truth table (one row per input minterm, one column per
# output) and compared with other truth tables.  The tests use it to check
# that what velmin writes is the function it was given.

# ---- parsing ---------------------------------------------------------------

# Split the text of "veltemp.out" (or any PLA text) into the texts of its
# solutions: the two leading comment lines are dropped and ".solution N"
# lines separate the PLAs.
pla_split_solutions <- function(lines) {
  groups <- list()
  cur <- character()
  for (ln in lines) {
    if (grepl("^\\.solution\\s", ln)) {
      if (any(grepl("^\\.(i|mv)\\b", cur))) groups[[length(groups) + 1]] <- cur
      cur <- character()
    } else {
      cur <- c(cur, ln)
    }
  }
  if (any(grepl("^\\.(i|mv)\\b", cur))) groups[[length(groups) + 1]] <- cur
  groups
}

pla_read_lines <- function(path) readLines(path, warn = FALSE)

# Parse one PLA.  Returns a list with
#   sizes:   sizes of the input variables (2 for binary ones)
#   nbin:    number of binary inputs
#   nout:    number of outputs
#   names:   value names of multiple-valued inputs (list; NULL when unnamed)
#   type:    the set letters carried by cube lines ("f", "fd", "fr", ...)
#   cubes:   list of cubes, each list(inp = list of integer vectors of the
#            values (1-based) present per input variable, f, d, r = logical
#            vectors over the outputs)
#   ilb, ob: names of inputs and outputs when declared
pla_parse <- function(lines) {
  lines <- sub("\r$", "", lines)
  nbin <- NA_integer_
  sizes <- NULL
  neg <- NULL
  nout <- NA_integer_
  type <- "fd"
  names <- list()
  ilb <- NULL
  ob <- NULL
  cubes <- list()
  p_decl <- NA_integer_
  for (ln in lines) {
    t <- trimws(ln)
    if (!nzchar(t) || startsWith(t, "#")) next
    if (startsWith(t, ".")) {
      w <- strsplit(t, "[[:space:]]+")[[1]]
      kw <- substring(w[1], 2)
      args <- w[-1]
      if (kw == "i") {
        nbin <- as.integer(args[1])
      } else if (kw == "o") {
        nout <- as.integer(args[1])
        sizes <- rep(2L, nbin)
        neg <- rep(FALSE, nbin)
      } else if (kw == "mv") {
        nv <- as.integer(args[1])
        nbin <- as.integer(args[2])
        s <- as.integer(args[-(1:2)])
        stopifnot(length(s) == nv - nbin)
        all_s <- c(rep(2L, nbin), abs(s))
        nout <- all_s[nv]
        sizes <- all_s[-nv]
        neg <- c(rep(FALSE, nbin), s[-length(s)] < 0)
      } else if (kw == "type") {
        type <- args[1]
      } else if (kw == "ilb") {
        ilb <- args
      } else if (kw == "ob") {
        ob <- args
      } else if (kw == "label") {
        v <- as.integer(sub("^var=", "", args[1]))
        names[[v + 1]] <- args[-1]
      } else if (kw == "p") {
        p_decl <- as.integer(args[1])
      } else if (kw %in% c("e", "end")) {
        break
      }
      next
    }
    cubes[[length(cubes) + 1]] <- pla_parse_cube(t, sizes, nbin, neg, nout, type, names)
  }
  nin <- length(sizes)
  for (v in seq_len(nin)) if (length(names) < v) names[v] <- list(NULL)
  list(sizes = sizes, nbin = nbin, nout = nout, names = names, type = type,
       cubes = cubes, ilb = ilb, ob = ob, p = p_decl)
}

pla_parse_cube <- function(t, sizes, nbin, neg, nout, type, names) {
  chars <- strsplit(t, "")[[1]]
  pos <- 1L
  next_char <- function() {
    while (pos <= length(chars) && chars[pos] %in% c(" ", "\t", "|")) pos <<- pos + 1L
    if (pos > length(chars)) stop("cube line too short: ", t)
    ch <- chars[pos]
    pos <<- pos + 1L
    ch
  }
  next_token <- function() {
    while (pos <= length(chars) && chars[pos] %in% c(" ", "\t")) pos <<- pos + 1L
    start <- pos
    while (pos <= length(chars) && !(chars[pos] %in% c(" ", "\t"))) pos <<- pos + 1L
    paste(chars[start:(pos - 1L)], collapse = "")
  }
  inp <- vector("list", length(sizes))
  for (v in seq_along(sizes)) {
    if (v <= nbin) {
      ch <- next_char()
      inp[[v]] <- switch(ch, "0" = 1L, "1" = 2L, "-" = , "2" = 1:2, "?" = integer(),
                         stop("bad binary value '", ch, "' in: ", t))
    } else if (neg[v]) {
      tok <- next_token()
      if (tok %in% c("-", "ANY")) {
        inp[[v]] <- seq_len(sizes[v])
      } else if (tok == "~") {
        inp[[v]] <- integer()
      } else {
        nm <- names[[v]]
        k <- match(tok, nm)
        if (is.na(k)) {
          k <- suppressWarnings(as.integer(tok)) + 1L
          if (is.na(k)) stop("unknown value name '", tok, "' in: ", t)
        }
        inp[[v]] <- k
      }
    } else {
      bits <- vapply(seq_len(sizes[v]), function(j) next_char(), "")
      inp[[v]] <- which(bits == "1")
    }
  }
  f <- d <- r <- logical(nout)
  for (j in seq_len(nout)) {
    ch <- next_char()
    if (ch %in% c("1", "4")) f[j] <- grepl("f", type)
    else if (ch %in% c("0", "3")) r[j] <- grepl("r", type)
    else if (ch %in% c("-", "2")) d[j] <- grepl("d", type)
    else if (ch != "~") stop("bad output value '", ch, "' in: ", t)
  }
  list(inp = inp, f = f, d = d, r = r)
}

# ---- truth tables ----------------------------------------------------------

pla_nminterms <- function(sizes) prod(sizes)

# 0-based indices of the input minterms a cube covers (mixed radix, variable
# 1 least significant).
cube_minterms <- function(inp, sizes) {
  idx <- 0
  mult <- 1
  for (v in seq_along(sizes)) {
    vals <- inp[[v]]
    if (length(vals) == 0) return(integer())
    idx <- as.vector(outer(idx, (vals - 1) * mult, "+"))
    mult <- mult * sizes[v]
  }
  as.integer(idx)
}

# Truth table of a parsed PLA as given: logical matrices on, dc, off of
# nminterms x nout, with the missing set derived the way the reader derives
# it (f, fd: OFF = rest; fr: DC = rest; r, dr: ON = rest).
pla_truth <- function(p) {
  nm <- pla_nminterms(p$sizes)
  on <- dc <- off <- matrix(FALSE, nm, p$nout)
  for (cb in p$cubes) {
    m <- cube_minterms(cb$inp, p$sizes) + 1L
    if (length(m) == 0) next
    if (any(cb$f)) on[m, cb$f] <- TRUE
    if (any(cb$d)) dc[m, cb$d] <- TRUE
    if (any(cb$r)) off[m, cb$r] <- TRUE
  }
  ty <- p$type
  if (ty %in% c("f", "fd")) off <- !(on | dc)
  else if (ty == "fr") dc <- !(on | off)
  else if (ty %in% c("r", "dr")) on <- !(dc | off)
  list(on = on, dc = dc, off = off)
}

# Minterms covered by the ON-set cubes of a result (its written cover).
cover_truth <- function(p) {
  nm <- pla_nminterms(p$sizes)
  cov <- matrix(FALSE, nm, p$nout)
  for (cb in p$cubes) {
    m <- cube_minterms(cb$inp, p$sizes) + 1L
    if (length(m) && any(cb$f)) cov[m, cb$f] <- TRUE
  }
  cov
}

# A cover is equivalent to the function modulo its don't-cares when it covers
# every ON point outside DC and no OFF point... more precisely: every ON
# point not in DC is covered, and every covered point is in ON or DC.
cover_equivalent <- function(cov, tt) {
  care_on <- tt$on & !tt$dc
  all(cov[care_on]) && !any(cov & !(tt$on | tt$dc))
}

# Primality: no part can be added to a cube without covering a point that
# is neither ON nor DC.  A part is a value of an input variable or an output.
# With binary_only, only the parts of binary inputs are tried: the sparse
# post-pass lowers multiple-valued inputs and outputs on purpose, so its
# results are prime in their binary inputs only.
cube_is_prime <- function(cb, p, tt, binary_only = FALSE) {
  allowed <- tt$on | tt$dc
  ok_for <- function(inp, outs) {
    m <- cube_minterms(inp, p$sizes) + 1L
    length(m) == 0 || all(allowed[m, outs, drop = FALSE])
  }
  outs <- which(cb$f)
  if (!ok_for(cb$inp, outs)) return(FALSE)
  for (v in seq_len(if (binary_only) p$nbin else length(p$sizes))) {
    for (val in setdiff(seq_len(p$sizes[v]), cb$inp[[v]])) {
      inp2 <- cb$inp
      inp2[[v]] <- sort(c(inp2[[v]], val))
      if (ok_for(inp2, outs)) return(FALSE)
    }
  }
  for (o in if (binary_only) integer() else setdiff(seq_len(p$nout), outs)) {
    if (ok_for(cb$inp, c(outs, o))) return(FALSE)
  }
  TRUE
}

# Irredundancy: removing any one cube uncovers some ON point outside DC.
cover_is_irredundant <- function(p, tt) {
  care_on <- tt$on & !tt$dc
  n <- length(p$cubes)
  if (n == 0) return(TRUE)
  counts <- matrix(0L, nrow(care_on), ncol(care_on))
  cms <- lapply(p$cubes, function(cb) cube_minterms(cb$inp, p$sizes) + 1L)
  for (k in seq_len(n)) {
    if (length(cms[[k]])) counts[cms[[k]], p$cubes[[k]]$f] <- counts[cms[[k]], p$cubes[[k]]$f] + 1L
  }
  for (k in seq_len(n)) {
    m <- cms[[k]]
    if (!length(m)) return(FALSE)
    sub <- counts[m, p$cubes[[k]]$f, drop = FALSE]
    if (!any(sub == 1L & care_on[m, p$cubes[[k]]$f, drop = FALSE])) return(FALSE)
  }
  TRUE
}

# ---- brute force: all primes and a minimum cover ---------------------------

# Every prime implicant of ON u DC of a function with binary inputs only, as
# a matrix of input codes (0, 1, 2 = don't care) with an output mask list.
all_primes_binary <- function(tt, n) {
  nout <- ncol(tt$on)
  allowed <- tt$on | tt$dc
  codes <- as.matrix(expand.grid(rep(list(0:2), n)))
  mult <- 2^(seq_len(n) - 1)
  cube_ms <- lapply(seq_len(nrow(codes)), function(i) {
    idx <- 0
    for (v in seq_len(n)) {
      vals <- switch(codes[i, v] + 1, 0, 1, c(0, 1))
      idx <- as.vector(outer(idx, vals * mult[v], "+"))
    }
    idx + 1
  })
  # For each input cube, the largest output set it implies.
  outsets <- lapply(cube_ms, function(m) which(colSums(!allowed[m, , drop = FALSE]) == 0))
  primes <- list()
  for (i in seq_len(nrow(codes))) {
    O <- outsets[[i]]
    if (!length(O)) next
    # Only keep it if it covers at least one ON point and is maximal: no
    # input-larger cube has the same outputs.
    prime <- TRUE
    for (v in seq_len(n)) {
      if (codes[i, v] == 2) next
      c2 <- codes[i, ]
      c2[v] <- 2
      j <- sum(c2 * 3^(seq_len(n) - 1)) + 1
      if (all(O %in% outsets[[j]])) { prime <- FALSE; break }
    }
    if (prime) primes[[length(primes) + 1]] <- list(code = codes[i, ], outs = O, m = cube_ms[[i]])
  }
  primes
}

# Minimum number of cubes of a cover of the ON points outside DC, by branch
# and bound over the primes (every minimum cover can be made of primes).
# The bound is a set of uncovered points no two of which share a prime: each
# needs a prime of its own.
min_cover_size <- function(tt, n) {
  primes <- all_primes_binary(tt, n)
  care <- which(tt$on & !tt$dc)
  if (!length(care)) return(0L)
  nm <- nrow(tt$on)
  pts <- vapply(primes, function(pr) {
    cv <- as.vector(outer(pr$m, (pr$outs - 1) * nm, "+"))
    care %in% cv
  }, logical(length(care)))
  pts <- matrix(pts, nrow = length(care))  # points x primes
  greedy <- function(uncov) {
    k <- 0L
    while (any(uncov)) {
      j <- which.max(colSums(pts[uncov, , drop = FALSE]))
      uncov <- uncov & !pts[, j]
      k <- k + 1L
    }
    k
  }
  lower <- function(uncov) {
    idx <- which(uncov)
    idx <- idx[order(rowSums(pts[idx, , drop = FALSE]))]
    used <- logical(ncol(pts))
    k <- 0L
    for (i in idx) {
      if (!any(used & pts[i, ])) {
        used <- used | pts[i, ]
        k <- k + 1L
      }
    }
    k
  }
  best <- greedy(rep(TRUE, length(care)))
  rec <- function(uncov, chosen) {
    if (!any(uncov)) { if (chosen < best) best <<- chosen; return(invisible()) }
    if (chosen + lower(uncov) >= best) return(invisible())
    idx <- which(uncov)
    k <- idx[which.min(rowSums(pts[idx, , drop = FALSE]))]
    for (j in which(pts[k, ])) rec(uncov & !pts[, j], chosen + 1L)
  }
  rec(rep(TRUE, length(care)), 0L)
  best
}

# The function of a pla as the independent reader sees the text written for it.
pla_object_truth <- function(p) {
  path <- tempfile(fileext = ".pla")
  on.exit(unlink(path))
  write_pla(p, path)
  pla_truth(pla_parse(readLines(path)))
}
