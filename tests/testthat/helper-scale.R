# Random functions of every kind pushed through every mode, each result
# checked with the independent evaluator of helper-pla.R.  Shared by
# test-scale.R (a few hundred checks) and tools/verify-scale.R (thousands,
# with failure fixtures and shrinking).  Needs helper-pla.R, helper-gen.R and
# helper-run.R loaded first.
#
# A check returns a character vector of failures, empty when the run is
# right.  Every failure starts with a category word and a colon; shrinking a
# failing input keeps a reduction only while a failure of the same category
# persists.

SCALE_TYPES <- c("f", "fd", "fr", "fdr", "r", "dr")

# The runs made for every function: a mode and the environment it runs in.
SCALE_VARIANTS <- list(
  "velmin"           = list(mode = "velmin", env = character()),
  "primes"           = list(mode = "primes", env = character()),
  "echo"             = list(mode = "echo", env = character()),
  "qm"               = list(mode = "qm", env = character()),
  "qm+exact"         = list(mode = "qm", env = c(VEL_EXACT_COVER = "")),
  "multi-min"        = list(mode = "multi-min", env = character()),
  "multi-min+exact"  = list(mode = "multi-min", env = c(VEL_EXACT_COVER = "1")),
  "multi-full"       = list(mode = "multi-full", env = character()),
  "multi-full+exact" = list(mode = "multi-full", env = c(VEL_EXACT_COVER = ""))
)

# Exact minimum cube counts are computed by brute force up to this many
# binary inputs.
SCALE_MIN_INPUTS <- 5L

# Exact covering is exponential: a random function of 7 inputs and 3
# outputs can have hundreds of partially redundant primes, and its minimum
# cover then takes minutes.  The variants with exact covering run only on
# functions of at most this many (input minterm, output) points.
SCALE_EXACT_POINTS <- 256L

# ---- random functions ------------------------------------------------------

# One random function, fully determined by `seed`: 3 to 7 binary inputs
# (3 to 5 with one or two multiple-valued inputs of 2 to 4 values, at most
# 256 input minterms), 1 to 3 outputs, a random type, with or without
# don't-cares.  Returns the PLA lines and a description of its kind.
scale_case <- function(seed) {
  set.seed(seed)
  has_mv <- runif(1) < 0.3
  if (has_mv) {
    n <- sample(3:5, 1)
    mv <- sample(2:4, sample(1:2, 1), replace = TRUE)
    while (2^n * prod(mv) > 256) n <- n - 1L
  } else {
    n <- sample(3:7, 1)
    mv <- integer()
  }
  nout <- sample(1:3, 1)
  type <- sample(SCALE_TYPES, 1)
  p_on <- runif(1, 0.15, 0.6)
  p_dc <- sample(c(0, 0.1, 0.25), 1)
  sizes <- c(rep(2L, n), as.integer(mv))
  tv <- gen_random_truth(sizes, nout, p_on, p_dc, seed)
  # A file with no cube line is rejected by the reader: make sure the type
  # stores at least one point.
  stored <- c("r", "f", "d")[tv + 1] %in% strsplit(type, "")[[1]]
  if (!any(stored)) tv[1, 1] <- if (grepl("f", type)) 1L else 0L
  list(seed = seed, lines = truth_to_pla(tv, sizes, type, nbin = n), n = n, mv = mv,
       nout = nout, type = type, kind = scale_kind(n, mv, nout, type, p_dc > 0))
}

scale_kind <- function(n, mv, nout, type, dc) {
  sprintf("%s-%s-%s%s", if (nout > 1) "multi" else "single",
          if (length(mv)) "mv" else "bin", type, if (dc) "+dc" else "")
}

# ---- checking one run ------------------------------------------------------

# Everything the checks need about an input, computed once per function:
# its parse and truth table, and (lazily) its primes and minimum cover size.
scale_input <- function(lines) {
  p <- pla_parse(lines)
  e <- new.env()
  e$lines <- lines
  e$p <- p
  e$tt <- pla_truth(p)
  e$binary <- p$nbin == length(p$sizes)
  e
}

scale_primes <- function(inp) {
  if (is.null(inp$primes)) inp$primes <- all_primes_binary(inp$tt, inp$p$nbin)
  inp$primes
}

scale_min <- function(inp) {
  if (is.null(inp$min)) inp$min <- min_cover_size(inp$tt, inp$p$nbin)
  inp$min
}

# Text of a binary cube as input codes and output bits, for comparing sets
# of cubes.
scale_cube_key <- function(cb) {
  paste(c(vapply(cb$inp, function(v) if (length(v) == 2) "-" else if (length(v) == 1) as.character(v - 1) else "?", ""),
          as.integer(cb$f)), collapse = "")
}

