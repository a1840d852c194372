# Truth tables into `pla` objects: data frames and matrices of 0, 1 and NA
# (or factors, for multiple-valued inputs), one cube per row.

#' Convert a truth table to a PLA object
#'
#' `as_pla()` turns a truth table into a `pla` object: one cube per row.
#'
#' Columns named in `outputs` are outputs, all others inputs. An input
#' column is binary (numbers 0 and 1, `TRUE` and `FALSE`, or the strings
#' `"0"`, `"1"` and `"-"`, where `"-"` stands for both values) or a factor,
#' whose levels become the values of a multiple-valued input (unused levels
#' included). Binary inputs are placed before multiple-valued ones, as the
#' PLA format requires; otherwise columns keep their order. Inputs must not
#' be `NA`. An output column holds 0 (or `FALSE`, `"0"`), 1 (or `TRUE`,
#' `"1"`), or `NA` (or `"-"`) for a don't care; a factor whose levels are
#' `"0"` and `"1"` is read as those strings. A matrix may hold numbers,
#' logical values or such strings. Column names must be words without
#' white space or `#`, as the PLA format requires.
#'
#' `unlisted` says what the input combinations that no row lists are: in
#' the OFF-set of every output (`"off"`, the result has type `"fd"`) or
#' don't cares (`"dc"`, type `"fr"`: the rows with output 0 are the
#' OFF-set). Rows that give the same inputs different outputs are an error.
#'
#' A data frame made by [as.data.frame()] from a `pla` carries the names of
#' its outputs and its type in attributes. Unless `unlisted` is given,
#' `as_pla()` then takes the outputs from there and reads the rows as the
#' cubes of that type (for the `"r"` types an output 0 marks the OFF-set,
#' `"~"` no set, as in the PLA format; rows may overlap), so that it gives
#' the `pla` back.
#'
#' @param x a data frame or matrix (a truth table), a `pla` object (returned
#'   as it is), or a character vector of PLA text (lines, or one string with
#'   line breaks), read as [read_pla()] reads a file.
#' @param outputs the output columns, as names or positions; by default the
#'   last column.
#' @param unlisted `"off"` or `"dc"`, see Details.
#' @param ... unused.
#' @return An object of class `pla`.
#' @seealso [new_pla()], [minimize()].
#' @examples
#' tt <- expand.grid(a = 0:1, b = 0:1, c = 0:1)
#' tt$maj <- as.integer(tt$a + tt$b + tt$c >= 2)
#' as_pla(tt)
#'
#' # A multiple-valued input and a don't care.
#' df <- data.frame(colour = factor(c("red", "green", "blue")),
#'                  stop = c(1, 0, NA))
#' as_pla(df)
#'
#' # Rows as strings, with "-" for either value; what is not listed does
#' # not matter.
#' as_pla(rbind(c("1", "-", "1"), c("0", "0", "0")), unlisted = "dc")
#' @export
as_pla <- function(x, ...) UseMethod("as_pla")

#' @rdname as_pla
#' @export
as_pla.pla <- function(x, ...) x

#' @rdname as_pla
#' @export
as_pla.character <- function(x, ...) read_pla_text(x)

#' @rdname as_pla
#' @export
as_pla.matrix <- function(x, outputs = NULL, unlisted = NULL, ...) {
  truth_table(matrix_frame(x), outputs, unlisted)$pla
}

#' @rdname as_pla
#' @export
as_pla.data.frame <- function(x, outputs = NULL, unlisted = NULL, ...) {
  truth_table(x, outputs, unlisted)$pla
}

# A truth table matrix as the data frame it stands for, its columns named
# x1, x2, ... when it has no names.
matrix_frame <- function(x) {
  if (!is.numeric(x) && !is.logical(x) && !is.character(x)) {
    stop("a truth table matrix must hold numbers, logical values or the strings \"0\", \"1\" and \"-\"",
         call. = FALSE)
  }
  if (is.null(colnames(x))) colnames(x) <- paste0("x", seq_len(ncol(x)))
  as.data.frame(x, stringsAsFactors = FALSE)
}

# The input of a run for a truth table (a data frame or matrix): its `pla`
# and, when every input is binary, the table's cells as numbers for the
# typed entry (`table`), else the PLA text.
table_input <- function(x, outputs, unlisted) {
  t <- truth_table(if (is.matrix(x)) matrix_frame(x) else x, outputs, unlisted)
  input <- list(pla = t$pla, label = "the truth table", is_file = FALSE)
  if (is.null(t$cells)) {
    input$text <- pla_text(t$pla)
  } else {
    input$table <- list(cells = t$cells, inputs = t$pla$inputs, outputs = t$pla$outputs,
                        type = t$pla$type)
  }
  input
}

# The cells of binary columns as numbers: an input 0, 1 or 2 ("-", either
# value), an output 0, 1, 2 ("-", don't care) or 3 ("~", in no set), as
# the typed entry takes them; `table_chars` gives their PLA notation.
table_chars <- c("0", "1", "-", "~")

