# The `pla` class: one PLA function or cover held as an R object.
#
# A `pla` is a list with
#   inputs   names of the input variables, binary ones first;
#   outputs  names of the outputs;
#   sizes    number of values of each input variable (2 for a binary one);
#   values   per input variable, NULL for a binary one, else the names of
#            its values (a multiple-valued variable);
#   cubes    character matrix, one row per cube, one column per input
#            variable and one per output, in PLA notation: a binary input
#            is "0", "1", "-" (either) or "?" (neither); a multiple-valued
#            input is a string of one "0"/"1" per value ("010": the second
#            value only); an output is "1" (ON), "0", "-" (don't care) or
#            "~" (nothing);
#   type     the sets the cube lines carry: "f", "d", "r", "fd", "fr", "dr"
#            or "fdr" (ON-set, don't-care set, OFF-set).

pla_types <- c("f", "d", "r", "fd", "fr", "dr", "fdr")

#' Create a PLA object
#'
#' `new_pla()` builds a `pla` object from its parts and checks that they fit
#' together. Most users get `pla` objects from [as_pla()], [read_pla()] or
#' [minimize()] instead.
#'
#' A `pla` object is a list with the elements `inputs` (names of the input
#' variables, binary ones first), `outputs` (names of the outputs), `sizes`
#' (number of values of each input variable, 2 for a binary one), `values`
#' (per input variable `NULL` for a binary one, else the names of its
#' values), `cubes` and `type`.
#'
#' `cubes` is a character matrix in PLA notation with one row per cube and
#' one column per input variable and per output, named after them. A binary
#' input is `"0"`, `"1"`, `"-"` (either value) or `"?"` (no value); a
#' multiple-valued input is a string of one `"0"` or `"1"` per value
#' (`"010"`: the second value only); an output is `"1"` (in the ON-set),
#' `"-"` (in the don't-care set), `"0"` or `"~"`. `type` names the sets that
#' the cubes carry, as in the `.type` line of a PLA file: `"fd"` (the
#' default of the format: `"1"` marks the ON-set, `"-"` the don't-care set,
#' every point not covered is in the OFF-set), `"fr"`, `"fdr"`, `"f"`, `"d"`,
#' `"r"` or `"dr"`; in the `"r"` types an output `"0"` marks the OFF-set.
#'
#' @param inputs,outputs character vectors of variable names: words without
#'   white space, unique among all inputs and outputs.
#' @param cubes character matrix of the cubes (see Details); `NULL` for no
#'   cube.
#' @param values list with one element per input: `NULL` for a binary input,
#'   else the names of the values of a multiple-valued input. Binary inputs
#'   must come first.
#' @param type the sets the cubes carry (see Details).
#' @return An object of class `pla`.
#' @seealso [as_pla()], [read_pla()], [write_pla()].
#' @examples
#' maj <- new_pla(c("a", "b", "c"), "maj",
#'   cubes = rbind(c("1", "1", "-", "1"), c("1", "-", "1", "1"),
#'                 c("-", "1", "1", "1")))
#' maj
#' length(maj)
#' @export
new_pla <- function(inputs, outputs, cubes = NULL,
                    values = vector("list", length(inputs)), type = "fd") {
  mv <- check_pla_parts(inputs, outputs, values, type)
  sizes <- vapply(values, function(v) if (is.null(v)) 2L else length(v), 1L)
  ncol <- length(inputs) + length(outputs)
  if (is.null(cubes)) cubes <- matrix(character(), 0L, ncol)
  if (!is.matrix(cubes) || !is.character(cubes) || ncol(cubes) != ncol) {
    stop("`cubes` must be a character matrix with one column per input and output",
         call. = FALSE)
  }
  dimnames(cubes) <- list(NULL, c(inputs, outputs))
  check_cubes(cubes, sizes, mv, length(inputs))
  make_pla(inputs, outputs, cubes, values, type)
}