# Run one variant on an input and check the result; returns the failures and
# the run.
scale_check <- function(inp, variant, env_extra = character()) {
  v <- SCALE_VARIANTS[[variant]]
  run <- run_mode(v$mode, inp$lines, env = c(v$env, env_extra))
  fails <- tryCatch(scale_check_run(inp, v$mode, v$env, run),
                    error = function(e) paste0("evaluator: ", conditionMessage(e)))
  list(fails = fails, run = run)
}

scale_check_run <- function(inp, mode, env, run) {
  fails <- character()
  fail <- function(...) fails <<- c(fails, paste0(...))
  if (run$allocs != 0) fail("allocs: ", run$allocs, " blocks outstanding")
  console_fail <- function(category, pattern) {
    bad <- grep(pattern, run$console, value = TRUE)
    if (length(bad)) fail(category, ": ", paste(bad, collapse = " | "))
  }
  console_fail("fatal", "velmin: |finished with errors|Fatal error")
  console_fail("verify", "did not verify")
  console_fail("rejected", "Unknown option|Unable to|unspecified|belong to both")
  if (is.null(run$out)) return(c(fails, "structure: no veltemp.out written"))
  sols <- run$solutions
  nsol <- length(sols)
  want <- switch(mode, velmin = , qm = , echo = nsol == 1, primes = nsol == 3,
                 nsol >= 1 && nsol <= 50)
  if (!want) return(c(fails, sprintf("structure: %d solutions", nsol)))
  ps <- lapply(sols, pla_parse)
  for (k in seq_along(ps)) {
    if (!identical(as.integer(ps[[k]]$sizes), as.integer(inp$p$sizes)) || ps[[k]]$nout != inp$p$nout) {
      return(c(fails, sprintf("structure: solution %d has sizes %s and %d outputs", k - 1,
                              paste(ps[[k]]$sizes, collapse = ","), ps[[k]]$nout)))
    }
    if (!is.na(ps[[k]]$p) && ps[[k]]$p != length(ps[[k]]$cubes)) {
      fail(sprintf("structure: solution %d declares .p %d but has %d cubes", k - 1, ps[[k]]$p, length(ps[[k]]$cubes)))
    }
  }
  tt <- inp$tt
  # No cube of a result may cover nothing: an empty cube is neither a prime
  # nor needed in any cover.
  for (k in seq_along(ps)[mode != "echo"]) {
    ne <- sum(vapply(ps[[k]]$cubes, function(cb) !any(cb$f) || any(lengths(cb$inp) == 0), TRUE))
    if (ne) fail(sprintf("empty: solution %d has %d cube(s) covering no point", k - 1, ne))
  }
  if (mode == "echo") {
    et <- pla_truth(ps[[1]])
    if (ps[[1]]$type != "fdr") fail("echo: type ", ps[[1]]$type, " written, fdr expected")
    for (s in c("on", "dc", "off")) {
      if (!identical(et[[s]], tt[[s]])) fail(sprintf("echo: %s-set differs in %d points", s, sum(et[[s]] != tt[[s]])))
    }
    return(fails)
  }
  if (mode == "primes") return(c(fails, scale_check_primes(inp, ps)))
  # The minimizing modes: every solution equivalent and (binary inputs)
  # made of cubes prime in their binary inputs.
  equivalent <- TRUE
  for (k in seq_along(ps)) {
    p <- ps[[k]]
    if (!cover_equivalent(cover_truth(p), tt)) {
      fail(sprintf("equivalence: solution %d is not equivalent", k - 1))
      equivalent <- FALSE
    } else if (inp$binary) {
      np <- sum(!vapply(p$cubes, cube_is_prime, TRUE, p = p, tt = tt, binary_only = TRUE))
      if (np) fail(sprintf("prime: solution %d has %d cube(s) not prime in the binary inputs", k - 1, np))
    }
  }
  if (!equivalent) return(fails)
  # Unravelling splits a cube over multiple-valued inputs into one cube per
  # value combination, and a piece can lie inside another cube: irredundancy
  # is checked for binary inputs only.
  if (mode == "velmin" && inp$binary && !cover_is_irredundant(ps[[1]], tt)) fail("irredundant: the cover is redundant")
  exact <- "VEL_EXACT_COVER" %in% names(env)
  if (exact && inp$binary && inp$p$nbin <= SCALE_MIN_INPUTS) {
    got <- length(ps[[1]]$cubes)
    best <- scale_min(inp)
    if (got != best) fail(sprintf("minimum: %d cubes, the minimum is %d", got, best))
  }
  # Distinct covers over multiple-valued inputs can unravel to the same
  # cubes: distinctness is checked for binary inputs only.
  if (nsol > 1 && inp$binary) {
    keys <- vapply(sols, function(s) paste(sort(gsub("[[:space:]]", "", s[!grepl("^[.#]", s)])), collapse = "|"), "")
    d <- which(duplicated(keys))
    if (length(d)) fail(sprintf("distinct: solution %d repeats solution %d", d[1] - 1, match(keys[d[1]], keys) - 1))
  }
  fails
}

