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
  if (!is.numeric(x) && !is.logical(x) && !is.character(x)) {
    stop("a truth table matrix must hold numbers, logical values or the strings \"0\", \"1\" and \"-\"",
         call. = FALSE)
  }
  if (is.null(colnames(x))) colnames(x) <- paste0("x", seq_len(ncol(x)))
  as_pla.data.frame(as.data.frame(x, stringsAsFactors = FALSE), outputs = outputs,
                    unlisted = unlisted)
}

#' @rdname as_pla
#' @export
as_pla.data.frame <- function(x, outputs = NULL, unlisted = NULL, ...) {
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
  cubes <- matrix("", nrow(x), length(in_cols) + length(out_cols))
  values <- vector("list", length(in_cols))
  # The rows' inputs as numbers while every input is a column of numbers
  # 0 and 1, few enough to be exact in a double: conflicting rows are then
  # found without pasting the cells.
  key <- if (length(in_cols) <= 52L) numeric(nrow(x)) else NULL
  for (k in seq_along(in_cols)) {
    col <- x[[in_cols[k]]]
    nm <- nms[in_cols[k]]
    if (anyNA(col)) stop(sprintf("input column `%s` has missing values", nm), call. = FALSE)
    if (is_mv[k]) {
      lev <- levels(col)
      values[[k]] <- lev
      cubes[, k] <- single_value_cells(length(lev))[as.integer(col)]
      key <- NULL
    } else {
      cubes[, k] <- binary_column(col, nm, allow_na = FALSE)
      if (!is.null(key) && (is.numeric(col) || is.logical(col))) {
        key <- key + col * 2^(k - 1L)
      } else {
        key <- NULL
      }
    }
  }
  for (k in seq_along(out_cols)) {
    nm <- nms[out_cols[k]]
    cubes[, length(in_cols) + k] <- binary_column(x[[out_cols[k]]], nm, allow_na = TRUE)
  }
  if (!cube_rows) check_table_conflicts(cubes, length(in_cols), key)
  # The cells were checked column by column above.
  check_pla_parts(nms[in_cols], nms[out_cols], values, type)
  make_pla(nms[in_cols], nms[out_cols], cubes, values, type)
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
  c("0", "1", "-")[index]
}

# A column of strings in PLA notation: "0", "1" and "-" (either value for
# an input, don't care for an output, as NA is); an output may also be "~",
# in no set.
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
  col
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