# The names, values and type of a pla, checked; returns which inputs are
# multiple-valued.
check_pla_parts <- function(inputs, outputs, values, type) {
  check_names(inputs, "inputs", allow_empty = TRUE)
  check_names(outputs, "outputs")
  if (anyDuplicated(c(inputs, outputs))) {
    stop("input and output names must be unique", call. = FALSE)
  }
  if (!is.list(values) || length(values) != length(inputs)) {
    stop("`values` must be a list with one element per input", call. = FALSE)
  }
  mv <- !vapply(values, is.null, TRUE)
  if (is.unsorted(mv)) {
    stop("binary inputs must come before multiple-valued inputs", call. = FALSE)
  }
  for (k in which(mv)) check_value_names(values[[k]], inputs[k])
  if (!is.character(type) || length(type) != 1L || !type %in% pla_types) {
    stop("`type` must be one of ", paste0('"', pla_types, '"', collapse = ", "),
         call. = FALSE)
  }
  mv
}

# The object itself, from parts already known to fit together (cells made
# by this package's own conversions, which need no second look); new_pla()
# checks them first.
make_pla <- function(inputs, outputs, cubes, values, type) {
  dimnames(cubes) <- list(NULL, c(inputs, outputs))
  structure(list(inputs = inputs, outputs = outputs,
                 sizes = vapply(values, function(v) if (is.null(v)) 2L else length(v), 1L),
                 values = values, cubes = cubes, type = type),
            class = "pla")
}

check_names <- function(x, what, allow_empty = FALSE) {
  if (!is.character(x) || anyNA(x) || (!allow_empty && !length(x))) {
    stop(sprintf("`%s` must be a character vector of names", what), call. = FALSE)
  }
  bad <- x[!grepl("^[^[:space:]#]+$", x)]
  if (length(bad)) {
    stop(sprintf("`%s` must be words without white space or \"#\", not \"%s\"", what, bad[1]),
         call. = FALSE)
  }
}

check_value_names <- function(v, var) {
  if (!is.character(v) || length(v) < 2L || anyNA(v)) {
    stop(sprintf("input `%s` needs at least two value names", var), call. = FALSE)
  }
  bad <- v[!grepl("^[^[:space:]#]+$", v) | v %in% c("-", "~", "ANY")]
  if (length(bad)) {
    stop(sprintf("input `%s`: \"%s\" cannot name a value (white space, \"#\", \"-\", \"~\" and \"ANY\" are not allowed)",
                 var, bad[1]), call. = FALSE)
  }
  if (anyDuplicated(v)) {
    stop(sprintf("input `%s` has duplicated value names", var), call. = FALSE)
  }
}

check_cubes <- function(cubes, sizes, mv, nin) {
  if (anyNA(cubes)) stop("`cubes` must not contain NA", call. = FALSE)
  for (k in seq_len(ncol(cubes))) {
    col <- cubes[, k]
    ok <- if (k > nin) {
      col %in% c("0", "1", "-", "~")
    } else if (mv[k]) {
      nchar(col) == sizes[k] & grepl("^[01]*$", col)
    } else {
      col %in% c("0", "1", "-", "?")
    }
    if (!all(ok)) {
      stop(sprintf("column `%s` of `cubes` holds \"%s\", which is not PLA notation for it",
                   colnames(cubes)[k], col[!ok][1]), call. = FALSE)
    }
  }
}

is_pla <- function(x) inherits(x, "pla")

pla_binary_count <- function(x) sum(vapply(x$values, is.null, TRUE))

# ---- methods ------------------------------------------------------------

#' Methods for PLA objects
#'
#' `length()` is the number of cubes. `format()` gives the lines of a
#' compact table of the cubes, with the values of multiple-valued inputs
#' shown by name (`red|blue`, or `-` for any value); `print()` shows that
#' table with a header and the cost of the cover. `summary()` gives the
#' sizes, the type and the cost.
#'
#' `as.data.frame()` gives one row per cube and one column per input and
#' output, in the form [as_pla()] reads: a binary input or an output whose
#' cells are all 0 or 1 (an output also don't care) is a numeric column,
#' with `NA` for a don't care; any other binary input or output keeps the
#' PLA notation as strings (`"-"`, and `"~"` for an output in no set). A
#' multiple-valued input is a factor with its values as levels; a cube
#' that holds several values of it gives one row per value, and a cube
#' that holds no point (no value of an input, or `"?"`) gives no row. The
#' names of the outputs and the type are kept in attributes, so
#' `as_pla(as.data.frame(p))` gives a `pla` of the same type and the same
#' function, and gives `p` itself back whenever every cube of `p` holds
#' one value of each multiple-valued input.
#'
#' @param x,object a `pla` object.
#' @param n the most cubes to print.
#' @param row.names,optional,... passed on or ignored, as for the generic.
#' @return `length()`: an integer. `format()`: a character vector.
#'   `print()`: `x`, invisibly. `as.data.frame()`: a data frame.
#'   `summary()`: an object that prints as a short description.
#' @seealso [new_pla()], [pla_cost()].
#' @examples
#' maj <- read_pla(system.file("extdata", "majority.pla", package = "velmin"))
#' maj
#' length(maj)
#' format(maj)
#' as.data.frame(maj)
#' summary(maj)
#' identical(as_pla(as.data.frame(maj)), maj)
#' @name pla-methods
NULL