# The `pla` of a truth table (see as_pla()) and `cells`, the codes of its
# cells (a matrix of one row per row, its inputs then its outputs) when
# every input is binary, else NULL.
truth_table <- function(x, outputs = NULL, unlisted = NULL) {
  if (!ncol(x)) stop("the truth table has no columns", call. = FALSE)
  check_column_names(names(x))
  if (is.null(outputs)) outputs <- if (is.null(attr(x, "outputs"))) ncol(x) else attr(x, "outputs")
  # A data frame made from a pla holds its cubes, of the type it records;
  # `unlisted` reads any table as a truth table.
  type <- attr(x, "type")
  cube_rows <- is.null(unlisted) && isTRUE(type %in% pla_types)
  if (!cube_rows) {
    unlisted <- check_choice(if (is.null(unlisted)) "off" else unlisted, "unlisted", c("off", "dc"))
    type <- if (unlisted == "off") "fd" else "fr"
  }
  out_cols <- select_columns(x, outputs)
  in_cols <- setdiff(seq_along(x), out_cols)
  if (!length(in_cols)) {
    stop("the truth table has no input columns: every column is an output", call. = FALSE)
  }
  is_mv <- vapply(x[in_cols], is.factor, TRUE)
  in_cols <- c(in_cols[!is_mv], in_cols[is_mv])
  is_mv <- c(is_mv[!is_mv], is_mv[is_mv])
  nms <- names(x)
  nbin <- sum(!is_mv)
  codes <- plain_binary_codes(x, in_cols, out_cols)
  values <- vector("list", length(in_cols))
  if (is.null(codes)) {
    codes <- matrix(0L, nrow(x), nbin + length(out_cols))
    mv_cells <- matrix("", nrow(x), sum(is_mv))
    for (k in seq_along(in_cols)) {
      col <- x[[in_cols[k]]]
      nm <- nms[in_cols[k]]
      if (anyNA(col)) stop(sprintf("input column `%s` has missing values", nm), call. = FALSE)
      if (is_mv[k]) {
        lev <- levels(col)
        values[[k]] <- lev
        mv_cells[, k - nbin] <- single_value_cells(length(lev))[as.integer(col)]
      } else {
        codes[, k] <- binary_column(col, nm, allow_na = FALSE)
      }
    }
    for (k in seq_along(out_cols)) {
      codes[, nbin + k] <- binary_column(x[[out_cols[k]]], nms[out_cols[k]], allow_na = TRUE)
    }
  }
  cells <- table_chars[codes + 1L]
  dim(cells) <- dim(codes)
  cubes <- if (any(is_mv)) {
    cbind(cells[, seq_len(nbin), drop = FALSE], mv_cells, cells[, nbin + seq_along(out_cols), drop = FALSE])
  } else {
    cells
  }
  if (!cube_rows) check_table_conflicts(cubes, length(in_cols), binary_keys(codes, nbin, any(is_mv)))
  # The cells were checked above.
  check_pla_parts(nms[in_cols], nms[out_cols], values, type)
  list(pla = make_pla(nms[in_cols], nms[out_cols], cubes, values, type),
       cells = if (!any(is_mv)) codes)
}

# The codes of a table whose columns are all plain vectors of numbers or
# logical values, its inputs all 0 or 1 and its outputs 0, 1 or NA (coded
# 2), taken from all columns at once; NULL for any other table, which is
# then read column by column (and its faults named).
plain_binary_codes <- function(x, in_cols, out_cols) {
  plain <- function(col) !is.object(col) && (is.double(col) || is.integer(col) || is.logical(col))
  if (!all(vapply(x, plain, TRUE))) return(NULL)
  inputs <- unlist(x[in_cols], use.names = FALSE)
  outputs <- unlist(x[out_cols], use.names = FALSE)
  if (is.integer(inputs)) inputs <- as.double(inputs)
  if (is.integer(outputs)) outputs <- as.double(outputs)
  # v (1 - v) is 0 exactly for v 0 and 1.
  if (anyNA(inputs) || any(inputs * (1 - inputs) != 0) ||
      any(outputs * (1 - outputs) != 0, na.rm = TRUE)) {
    return(NULL)
  }
  outputs <- as.integer(outputs)
  outputs[is.na(outputs)] <- 2L
  codes <- c(as.integer(inputs), outputs)
  dim(codes) <- c(nrow(x), length(in_cols) + length(out_cols))
  codes
}

# The rows' inputs as numbers, when every input is binary and 0 or 1 and
# few enough to be exact in a double: conflicting rows are then found
# without pasting the cells.  NULL otherwise.
binary_keys <- function(codes, nbin, mv) {
  if (mv || nbin > 52L || !nrow(codes)) return(NULL)
  inputs <- codes[seq_len(nrow(codes) * nbin)]
  if (any(inputs > 1L)) return(NULL)
  dim(inputs) <- c(nrow(codes), nbin)
  drop(inputs %*% 2^(seq_len(nbin) - 1L))
}

