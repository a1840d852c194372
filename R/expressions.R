# Sums of products of a cover (or products of sums, for covers of the
# complement), as text for people, as R code or as R calls.

#' Sum-of-products expressions of a cover
#'
#' Writes, for every output, the sum of the ON-set cubes (outputs `"1"`)
#' of a cover; for a result of `minimize(x, form = "pos")`, the product of
#' the sums that those cubes of the complement stand for.
#'
#' With `style = "text"` each element reads like `f = a b' + c`: a product
#' is its literals separated by blanks, a complemented binary input carries
#' a `'`, a multiple-valued input restricted to some values is written
#' `colour{red,blue}`; a constant output is `0` or `1`. A product of sums
#' reads like `f = (a + b') c`.
#'
#' With `style = "r"` each element is R code like `a & !b | c`, which
#' evaluates to the output over a data frame of inputs (binary inputs as 0
#' and 1 or as logical values, multiple-valued inputs as factors or
#' character vectors): `eval(str2lang(e), data)`. A multiple-valued input is
#' tested with `==` or `%in%`; names that are not syntactic are quoted with
#' backticks; an output that is one input is written `as.logical(a)`; a
#' constant output is `FALSE` or `TRUE` (a single value). A product of sums
#' reads like `(a | !b) & as.logical(c)`. `style = "call"` gives the same
#' code as R language objects, ready for `eval(e, data)`.
#'
#' @param x a `pla` object or a `velmin_result`.
#' @param style `"text"`, `"r"` or `"call"`.
#' @param solution for a `velmin_result`, which solution (a number, or a
#'   name for the groups of `"primes"`). By default the first solution, and
#'   for `"primes"` all primes of the three groups together.
#' @return For `"text"` and `"r"` a character vector, for `"call"` a list,
#'   with one element per output, named by the outputs. For a result of
#'   `"primes"` without `solution`, the attribute `"primes"` says that all
#'   primes were written (`"all"`).
#' @examples
#' res <- minimize(system.file("extdata", "majority.pla", package = "velmin"))
#' expressions(res)
#' e <- expressions(res, style = "r")
#' e
#' votes <- expand.grid(a = 0:1, b = 0:1, c = 0:1)
#' cbind(votes, maj = eval(str2lang(e[["maj"]]), votes))
#' eval(expressions(res, style = "call")$maj, votes)
#'
#' pos <- minimize(cbind(votes, maj = as.integer(rowSums(votes) >= 2)), form = "pos")
#' expressions(pos)
#'
#' primes <- minimize(system.file("extdata", "majority.pla", package = "velmin"),
#'                    mode = "primes")
#' expressions(primes)
#' expressions(primes, solution = "totally_redundant")
#' @export
expressions <- function(x, style = c("text", "r", "call"), solution = NULL) {
  style <- match.arg(style)
  pos <- FALSE
  group <- NULL
  if (inherits(x, "velmin_result")) {
    pos <- identical(x$form, "pos")
    picked <- pick_solution(x, solution)
    group <- picked$group
    x <- picked$pla
  }
  if (!is_pla(x)) stop("`x` must be a pla object or a velmin_result", call. = FALSE)
  code <- if (style == "text") "text" else "r"
  nin <- length(x$inputs)
  terms <- lapply(seq_len(length(x)), function(r) cube_literals(x, r, code, complement = pos))
  sums <- vapply(seq_along(x$outputs), function(j) {
    on <- x$cubes[, nin + j] == "1"
    if (pos) join_product(terms[on], code) else join_sum(terms[on], code)
  }, "")
  if (style == "text") sums <- paste(x$outputs, "=", sums)
  out <- if (style == "call") lapply(sums, str2lang) else sums
  names(out) <- x$outputs
  if (!is.null(group)) attr(out, "primes") <- group
  out
}

# The cover `solution` picks from a result.  For "primes" without a
# `solution` it is the three groups together, and the group is named "all".
pick_solution <- function(x, solution) {
  if (is.null(solution)) {
    if (x$mode != "primes") return(list(pla = x$solutions[[1L]], group = NULL))
    p <- x$solutions[[1L]]
    p$cubes <- do.call(rbind, lapply(x$solutions, `[[`, "cubes"))
    return(list(pla = p, group = "all"))
  }
  if (!(is.numeric(solution) || is.character(solution)) || length(solution) != 1L ||
      is.null(tryCatch(x$solutions[[solution]], error = function(e) NULL))) {
    stop(sprintf("`solution` must pick one solution of the result, which has %d", length(x$solutions)),
         call. = FALSE)
  }
  list(pla = x$solutions[[solution]], group = NULL)
}