#' @rdname pla-methods
#' @export
length.pla <- function(x) nrow(x$cubes)

#' @rdname pla-methods
#' @export
format.pla <- function(x, ...) {
  nin <- length(x$inputs)
  shown <- x$cubes
  for (k in which(!vapply(x$values, is.null, TRUE))) {
    shown[, k] <- vapply(shown[, k], mv_display, "", values = x$values[[k]])
  }
  table <- rbind(colnames(x$cubes), shown)
  width <- apply(nchar(table), 2L, max)
  padded <- table
  for (k in seq_len(ncol(table))) padded[, k] <- formatC(table[, k], width = width[k], flag = "-")
  ins <- if (nin) apply(padded[, seq_len(nin), drop = FALSE], 1L, paste, collapse = " ") else ""
  outs <- apply(padded[, nin + seq_along(x$outputs), drop = FALSE], 1L, paste, collapse = " ")
  sub(" +$", "", paste(ins, "|", outs))
}

mv_display <- function(bits, values) {
  present <- strsplit(bits, "")[[1]] == "1"
  if (all(present)) return("-")
  if (!any(present)) return("~")
  paste(values[present], collapse = "|")
}

#' @rdname pla-methods
#' @export
print.pla <- function(x, n = 50L, ...) {
  nbin <- pla_binary_count(x)
  nmv <- length(x$inputs) - nbin
  cat(sprintf("<pla> %d input%s (%s%s), %d output%s, %d cube%s, type %s\n",
              length(x$inputs), plural(length(x$inputs)),
              sprintf("%d binary", nbin),
              if (nmv) sprintf(", %d multiple-valued", nmv) else "",
              length(x$outputs), plural(length(x$outputs)),
              length(x), plural(length(x)), x$type))
  lines <- format(x)
  shown <- min(length(x), n)
  cat(paste0("  ", lines[seq_len(shown + 1L)]), sep = "\n")
  if (length(x) > shown) cat(more_cubes_line(length(x) - shown), "\n", sep = "")
  cat(cost_line(pla_cost(x)), "\n", sep = "")
  invisible(x)
}

# The line a print ends its cubes with when it leaves n of them out.
more_cubes_line <- function(n) sprintf("  ... %d more cube%s", n, plural(n))

# The cost as the prints show it.
cost_line <- function(cost) {
  sprintf("cost: %d cube%s, %d input and %d output literals, %d in all", cost$cubes,
          plural(cost$cubes), cost$input_literals, cost$output_literals, cost$total_literals)
}

plural <- function(n) if (n == 1L) "" else "s"

#' @rdname pla-methods
#' @export
as.data.frame.pla <- function(x, row.names = NULL, optional = FALSE, ...) {
  nin <- length(x$inputs)
  cubes <- cubes_by_value(x)
  cols <- lapply(seq_len(ncol(cubes)), function(k) {
    cells <- unname(cubes[, k])
    if (k <= nin && !is.null(x$values[[k]])) {
      return(factor(x$values[[k]][regexpr("1", cells, fixed = TRUE)], levels = x$values[[k]]))
    }
    allowed <- if (k <= nin) c("0", "1") else c("0", "1", "-")
    if (all(cells %in% allowed)) ifelse(cells == "-", NA_real_, as.numeric(cells == "1")) else cells
  })
  names(cols) <- colnames(x$cubes)
  d <- as.data.frame(cols, optional = TRUE, stringsAsFactors = FALSE)
  if (!optional) names(d) <- colnames(x$cubes)
  if (!is.null(row.names)) rownames(d) <- row.names
  attr(d, "outputs") <- x$outputs
  attr(d, "type") <- x$type
  d
}

