# Sums of products of a cover, as text for people or as R code.

#' Sum-of-products expressions of a cover
#'
#' Writes, for every output, the sum of the ON-set cubes (outputs `"1"`)
#' of a cover.
#'
#' With `style = "text"` each element reads like `f = a b' + c`: a product
#' is its literals separated by blanks, a complemented binary input carries
#' a `'`, a multiple-valued input restricted to some values is written
#' `colour{red,blue}`; a constant output is `0` or `1`.
#'
#' With `style = "r"` each element is R code like `a & !b | c`, which
#' evaluates to the output over a data frame of inputs (binary inputs as 0
#' and 1 or as logical values, multiple-valued inputs as factors or
#' character vectors): `eval(str2lang(e), data)`. A multiple-valued input is
#' tested with `==` or `%in%`; names that are not syntactic are quoted with
#' backticks; an output that is one input is written `as.logical(a)`; a
#' constant output is `FALSE` or `TRUE` (a single value).
#'
#' @param x a `pla` object or a `velmin_result`.
#' @param style `"text"` or `"r"`.
#' @param solution for a `velmin_result`, which solution (a number, or a
#'   name for the groups of `"primes"`).
#' @return A character vector with one element per output, named by the
#'   outputs.
#' @examples
#' res <- minimize(system.file("extdata", "majority.pla", package = "velmin"))
#' expressions(res)
#' e <- expressions(res, style = "r")
#' e
#' votes <- expand.grid(a = 0:1, b = 0:1, c = 0:1)
#' cbind(votes, maj = eval(str2lang(e[["maj"]]), votes))
#' @export
expressions <- function(x, style = c("text", "r"), solution = 1L) {
  style <- match.arg(style)
  if (inherits(x, "velmin_result")) {
    if (!(is.numeric(solution) || is.character(solution)) || length(solution) != 1L ||
        is.null(tryCatch(x$solutions[[solution]], error = function(e) NULL))) {
      stop("`solution` must pick one solution of the result", call. = FALSE)
    }
    x <- x$solutions[[solution]]
  }
  if (!is_pla(x)) stop("`x` must be a pla object or a velmin_result", call. = FALSE)
  nin <- length(x$inputs)
  terms <- lapply(seq_len(length(x)), function(r) cube_literals(x, r, style))
  sums <- vapply(seq_along(x$outputs), function(j) {
    on <- x$cubes[, nin + j] == "1"
    products <- terms[on]
    products <- products[!vapply(products, is.null, TRUE)]
    join_sum(products, style)
  }, "")
  names(sums) <- x$outputs
  if (style == "text") sums <- paste(x$outputs, "=", sums)
  names(sums) <- x$outputs
  sums
}

# The literals of cube r: a character vector (empty for the universal
# cube), or NULL when the cube holds no point.
cube_literals <- function(x, r, style) {
  lits <- character()
  for (v in seq_along(x$inputs)) {
    cell <- x$cubes[r, v]
    name <- x$inputs[v]
    if (is.null(x$values[[v]])) {
      if (cell == "?") return(NULL)
      if (cell == "-") next
      lits <- c(lits, if (style == "text") {
        if (cell == "1") name else paste0(name, "'")
      } else {
        if (cell == "1") r_name(name) else paste0("!", r_name(name))
      })
    } else {
      present <- strsplit(cell, "")[[1]] == "1"
      if (!any(present)) return(NULL)
      if (all(present)) next
      vals <- x$values[[v]][present]
      lits <- c(lits, if (style == "text") {
        sprintf("%s{%s}", name, paste(vals, collapse = ","))
      } else if (length(vals) == 1L) {
        sprintf("%s == %s", r_name(name), r_string(vals))
      } else {
        sprintf("%s %%in%% c(%s)", r_name(name), paste(r_string(vals), collapse = ", "))
      })
    }
  }
  lits
}

join_sum <- function(products, style) {
  if (!length(products)) return(if (style == "text") "0" else "FALSE")
  if (any(lengths(products) == 0L)) return(if (style == "text") "1" else "TRUE")
  # A lone positive binary literal would evaluate to the 0/1 column itself.
  # (Multiple-valued tests hold blanks, which names never do.)
  if (style == "r" && length(products) == 1L && length(products[[1]]) == 1L &&
      !startsWith(products[[1]], "!") && !grepl(" ", products[[1]], fixed = TRUE)) {
    return(sprintf("as.logical(%s)", products[[1]]))
  }
  sep <- if (style == "text") c(" ", " + ") else c(" & ", " | ")
  paste(vapply(products, paste, "", collapse = sep[1]), collapse = sep[2])
}

r_name <- function(name) {
  if (make.names(name) == name) name else paste0("`", gsub("`", "\\\\`", name), "`")
}

r_string <- function(s) encodeString(s, quote = "\"")