# The literals of cube r: a character vector (empty for the universal
# cube), or NULL when the cube holds no point.  With `complement`, the
# literals of the sum that the cube of a cover of the complement stands
# for: empty for the universal cube (the sum is 0), NULL for a cube without
# a point (the sum is 1).
cube_literals <- function(x, r, style, complement = FALSE) {
  lits <- character()
  for (v in seq_along(x$inputs)) {
    cell <- x$cubes[r, v]
    name <- x$inputs[v]
    if (is.null(x$values[[v]])) {
      if (cell == "?") return(NULL)
      if (cell == "-") next
      lits <- c(lits, binary_literal(name, (cell == "1") != complement, style))
    } else {
      present <- strsplit(cell, "")[[1]] == "1"
      if (!any(present)) return(NULL)
      if (all(present)) next
      lits <- c(lits, mv_literal(name, x$values[[v]][present != complement], style))
    }
  }
  lits
}

binary_literal <- function(name, positive, style) {
  if (style == "text") {
    if (positive) name else paste0(name, "'")
  } else {
    if (positive) r_name(name) else paste0("!", r_name(name))
  }
}

mv_literal <- function(name, vals, style) {
  if (style == "text") {
    sprintf("%s{%s}", name, paste(vals, collapse = ","))
  } else if (length(vals) == 1L) {
    sprintf("%s == %s", r_name(name), r_string(vals))
  } else {
    sprintf("%s %%in%% c(%s)", r_name(name), paste(r_string(vals), collapse = ", "))
  }
}

join_sum <- function(products, style) {
  products <- products[!vapply(products, is.null, TRUE)]
  if (!length(products)) return(if (style == "text") "0" else "FALSE")
  if (any(lengths(products) == 0L)) return(if (style == "text") "1" else "TRUE")
  if (style == "r" && length(products) == 1L && length(products[[1]]) == 1L) {
    return(lone_literal(products[[1]]))
  }
  sep <- if (style == "text") c(" ", " + ") else c(" & ", " | ")
  paste(vapply(products, paste, "", collapse = sep[1]), collapse = sep[2])
}

# The product of sums, each a character vector of literals (NULL for a sum
# that is 1, empty for one that is 0).
join_product <- function(sums, style) {
  sums <- sums[!vapply(sums, is.null, TRUE)]
  if (!length(sums)) return(if (style == "text") "1" else "TRUE")
  if (any(lengths(sums) == 0L)) return(if (style == "text") "0" else "FALSE")
  if (style == "r" && length(sums) == 1L && length(sums[[1]]) == 1L) {
    return(lone_literal(sums[[1]]))
  }
  sep <- if (style == "text") c(" + ", " ") else c(" | ", " & ")
  factors <- vapply(sums, function(s) {
    term <- paste(s, collapse = sep[1])
    if (length(s) > 1L) paste0("(", term, ")") else if (style == "r") lone_literal(s) else term
  }, "")
  paste(factors, collapse = sep[2])
}

# A lone positive binary literal would evaluate to the 0/1 column itself.
# (Multiple-valued tests hold blanks, which names never do.)
lone_literal <- function(lit) {
  if (!startsWith(lit, "!") && !grepl(" ", lit, fixed = TRUE)) sprintf("as.logical(%s)", lit) else lit
}

# The text of cube r: its product, or for a cover of the complement
# (`style = "sum"`) the sum it stands for.
term_text <- function(x, r, style) {
  if (style == "sum") {
    lits <- cube_literals(x, r, "text", complement = TRUE)
    if (is.null(lits)) return("1")
    if (!length(lits)) return("0")
    return(paste(lits, collapse = " + "))
  }
  lits <- cube_literals(x, r, "text")
  if (is.null(lits)) return("0")
  if (!length(lits)) return("1")
  paste(lits, collapse = " ")
}

r_name <- function(name) {
  if (make.names(name) == name) name else paste0("`", gsub("`", "\\\\`", name), "`")
}

r_string <- function(s) encodeString(s, quote = "\"")