# The cubes of `x` with one value of every multiple-valued input each: a
# cube that holds several values is split into one cube per value (per
# combination, with several such inputs), and a cube that holds no point
# is left out.
cubes_by_value <- function(x) {
  nin <- length(x$inputs)
  cubes <- x$cubes
  if (nin) {
    empty <- rowSums(cubes[, seq_len(nin), drop = FALSE] == "?") > 0
    cubes <- cubes[!empty, , drop = FALSE]
  }
  for (v in which(!vapply(x$values, is.null, TRUE))) {
    present <- lapply(strsplit(cubes[, v], ""), function(b) which(b == "1"))
    cubes <- cubes[rep(seq_len(nrow(cubes)), lengths(present)), , drop = FALSE]
    cubes[, v] <- single_value_cells(x$sizes[v])[unlist(present)]
  }
  cubes
}

# The cells of a multiple-valued input of `size` values that hold one value
# each: "100", "010", "001" for three.
single_value_cells <- function(size) {
  vapply(seq_len(size), function(j) {
    b <- rep("0", size)
    b[j] <- "1"
    paste(b, collapse = "")
  }, "")
}

#' @rdname pla-methods
#' @export
summary.pla <- function(object, ...) {
  structure(list(inputs = length(object$inputs), binary = pla_binary_count(object),
                 outputs = length(object$outputs), cubes = length(object),
                 type = object$type, cost = pla_cost(object)),
            class = "summary.pla")
}

#' @export
print.summary.pla <- function(x, ...) {
  mv <- x$inputs - x$binary
  cat(sprintf("pla of type %s: %d input%s (%d binary%s), %d output%s, %d cube%s\n",
              x$type, x$inputs, plural(x$inputs), x$binary,
              if (mv) sprintf(", %d multiple-valued", mv) else "",
              x$outputs, plural(x$outputs), x$cubes, plural(x$cubes)))
  cat(cost_line(x$cost), "\n", sep = "")
  invisible(x)
}

#' @export
str.pla <- function(object, ...) {
  cat("<pla> ")
  utils::str(unclass(object), ...)
}

#' The cost of a cover
#'
#' Counts the cubes and literals of the ON-set cubes of a `pla` (the cubes
#' with at least one output `"1"`).
#'
#' A binary input written `"0"` or `"1"` is one input literal (`"?"`, no
#' value, counts two); a multiple-valued input restricted to some of its
#' values is one input literal; every `"1"` among the outputs is one output
#' literal. For functions with binary inputs only these are the counts of
#' the `in=` and `out=` fields in the trace of [minimize()] with `verbose =
#' TRUE`.
#'
#' @param x a `pla` object.
#' @return A one-row data frame with the columns `cubes`, `input_literals`,
#'   `output_literals` and `total_literals`.
#' @examples
#' pla_cost(read_pla(system.file("extdata", "majority.pla", package = "velmin")))
#' @export
pla_cost <- function(x) {
  stopifnot(is_pla(x))
  nin <- length(x$inputs)
  outs <- x$cubes[, nin + seq_along(x$outputs), drop = FALSE] == "1"
  on <- rowSums(outs) > 0
  nbin <- pla_binary_count(x)
  cubes <- if (all(on)) x$cubes else x$cubes[on, , drop = FALSE]
  # The binary cells counted by kind at once: "0", "1" and "?" (no value,
  # two literals); a "-" is none.
  kind <- match(cubes, c("0", "1", "?"))
  dim(kind) <- dim(cubes)
  counts <- tabulate(kind[, seq_len(nbin), drop = FALSE], 3L)
  input_literals <- counts[1L] + counts[2L] + 2L * counts[3L]
  for (k in seq_len(nin)[seq_len(nin) > nbin]) {
    input_literals <- input_literals + sum(grepl("0", cubes[, k], fixed = TRUE))
  }
  output_literals <- sum(outs)
  data.frame(cubes = sum(on), input_literals = as.integer(input_literals),
             output_literals = as.integer(output_literals),
             total_literals = as.integer(input_literals + output_literals))
}
