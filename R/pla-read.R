# Reading PLA text into `pla` objects.
#
# The reader here understands the PLA text that describes a function
# directly: the sizes (.i/.o or .mv), the names (.ilb, .ob, .label), the
# type, cube lines with binary, positional and named multiple-valued
# values, comments and the terminators.  Whatever else a file may hold
# (symbolic declarations, state-machine files, a type changed after the
# first cube, cubes running over several lines, lines the compiled reader
# would warn about and drop) is read by the compiled reader instead: the
# file is echoed and the echo read back here.

#' Read and write PLA files
#'
#' `read_pla()` reads a PLA file into a `pla` object; `write_pla()` writes
#' a `pla` object as a PLA file that [vel_main()] and [minimize()] read, and
#' that `read_pla()` reads back into an equal object.
#'
#' `read_pla()` keeps the cubes as the file gives them, with the file's
#' type. Files that describe their function in more roundabout ways
#' (`.symbolic`, `.symbolic-output` or `.vosk` declarations, a `.type` after
#' the first cube, cubes that run over several lines, or lines that the
#' compiled reader ignores with a warning) are read by the compiled reader:
#' the result then holds the function as that reader sees it, with all three
#' sets (type `"fdr"`), and its warnings become R warnings. `.phase` and
#' `.pair` lines are not kept, nor cubes whose outputs are all `~`, which
#' stand for no point of any set. Inputs without names are called `x1`, `x2`,
#' ..., outputs `f1`, `f2`, ...; the values of multiple-valued inputs
#' without names are called `0`, `1`, ....
#'
#' `write_pla()` writes the sizes, the names of all variables and values,
#' the type and the cubes. Multiple-valued inputs are declared with positive
#' sizes and their values written as strings of `0` and `1`, so any set of
#' values can be written. The names of multiple-valued input variables
#' themselves have no place in the PLA format; they are written in a
#' comment line `#.mvnames`, which `read_pla()` reads. A `pla` without
#' cubes is written with one cube line whose outputs are all `~`, since the
#' compiled reader needs one.
#'
#' @param path the file to read or write.
#' @param x a `pla` object.
#' @return `read_pla()`: an object of class `pla`. `write_pla()`: `path`,
#'   invisibly.
#' @seealso [as_pla()] to read PLA text held in a string.
#' @examples
#' maj <- read_pla(system.file("extdata", "majority.pla", package = "velmin"))
#' maj
#' path <- file.path(tempdir(), "majority-copy.pla")
#' write_pla(maj, path)
#' readLines(path)
#' identical(read_pla(path), maj)
#' unlink(path)
#' @export
read_pla <- function(path) {
  check_single_string(path, "path")
  path <- path.expand(path)
  if (dir.exists(path)) {
    stop(sprintf("cannot read \"%s\": it is a directory, not a PLA file", path), call. = FALSE)
  }
  if (!file.exists(path)) {
    stop(sprintf("cannot read \"%s\": no such file", path), call. = FALSE)
  }
  lines <- readLines(path, warn = FALSE)
  tryCatch(pla_from_lines(lines, source = path),
           velmin_unsupported = function(e) read_pla_by_engine(path))
}

# The compiled reader's view of the file: the sets it read.
read_pla_by_engine <- function(path) {
  full <- normalizePath(path, mustWork = TRUE)
  run <- engine_run("echo", list(path = full), engine_options("echo"))
  signal_run(run, verbose = FALSE, input = list(path = full, label = path, is_file = TRUE))
  run_solutions(run)[[1L]]
}

split_text_lines <- function(x) {
  if (!is.character(x) || anyNA(x)) {
    stop("PLA text must be a character vector without NA", call. = FALSE)
  }
  unlist(strsplit(x, "\r?\n"), use.names = FALSE)
}

unsupported <- function(what) {
  stop(structure(class = c("velmin_unsupported", "error", "condition"),
                 list(message = what, call = NULL)))
}

bad_text <- function(source, what) {
  stop(sprintf("cannot read %s: %s", source, what), call. = FALSE)
}

