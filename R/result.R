# The `velmin_result` class: what one call of minimize() found.

# The solutions of a function that a Karnaugh map can show carry its
# don't cares (attribute "dc") and, for a product of sums, the form, so that
# plot() of a solution alone shows the function it was found for.  The echo
# is the function itself.
new_velmin_result <- function(mode, solutions, input, console, form = "sop") {
  cost <- do.call(rbind, lapply(solutions, pla_cost))
  cost <- cbind(solution = if (is.null(names(solutions))) seq_along(solutions) else names(solutions),
                cost, stringsAsFactors = FALSE)
  rownames(cost) <- NULL
  dc <- if (mode != "echo") map_dont_cares(input)
  if (!is.null(dc)) {
    solutions <- lapply(solutions, function(p) {
      attr(p, "dc") <- dc
      if (form == "pos") attr(p, "form") <- "pos"
      p
    })
  }
  structure(list(mode = mode, solutions = solutions, cost = cost, input = input,
                 console = console, form = form),
            class = "velmin_result")
}

#' Methods for minimization results
#'
#' `print()` shows the mode, what a time or work limit cut short (the
#' minimizer's note), the cost of every solution and the cubes of the
#' first solution (of all three groups for `"primes"`). `format()` gives the
#' same text as lines. `summary()` gives the mode, the form and the cost
#' table. `length()` is the number of solutions.
#'
#' The solutions of a function of 1 to 6 inputs, all binary, carry the
#' function's don't cares in the attribute `"dc"` (a logical matrix with one
#' row per input point, the first input the most significant digit of the
#' point's number, and one column per output) and, for `form = "pos"`, the
#' attribute `"form"`, so that [plot()] of a solution alone draws the map
#' that `plot()` of the result draws.
#'
#' For a result of mode `"all-min"`, `print()` and `summary()` also say
#' whether the list holds every minimum cover (`complete`) and how many it
#' holds (`count`), and `summary()` shows the cubes found in every minimum
#' cover (those every explanation of the data needs), the cubes found in
#' some of them, and how many covers have the fewest literals (as
#' [pla_cost()] counts them; the list is sorted by them). Its fields
#' `in_every_minimum_cover` and `in_some_minimum_covers` (in `$allmin`) are
#' `pla` objects of those cubes, `fewest_literals` and `with_fewest` the
#' counts.
#'
#' `as.data.frame()` gives a tidy table of the cubes of all solutions, one
#' row per cube: `solution` (its number, or its group for `"primes"`),
#' `cube` (its number within the solution), one column per output (1 where
#' the cube is in the output's ON-set, `NA` where in its don't-care set, 0
#' otherwise) and `literals`, the cube's product as [expressions()] writes
#' it (for `form = "pos"` the sum term it stands for).
#'
#' @param x,object a `velmin_result` from [minimize()].
#' @param n the most cubes to print per solution.
#' @param row.names,optional,... passed on or ignored, as for the generic.
#' @return `print()`: `x`, invisibly. `format()`: a character vector.
#'   `as.data.frame()`: a data frame. `length()`: an integer.
#' @examples
#' res <- minimize(system.file("extdata", "majority.pla", package = "velmin"),
#'                 mode = "primes")
#' res
#' as.data.frame(res)
#' summary(res)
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
  if (identical(x$mode, "all-min")) head <- paste0(head, ": ", allmin_text(x))
  cost <- format_cost(x$cost)
  shown <- if (x$mode == "primes") seq_len(k) else seq_len(min(k, 1L))
  body <- unlist(lapply(shown, function(i) {
    p <- x$solutions[[i]]
    title <- if (x$mode == "primes") {
      sprintf("%s primes (%d):", gsub("_", " ", names(x$solutions)[i]), length(p))
    } else if (p$type %in% c("f", "fd")) {
      sprintf("solution 1 (%d cube%s%s):", length(p), plural(length(p)),
              if (identical(x$form, "pos")) ", the sum terms of a product of sums" else "")
    } else {
      sprintf("solution 1 (%s):", set_counts(p))
    }
    lines <- format(p)
    m <- min(length(p), n)
    c(title, paste0("  ", lines[seq_len(m + 1L)]),
      if (length(p) > m) more_cubes_line(length(p) - m))
  }))
  rest <- if (x$mode != "primes" && k > 1L) {
    sprintf("(%d more solution%s in $solutions)", k - 1L, plural(k - 1L))
  }
  limit <- if (!is.null(x$limit)) strsplit(x$limit$message, "\n", fixed = TRUE)[[1L]]
  c(head, limit, cost, body, rest)
}