# "primes": the three groups together are every prime of ON u DC (binary
# inputs; with multiple-valued inputs, written unravelled, they cover ON u DC
# exactly); a relatively essential prime covers some ON point outside DC that
# no other prime covers, the other primes do not.
scale_check_primes <- function(inp, ps) {
  fails <- character()
  tt <- inp$tt
  allowed <- tt$on | tt$dc
  union <- Reduce(`|`, lapply(ps, cover_truth))
  if (!identical(union, allowed)) {
    fails <- c(fails, sprintf("primes: the groups cover %d points outside ON u DC and miss %d of it",
                              sum(union & !allowed), sum(allowed & !union)))
  }
  if (!inp$binary) return(fails)
  got <- unlist(lapply(ps, function(p) vapply(p$cubes, scale_cube_key, "")))
  nout <- inp$p$nout
  ref <- vapply(scale_primes(inp), function(pr) {
    paste(c(c("0", "1", "-")[pr$code + 1], as.integer(seq_len(nout) %in% pr$outs)), collapse = "")
  }, "")
  if (anyDuplicated(got)) fails <- c(fails, sprintf("primes: %d repeated prime(s)", sum(duplicated(got))))
  missing <- setdiff(ref, got)
  extra <- setdiff(got, ref)
  if (length(missing) || length(extra)) {
    fails <- c(fails, sprintf("primes: %d prime(s) missing (%s), %d non-prime(s) written (%s)",
                              length(missing), paste(head(missing, 3), collapse = " "),
                              length(extra), paste(head(extra, 3), collapse = " ")))
    return(fails)
  }
  care <- tt$on & !tt$dc
  nm <- nrow(care)
  covs <- lapply(ps, function(p) lapply(p$cubes, function(cb) {
    m <- cube_minterms(cb$inp, p$sizes) + 1L
    as.vector(outer(m, (which(cb$f) - 1L) * nm, "+"))
  }))
  count <- tabulate(as.integer(unlist(covs)), nbins = length(care))
  unique_care <- care & matrix(count == 1L, nm)
  names_g <- c("relatively essential", "partially redundant", "totally redundant")
  for (g in 1:3) {
    for (k in seq_along(covs[[g]])) {
      is_re <- any(unique_care[covs[[g]][[k]]])
      if (is_re != (g == 1)) {
        fails <- c(fails, sprintf("primes: %s prime %s %s a point no other prime covers", names_g[g],
                                  scale_cube_key(ps[[g]]$cubes[[k]]), if (is_re) "covers" else "does not cover"))
      }
    }
  }
  fails
}

# Tracing must not change results: run a variant once more with
# VEL_VERBOSE_DEBUG set and compare what it writes with the plain run.
scale_check_trace <- function(inp, variant, plain = NULL) {
  if (is.null(plain)) plain <- scale_check(inp, variant)$run
  traced <- scale_check(inp, variant, env_extra = c(VEL_VERBOSE_DEBUG = "1"))
  fails <- grep("^allocs", traced$fails, value = TRUE)
  if (!identical(traced$run$out, plain$out)) fails <- c(fails, "trace: the output differs with VEL_VERBOSE_DEBUG set")
  if (!any(grepl("^# velmin ", traced$run$console))) fails <- c(fails, "trace: no banner on the console")
  list(fails = fails, run = traced$run)
}

# Every variant on one function (those with exact covering on small
# functions only; and, when `trace` names a variant, that
# variant once more with tracing).  Returns a data frame with one row per
# check: variant, kind, seed and the failures (joined by " ; ", "" when
# none).
scale_run_case <- function(case, variants = names(SCALE_VARIANTS), trace = NULL) {
  inp <- scale_input(case$lines)
  if (prod(inp$p$sizes) * inp$p$nout > SCALE_EXACT_POINTS) {
    variants <- variants[!vapply(variants, function(v) "VEL_EXACT_COVER" %in% names(SCALE_VARIANTS[[v]]$env), TRUE)]
    trace <- intersect(trace, variants)
  }
  rows <- list()
  plain <- list()
  for (v in variants) {
    r <- scale_check(inp, v)
    plain[[v]] <- r$run
    rows[[length(rows) + 1]] <- data.frame(variant = v, kind = case$kind, seed = case$seed,
                                           fails = paste(r$fails, collapse = " ; "), stringsAsFactors = FALSE)
  }
  for (v in trace) {
    r <- scale_check_trace(inp, v, plain[[v]])
    rows[[length(rows) + 1]] <- data.frame(variant = paste0("trace:", v), kind = case$kind, seed = case$seed,
                                           fails = paste(r$fails, collapse = " ; "), stringsAsFactors = FALSE)
  }
  do.call(rbind, rows)
}