# Column names of a truth table become variable names of the PLA text:
# each must be one word, and "#" would start a comment.
check_column_names <- function(nms) {
  bad <- which(is.na(nms) | !grepl("^[^[:space:]#]+$", nms))
  if (length(bad)) {
    k <- bad[1]
    stop(sprintf("column %d of the truth table, %s, cannot name a variable: names must be words without white space or \"#\"",
                 k, if (is.na(nms[k])) "NA" else sprintf("\"%s\"", nms[k])), call. = FALSE)
  }
}

select_columns <- function(x, outputs) {
  idx <- if (is.character(outputs)) {
    match(outputs, names(x))
  } else if (is.numeric(outputs)) {
    ifelse(outputs >= 1 & outputs <= ncol(x) & outputs == round(outputs), outputs, NA)
  } else {
    stop("`outputs` must name or number columns of the truth table", call. = FALSE)
  }
  if (!length(idx) || anyNA(idx)) {
    stop("`outputs` must name or number columns of the truth table", call. = FALSE)
  }
  as.integer(unique(idx))
}

# The codes of a binary column (see table_chars), its faults named.
binary_column <- function(col, nm, allow_na) {
  what <- if (allow_na) "output" else "input"
  if (is.factor(col) && allow_na) {
    if (!all(levels(col) %in% c("0", "1"))) {
      stop(sprintf("output column `%s` must hold 0 and 1 (NA for don't care); it is a factor with the levels %s",
                   nm, paste0("\"", levels(col), "\"", collapse = ", ")), call. = FALSE)
    }
    col <- as.character(col)
  }
  if (is.character(col)) return(binary_strings(col, nm, what, allow_na))
  if (is.logical(col)) col <- as.integer(col)
  if (!is.numeric(col)) {
    stop(sprintf("%s column `%s` must hold 0 and 1%s", what, nm,
                 if (allow_na) " (NA for don't care)" else " or be a factor"),
         call. = FALSE)
  }
  bad <- col != 0 & col != 1
  if (any(bad, na.rm = TRUE)) {
    bad[is.na(bad)] <- FALSE
    stop(sprintf("%s column `%s` holds %s; only 0 and 1%s are allowed", what, nm,
                 format(col[bad][1]), if (allow_na) " (NA for don't care)" else ""),
         call. = FALSE)
  }
  index <- col + 1
  index[is.na(index)] <- 3
  c(0L, 1L, 2L)[index]
}

# A column of strings in PLA notation: "0", "1" and "-" (either value for
# an input, don't care for an output, as NA is); an output may also be "~",
# in no set.  Their codes.
binary_strings <- function(col, nm, what, allow_na) {
  allowed <- c("0", "1", "-", if (allow_na) "~")
  col[is.na(col) & allow_na] <- "-"
  bad <- is.na(col) | !col %in% allowed
  if (any(bad)) {
    stop(sprintf("%s column `%s` must hold 0 and 1%s; it holds %s (strings must be %s)", what, nm,
                 if (allow_na) " (NA for don't care)" else " or be a factor",
                 if (is.na(col[bad][1])) "NA" else sprintf("\"%s\"", col[bad][1]),
                 paste0("\"", allowed, "\"", collapse = ", ")), call. = FALSE)
  }
  match(col, table_chars) - 1L
}

# The rows of a character matrix, each pasted into one string: column by
# column, which is much faster than row by row.
paste_columns <- function(m, cols = seq_len(ncol(m)), sep = "") {
  do.call(paste, c(lapply(cols, function(k) m[, k]), sep = sep))
}

# One key per row of the inputs: a number when they are all 0 or 1 and few
# enough to be exact in a double, else the cells pasted together.
row_keys <- function(cubes, nin) {
  if (!nin) return(rep("", nrow(cubes)))
  if (nin <= 52L) {
    key <- numeric(nrow(cubes))
    for (k in seq_len(nin)) {
      col <- cubes[, k]
      if (!all(col == "0" | col == "1")) return(paste_columns(cubes, seq_len(nin)))
      key <- key + (col == "1") * 2^(k - 1L)
    }
    return(key)
  }
  paste_columns(cubes, seq_len(nin))
}

check_table_conflicts <- function(cubes, nin, key = NULL) {
  if (!nrow(cubes)) return(invisible())
  if (is.null(key)) key <- row_keys(cubes, nin)
  if (!anyDuplicated(key)) return(invisible())
  row <- paste_columns(cubes)
  first <- match(key, key)
  clash <- which(row != row[first])
  if (length(clash)) {
    stop(sprintf("rows %d and %d of the truth table give the same inputs different outputs",
                 first[clash[1]], clash[1]), call. = FALSE)
  }
}
