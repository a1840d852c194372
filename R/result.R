# The `velmin_result` class: what one call of minimize() found.

new_velmin_result <- function(mode, solutions, input, console) {
  cost <- do.call(rbind, lapply(solutions, pla_cost))
  cost <- cbind(solution = if (is.null(names(solutions))) seq_along(solutions) else names(solutions),
                cost, stringsAsFactors = FALSE)
  rownames(cost) <- NULL
  structure(list(mode = mode, solutions = solutions, cost = cost, input = input,
                 console = console),
            class = "velmin_result")
}

#' Methods for minimization results
#'
#' `print()` shows the mode, the cost of every solution and the cubes of the
#' first solution (of all three groups for `"primes"`). `format()` gives the
#' same text as lines. `as.data.frame()` gives the cubes of all solutions in
#' PLA notation, with a first column `solution`. `length()` is the number of
#' solutions.
#'
#' @param x a `velmin_result` from [minimize()].
#' @param n the most cubes to print per solution.
#' @param row.names,optional,... passed on or ignored, as for the generic.
#' @return `print()`: `x`, invisibly. `format()`: a character vector.
#'   `as.data.frame()`: a data frame. `length()`: an integer.
#' @examples
#' res <- minimize(system.file("extdata", "majority.pla", package = "velmin"),
#'                 mode = "primes")
#' res
#' as.data.frame(res)
#' length(res)
#' @name velmin_result-methods
NULL

#' @rdname velmin_result-methods
#' @export
length.velmin_result <- function(x) length(x$solutions)

#' @rdname velmin_result-methods
#' @export
format.velmin_result <- function(x, n = 50L, ...) {
  k <- length(x$solutions)
  head <- sprintf("<velmin_result> mode \"%s\", %d solution%s", x$mode, k, plural(k))
  cost <- utils::capture.output(print(x$cost, row.names = FALSE))
  shown <- if (x$mode == "primes") seq_len(k) else seq_len(min(k, 1L))
  body <- unlist(lapply(shown, function(i) {
    p <- x$solutions[[i]]
    title <- if (x$mode == "primes") {
      sprintf("%s primes (%d):", gsub("_", " ", names(x$solutions)[i]), length(p))
    } else {
      sprintf("solution 1 (%d cube%s):", length(p), plural(length(p)))
    }
    lines <- format(p)
    m <- min(length(p), n)
    c(title, paste0("  ", lines[seq_len(m + 1L)]),
      if (length(p) > m) sprintf("  ... %d more cubes", length(p) - m))
  }))
  rest <- if (x$mode != "primes" && k > 1L) sprintf("(%d more solutions in $solutions)", k - 1L)
  c(head, cost, body, rest)
}

#' @rdname velmin_result-methods
#' @export
print.velmin_result <- function(x, n = 50L, ...) {
  cat(format(x, n = n), sep = "\n")
  invisible(x)
}

#' @rdname velmin_result-methods
#' @export
as.data.frame.velmin_result <- function(x, row.names = NULL, optional = FALSE, ...) {
  ids <- if (is.null(names(x$solutions))) seq_along(x$solutions) else names(x$solutions)
  parts <- lapply(seq_along(x$solutions), function(i) {
    d <- as.data.frame(x$solutions[[i]], optional = TRUE)
    cbind(solution = rep(ids[i], nrow(d)), d, stringsAsFactors = FALSE)
  })
  out <- do.call(rbind, parts)
  if (!is.null(row.names)) rownames(out) <- row.names else rownames(out) <- NULL
  out
}

#' @export
str.velmin_result <- function(object, ...) {
  cat("<velmin_result> ")
  utils::str(unclass(object), ...)
}