# Parse the lines of one PLA.  Constructs this reader leaves to the compiled
# one signal `velmin_unsupported`; malformed text is an error.  The cube
# lines are picked out and parsed as whole vectors; only the keyword lines,
# few in any file, are read one at a time.
pla_from_lines <- function(lines, source) {
  crlf <- endsWith(lines, "\r")
  lines[crlf] <- sub("\r$", "", lines[crlf])
  lead <- grepl("^[[:space:]]", lines)
  lines[lead] <- trimws(lines[lead], which = "left")
  first <- substr(lines, 1L, 1L)
  is_keyword <- first == "."
  is_cube <- nzchar(lines) & first != "#" & !is_keyword
  keyword_at <- which(is_keyword)
  words <- lapply(strsplit(sub("^\\.[[:space:]]*", "", trimws(lines[keyword_at])), "[[:space:]]+"),
                  function(w) if (length(w)) w else "")
  kw <- vapply(words, `[`, "", 1L)
  end_at <- keyword_at[kw %in% c("e", "end")][1L]
  if (!is.na(end_at)) {
    is_cube[seq_along(lines) >= end_at] <- FALSE
    keep <- keyword_at < end_at
    keyword_at <- keyword_at[keep]
    words <- words[keep]
  }
  cube_at <- which(is_cube)
  mvnames_at <- which(startsWith(lines, "#.mvnames"))
  if (!is.na(end_at)) mvnames_at <- mvnames_at[mvnames_at < end_at]
  st <- list(nin = NA_integer_, nout = NA_integer_, sizes = NULL, named = NULL,
             ilb = NULL, ob = NULL, labels = list(), type = "fd")
  if (length(mvnames_at)) {
    st$mvnames <- strsplit(trimws(lines[mvnames_at[length(mvnames_at)]]), "[[:space:]]+")[[1]][-1]
  }
  first_cube <- if (length(cube_at)) cube_at[1L] else Inf
  for (k in seq_along(keyword_at)) {
    if (is.null(st$sizes) && first_cube < keyword_at[k]) {
      bad_text(source, "a cube comes before the sizes (.i and .o, or .mv)")
    }
    st <- pla_keyword(st, words[[k]][1L], words[[k]][-1L], has_cubes = first_cube < keyword_at[k],
                      source = source)
  }
  if (is.null(st$sizes)) {
    if (length(cube_at)) bad_text(source, "a cube comes before the sizes (.i and .o, or .mv)")
    bad_text(source, "no sizes (.i and .o, or .mv)")
  }
  pla_assemble(st, lines[cube_at], source)
}

pla_keyword <- function(st, kw, args, has_cubes, source) {
  number <- function(s) {
    v <- suppressWarnings(as.integer(s))
    if (length(v) != 1L || is.na(v)) bad_text(source, sprintf("a number is expected after .%s", kw))
    v
  }
  switch(kw,
    i = {
      if (!is.null(st$sizes)) unsupported("a repeated .i")
      st$nin <- number(args[1])
      if (st$nin < 0L) bad_text(source, ".i must not be negative")
    },
    o = {
      if (!is.null(st$sizes)) unsupported("a repeated .o")
      if (is.na(st$nin)) bad_text(source, ".o comes before .i")
      st$nout <- number(args[1])
      st$sizes <- rep(2L, st$nin)
      st$named <- rep(FALSE, st$nin)
      st$nbin <- st$nin
    },
    mv = {
      if (!is.null(st$sizes)) unsupported("a repeated .mv")
      if (!is.na(st$nin)) bad_text(source, ".i and .mv are both given")
      nv <- number(args[1])
      nb <- number(args[2])
      s <- suppressWarnings(as.integer(args[-(1:2)]))
      if (nb < 0L || nv <= nb || length(s) != nv - nb || anyNA(s) || any(s == 0L)) {
        bad_text(source, "the .mv line does not give one size for every variable")
      }
      st$nout <- abs(s[length(s)])
      mv_sizes <- s[-length(s)]
      st$sizes <- c(rep(2L, nb), abs(mv_sizes))
      st$named <- c(rep(FALSE, nb), mv_sizes < 0L)
      st$nbin <- nb
      st$nin <- nv - 1L
    },
    type = {
      if (has_cubes) unsupported("a .type after the first cube")
      if (!isTRUE(args[1] %in% pla_types)) unsupported("a type other than f, d, r, fd, fr, dr or fdr")
      st$type <- args[1]
    },
    ilb = st$ilb <- args,
    ob = st$ob <- args,
    label = {
      v <- suppressWarnings(as.integer(sub("^var=", "", args[1])))
      if (is.na(v) || !grepl("^var=", args[1])) bad_text(source, "a .label line must start with var=N")
      st$labels[[as.character(v)]] <- args[-1]
    },
    symbolic = , "symbolic-output" = , vosk = unsupported(sprintf("the .%s keyword", kw)),
    NULL)
  st
}