#' @rdname velmin_result-methods
#' @export
print.velmin_result <- function(x, n = 50L, ...) {
  cat(format(x, n = n), sep = "\n")
  invisible(x)
}

# The cubes of a cover of several sets, counted by set as the cost table
# does not: ON-set cubes are those with an output 1.
set_counts <- function(p) {
  outs <- p$cubes[, length(p$inputs) + seq_along(p$outputs), drop = FALSE]
  n <- c(sum(rowSums(outs == "1") > 0), sum(rowSums(outs == "-") > 0), sum(rowSums(outs == "0") > 0))
  carried <- vapply(c("f", "d", "r"), grepl, TRUE, x = p$type, fixed = TRUE)
  sets <- c("ON-set", "don't-care", "OFF-set")
  sprintf("%d cube%s: %s", length(p), plural(length(p)),
          paste(sprintf("%d %s", n[carried], sets[carried]), collapse = ", "))
}

#' @rdname velmin_result-methods
#' @export
as.data.frame.velmin_result <- function(x, row.names = NULL, optional = FALSE, ...) {
  ids <- if (is.null(names(x$solutions))) seq_along(x$solutions) else names(x$solutions)
  style <- if (identical(x$form, "pos")) "sum" else "text"
  parts <- lapply(seq_along(x$solutions), function(i) {
    p <- x$solutions[[i]]
    nin <- length(p$inputs)
    outs <- lapply(seq_along(p$outputs), function(j) {
      cell <- unname(p$cubes[, nin + j])
      ifelse(cell == "-", NA_real_, as.numeric(cell == "1"))
    })
    names(outs) <- p$outputs
    literals <- vapply(seq_len(length(p)), function(r) term_text(p, r, style), "")
    data.frame(solution = rep(ids[i], length(p)), cube = seq_len(length(p)), outs,
               literals = literals, stringsAsFactors = FALSE, check.names = FALSE)
  })
  out <- do.call(rbind, parts)
  if (!is.null(row.names)) rownames(out) <- row.names else rownames(out) <- NULL
  out
}

#' @rdname velmin_result-methods
#' @export
summary.velmin_result <- function(object, ...) {
  s <- list(mode = object$mode, form = object$form, cost = object$cost)
  if (identical(object$mode, "all-min")) {
    s$complete <- object$complete
    s$count <- object$count
    s$allmin <- allmin_summary(object)
  }
  structure(s, class = "summary.velmin_result")
}

#' @export
print.summary.velmin_result <- function(x, ...) {
  k <- nrow(x$cost)
  cat(sprintf("velmin result of mode \"%s\"%s: %d solution%s%s\n", x$mode,
              if (identical(x$form, "pos")) ", product of sums" else "", k, plural(k),
              if (identical(x$mode, "all-min")) paste0(", ", allmin_text(x)) else ""))
  cat(format_cost(x$cost), sep = "\n")
  if (identical(x$mode, "all-min")) cat(allmin_summary_lines(x), sep = "\n")
  invisible(x)
}

# The lines of a cost table, its literal counts headed short enough that a
# row of "primes" fits 80 columns.
format_cost <- function(cost) {
  names(cost) <- sub("_literals$", "_lits", names(cost))
  utils::capture.output(print(cost, row.names = FALSE))
}

#' @export
str.velmin_result <- function(object, ...) {
  cat("<velmin_result> ")
  utils::str(unclass(object), ...)
}