# ---- shrinking -------------------------------------------------------------

# A PLA as written by truth_to_pla, taken apart: input sizes, outputs, type
# and the cube lines as a token matrix (one column per input variable, the
# last column the outputs).
scale_decompose <- function(lines) {
  p <- pla_parse(lines)
  body <- lines[!grepl("^[.#]", lines) & nzchar(trimws(lines))]
  toks <- strsplit(trimws(body), "[[:space:]]+")
  nin <- length(p$sizes)
  if (!all(lengths(toks) == nin + 1)) return(NULL)
  list(sizes = as.integer(p$sizes), nbin = p$nbin, nout = p$nout, type = p$type,
       body = matrix(unlist(toks), ncol = nin + 1, byrow = TRUE))
}

scale_compose <- function(d) {
  body <- if (nrow(d$body)) apply(d$body, 1, paste, collapse = " ") else character()
  c(pla_header(d$sizes, d$nout, d$type, nbin = d$nbin), sprintf(".p %d", length(body)), body, ".e")
}

# The candidate reductions of a decomposed PLA, largest first: drop the
# don't-care lines from the type (fdr becomes fr, whose lines can then be
# dropped without leaving points unspecified), drop an input (keeping the
# lines where it has one value), drop an output, drop blocks of cube lines.
scale_reductions <- function(d) {
  out <- list()
  simpler <- c(fdr = "fr", fd = "f", dr = "r")[d$type]
  if (!is.na(simpler)) {
    e <- d
    e$type <- unname(simpler)
    out[[1]] <- e
  }
  nin <- length(d$sizes)
  nbin <- d$nbin
  for (v in seq_len(nin)) {
    if (v <= nbin && nbin <= 1) next
    vals <- if (v <= nbin) c("0", "1") else {
      k <- d$sizes[v]
      vapply(seq_len(k), function(j) paste(ifelse(seq_len(k) == j, "1", "0"), collapse = ""), "")
    }
    for (val in vals) {
      keep <- d$body[, v] == val
      e <- d
      e$sizes <- d$sizes[-v]
      if (v <= nbin) e$nbin <- nbin - 1L
      e$body <- d$body[keep, -v, drop = FALSE]
      out[[length(out) + 1]] <- e
    }
  }
  if (d$nout > 1) {
    for (j in seq_len(d$nout)) {
      e <- d
      e$nout <- d$nout - 1L
      oc <- ncol(d$body)
      e$body[, oc] <- vapply(strsplit(d$body[, oc], ""), function(ch) paste(ch[-j], collapse = ""), "")
      out[[length(out) + 1]] <- e
    }
  }
  nr <- nrow(d$body)
  size <- nr %/% 2
  while (size >= 1) {
    for (start in seq(1, nr, by = size)) {
      idx <- start:min(nr, start + size - 1)
      if (length(idx) == nr) next
      e <- d
      e$body <- d$body[-idx, , drop = FALSE]
      out[[length(out) + 1]] <- e
    }
    size <- size %/% 2
  }
  out
}

# Shrink a failing input: apply reductions while a failure of the same
# category persists.  `still_fails` takes PLA lines and returns the failures
# of the check.  Returns the smallest lines found.
scale_shrink <- function(lines, category, still_fails, max_tries = 400) {
  d <- scale_decompose(lines)
  if (is.null(d)) return(lines)
  tries <- 0
  repeat {
    progress <- FALSE
    for (e in scale_reductions(d)) {
      if (tries >= max_tries) return(scale_compose(d))
      tries <- tries + 1
      cand <- scale_compose(e)
      f <- tryCatch(still_fails(cand), error = function(err) character())
      if (any(startsWith(f, paste0(category, ":")))) {
        d <- e
        progress <- TRUE
        break
      }
    }
    if (!progress) break
  }
  scale_compose(d)
}

# The check of one variant as a function of PLA lines, for shrinking.
scale_failure_fn <- function(variant) {
  if (startsWith(variant, "trace:")) {
    v <- sub("^trace:", "", variant)
    function(lines) scale_check_trace(scale_input(lines), v)$fails
  } else {
    function(lines) scale_check(scale_input(lines), variant)$fails
  }
}

scale_category <- function(fails) sub(":.*", "", strsplit(fails, " ; ", fixed = TRUE)[[1]][1])