pla_assemble <- function(st, body, source) {
  nin <- st$nin
  nout <- st$nout
  nbin <- st$nbin
  if (!is.null(st$ilb) && length(st$ilb) != nbin) unsupported(".ilb names that do not fit the binary inputs")
  if (!is.null(st$ob) && length(st$ob) != nout) unsupported(".ob names that do not fit the outputs")
  inputs <- sprintf("x%d", seq_len(nin))
  if (nbin) inputs[seq_len(nbin)] <- if (is.null(st$ilb)) inputs[seq_len(nbin)] else st$ilb
  outputs <- if (is.null(st$ob)) sprintf("f%d", seq_len(nout)) else st$ob
  if (nin > nbin && length(st$mvnames) == nin - nbin) inputs[seq_len(nin) > nbin] <- st$mvnames
  out_label <- st$labels[[as.character(nin)]]
  if (!is.null(out_label)) {
    if (length(out_label) != nout) unsupported("a .label of the outputs that does not fit them")
    outputs <- out_label
  }
  values <- vector("list", nin)
  for (v in seq_len(nin)[seq_len(nin) > nbin]) {
    lab <- st$labels[[as.character(v - 1L)]]
    if (!is.null(lab) && length(lab) != st$sizes[v]) {
      unsupported("a .label whose names do not fit their variable")
    }
    values[v] <- list(lab)
  }
  parsed <- parse_cube_lines(body, st$sizes, st$named, nbin, nout, values)
  nothing <- rowSums(parsed$cubes[, nin + seq_len(nout), drop = FALSE] != "~") == 0
  parsed$cubes <- parsed$cubes[!nothing, , drop = FALSE]
  for (v in seq_len(nin)[seq_len(nin) > nbin]) {
    if (is.null(parsed$values[[v]])) parsed$values[[v]] <- as.character(seq_len(st$sizes[v]) - 1L)
  }
  tryCatch(new_pla(inputs, outputs, parsed$cubes, parsed$values, st$type),
           error = function(e) bad_text(source, conditionMessage(e)))
}

# Cube lines into a matrix in canonical PLA notation.  The common layouts,
# one cube per line with every value in its place, are read column-wise;
# anything else goes through the character walker.
parse_cube_lines <- function(body, sizes, named, nbin, nout, values) {
  nin <- length(sizes)
  if (!length(body)) {
    return(list(cubes = matrix(character(), 0L, nin + nout), values = values))
  }
  body <- sub("[[:space:]]*#.*$", "", body)
  body <- body[nzchar(body)]
  if (!any(named)) {
    packed <- gsub("[[:space:]|]", "", body)
    width <- c(ifelse(seq_len(nin) <= nbin, 1L, sizes), rep(1L, nout))
    if (all(nchar(packed) == sum(width))) {
      stops <- cumsum(width)
      cells <- vapply(seq_along(width), function(k) {
        substr(packed, stops[k] - width[k] + 1L, stops[k])
      }, character(length(packed)))
      cells <- matrix(cells, nrow = length(packed))
      return(list(cubes = canonical_cells(cells, nin, nbin), values = values))
    }
  } else {
    tokens <- strsplit(trimws(body), "[[:space:]]+")
    if (all(lengths(tokens) == nin + nout)) {
      cells <- matrix(unlist(tokens), ncol = nin + nout, byrow = TRUE)
      width <- c(ifelse(seq_len(nin) <= nbin, 1L, sizes), rep(1L, nout))
      fixed <- c(!named, rep(TRUE, nout))
      if (all(nchar(cells[, fixed, drop = FALSE]) == rep(width[fixed], each = nrow(cells)))) {
        for (v in which(named)) {
          res <- named_values(cells[, v], sizes[v], values[[v]])
          cells[, v] <- res$bits
          values[v] <- list(res$values)
        }
        return(list(cubes = canonical_cells(cells, nin, nbin, named), values = values))
      }
    }
  }
  walk_cube_lines(body, sizes, named, nbin, nout, values)
}

# Value characters of the format into the canonical ones.
canonical_cells <- function(cells, nin, nbin, named = rep(FALSE, nin)) {
  for (k in seq_len(ncol(cells))) {
    col <- cells[, k]
    if (k <= nbin) {
      col[col == "2"] <- "-"
      if (!all(col %in% c("0", "1", "-", "?"))) unsupported("a cube the compiled reader would ignore")
    } else if (k <= nin) {
      if (!named[k] && !all(grepl("^[01]*$", col))) unsupported("a cube the compiled reader would ignore")
    } else {
      col[col == "4"] <- "1"
      col[col == "3"] <- "0"
      col[col == "2"] <- "-"
      if (!all(col %in% c("0", "1", "-", "~"))) unsupported("a cube the compiled reader would ignore")
    }
    cells[, k] <- col
  }
  cells
}

# Named values ("red", "-", "ANY", "~") into 0/1 strings; names that the
# file did not declare take the free slots in order of appearance.
named_values <- function(tokens, size, declared) {
  vals <- declared
  if (is.null(vals)) {
    seen <- unique(tokens[!tokens %in% c("-", "ANY", "~")])
    if (length(seen) > size) unsupported("more value names than the declared size")
    vals <- c(seen, rep(NA_character_, size - length(seen)))
  }
  idx <- match(tokens, vals)
  special <- tokens %in% c("-", "ANY", "~")
  if (any(is.na(idx) & !special)) unsupported("a value name the compiled reader would reject")
  onehot <- vapply(seq_len(size), function(j) {
    b <- rep("0", size)
    b[j] <- "1"
    paste(b, collapse = "")
  }, "")
  bits <- onehot[idx]
  bits[tokens %in% c("-", "ANY")] <- strrep("1", size)
  bits[tokens == "~"] <- strrep("0", size)
  if (anyNA(vals)) {
    free <- which(is.na(vals))
    vals[free] <- setdiff(as.character(seq_len(size) - 1L), vals)[seq_along(free)]
  }
  list(bits = bits, values = if (is.null(declared) && !length(tokens)) NULL else vals)
}

# The general cube reader: each line is walked character by character, as
# the compiled reader does, and may hold several cubes.  A cube that does
# not end on its line is left to the compiled reader.
walk_cube_lines <- function(body, sizes, named, nbin, nout, values) {
  nin <- length(sizes)
  rows <- list()
  raw_named <- list()
  for (line in body) {
    chars <- strsplit(line, "")[[1]]
    pos <- 1L
    skip <- function(set) {
      while (pos <= length(chars) && chars[pos] %in% set) pos <<- pos + 1L
    }
    next_char <- function() {
      skip(c(" ", "\t", "|"))
      if (pos > length(chars)) unsupported("a cube that runs over several lines")
      pos <<- pos + 1L
      chars[pos - 1L]
    }
    repeat {
      skip(c(" ", "\t", "|"))
      if (pos > length(chars)) break
      cube <- character(nin + nout)
      for (v in seq_len(nin)) {
        if (v <= nbin) {
          cube[v] <- next_char()
        } else if (named[v]) {
          skip(c(" ", "\t"))
          start <- pos
          while (pos <= length(chars) && !chars[pos] %in% c(" ", "\t")) pos <- pos + 1L
          if (pos == start) unsupported("a cube that runs over several lines")
          cube[v] <- paste(chars[start:(pos - 1L)], collapse = "")
        } else {
          cube[v] <- paste(vapply(seq_len(sizes[v]), function(j) next_char(), ""), collapse = "")
        }
      }
      for (j in seq_len(nout)) cube[nin + j] <- next_char()
      rows[[length(rows) + 1L]] <- cube
    }
  }
  cells <- matrix(unlist(rows), ncol = nin + nout, byrow = TRUE)
  for (v in which(named)) {
    res <- named_values(cells[, v], sizes[v], values[[v]])
    cells[, v] <- res$bits
    values[v] <- list(res$values)
  }
  list(cubes = canonical_cells(cells, nin, nbin, named), values = values)
}
