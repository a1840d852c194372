# Pictures of functions and covers in base graphics: the Karnaugh map of
# one output with the cubes of a cover drawn on it, and the chart of prime
# implicants against the points of the ON-set.

#' Plot a function and its cover
#'
#' For a `pla` with at most six inputs, all binary, `plot()` draws the
#' Karnaugh map of one output: the rows and columns follow the Gray code of
#' the first and the second half of the inputs, each cell shows the value of
#' the output (`1` ON, `0` OFF, `-` don't care) and every ON-set cube of the
#' cover is a coloured rectangle, named in the legend by its product. A
#' cube that wraps around an edge of the map is drawn in pieces, left open
#' where they continue across the edge. On maps with three inputs along an
#' axis, a thick line marks the axis of reflection: cells at equal distance
#' on either side of it are neighbours too. The map fills the device, the
#' legend beside it.
#'
#' For a `velmin_result`, the map shows the function as read (`x$input`)
#' with the cubes of the chosen solution. A solution taken out of a result
#' (`x$solutions[[1]]`) remembers the don't cares of its function, so its
#' map is the same. For a result of `minimize(x, form = "pos")` the map
#' shows the function itself, not the complement that was minimized: the
#' cubes of the solution lie on its zeros, and the legend names each by
#' the sum term it stands for.
#'
#' For a result of mode `"primes"`, `plot()` draws the prime implicant chart
#' instead: one row per prime (relatively essential, partially redundant
#' and totally redundant primes in their colours), one column per point of
#' the ON-set that is not a don't care (per output when there are several),
#' a dot where the prime covers the point, and a ring around the dot when
#' the prime is the only one that covers it. Points are numbered from 0
#' with the first input as the most significant digit.
#'
#' For a result of mode `"all-min"`, `plot()` draws the same chart for the
#' cubes of its minimum covers: the cubes found in every minimum cover
#' first, in bold and a colour of their own, then those found in some of
#' them. With `chart = FALSE` it draws the Karnaugh map of `solution`
#' instead.
#'
#' The user coordinates stay those of the picture, for marks added with
#' [graphics::rect()], [graphics::text()] and the like: on a map of `nr`
#' rows and `nc` columns the cell in row i and column j (counted from the
#' top left) spans `j - 1` to `j` across and `nr - i` to `nr - i + 1` up; on
#' a chart of `np` primes and `nm` points, the cell of prime i and point j
#' spans `j - 1` to `j` and `np - i` to `np - i + 1`.
#'
#' @param x a `pla` object or a `velmin_result`.
#' @param output the output to draw, by name or position.
#' @param solution for a `velmin_result`, which solution's cubes to draw.
#' @param main the title; a default names the output.
#' @param chart for a result of mode `"all-min"`, `TRUE` for the chart of
#'   the cubes of its minimum covers, `FALSE` for the Karnaugh map of one.
#' @param ... unused.
#' @return `x`, invisibly.
#' @examples
#' res <- minimize(system.file("extdata", "adder2.pla", package = "velmin"))
#' file <- file.path(tempdir(), "adder-map.png")
#' png(file, width = 700, height = 500)
#' plot(res, output = "s1")
#' dev.off()
#'
#' primes <- minimize(system.file("extdata", "majority.pla", package = "velmin"),
#'                    mode = "primes")
#' png(file, width = 700, height = 400)
#' plot(primes)
#' dev.off()
#' unlink(file)
#' @name plot-velmin
NULL

#' @rdname plot-velmin
#' @export
plot.pla <- function(x, output = 1L, main = NULL, ...) {
  j <- output_index(x, output)
  layout <- kmap_layout(x)
  dc <- attr(x, "dc")
  pos <- identical(attr(x, "form"), "pos")
  values <- if (is.null(dc)) {
    point_values(x, layout$points, j)
  } else {
    # a solution: ON where it covers a point, unless the point is a don't
    # care; for a product of sums it covers the zeros
    covered <- rowSums(cube_cover(x, layout$points)[, x$cubes[, length(x$inputs) + j] == "1",
                                                    drop = FALSE]) > 0
    ifelse(dc[, j], "-", ifelse(covered != pos, "1", "0"))
  }
  draw_kmap(values, x, layout, j, main, pos)
  invisible(x)
}

#' @rdname plot-velmin
#' @export
plot.velmin_result <- function(x, output = 1L, solution = 1L, main = NULL,
                               chart = x$mode == "all-min", ...) {
  check_flag(chart, "chart")
  if (x$mode == "primes") {
    draw_prime_chart(x$input, x$solutions, if (is.null(main)) "Prime implicant chart" else main)
    return(invisible(x))
  }
  if (x$mode == "all-min" && chart) {
    draw_prime_chart(x$input, allmin_cubes(x),
                     if (is.null(main)) "Prime implicant chart of the minimum covers" else main,
                     ring = "the only one of these at its point")
    return(invisible(x))
  }
  cover <- pick_solution(x, solution)$pla
  fun <- x$input
  if (!identical(cover$inputs, fun$inputs) || length(cover$outputs) != length(fun$outputs)) {
    stop("the cover does not have the inputs and outputs of the function", call. = FALSE)
  }
  j <- output_index(fun, output)
  layout <- kmap_layout(fun)
  pos <- identical(x$form, "pos")
  values <- point_values(fun, layout$points, j)
  # the input of a product of sums is the complement of the function
  if (pos) values <- c("1" = "0", "0" = "1", "-" = "-")[values]
  draw_kmap(unname(values), cover, layout, j, main, pos)
  invisible(x)
}

output_index <- function(x, output) {
  j <- if (is.character(output)) match(output, x$outputs) else output
  if (length(j) != 1L || is.na(j) || !j %in% seq_along(x$outputs)) {
    stop("`output` must name or number one output", call. = FALSE)
  }
  as.integer(j)
}

# The don't-care points of every output of `fun` (rows: the points of
# all_points(), columns: the outputs), for a function a map can show; NULL
# for any other.  Solutions carry it, so that their maps show the function
# they were found for.
map_dont_cares <- function(fun) {
  nin <- length(fun$inputs)
  if (nin < 1L || nin > 6L || pla_binary_count(fun) != nin) return(NULL)
  points <- all_points(fun$sizes)
  covered <- cube_cover(fun, points)
  vapply(seq_along(fun$outputs), function(j) output_sets(fun, covered, j)$dc,
         logical(nrow(points)))
}

# ---- points and cubes --------------------------------------------------

# Every input point of `x`, as a matrix of value positions (1-based), the
# first input the most significant digit of the point's number.
all_points <- function(sizes) {
  n <- length(sizes)
  total <- prod(sizes)
  points <- matrix(1L, total, n)
  idx <- seq_len(total) - 1
  for (v in rev(seq_len(n))) {
    points[, v] <- as.integer(idx %% sizes[v]) + 1L
    idx <- idx %/% sizes[v]
  }
  points
}

# Which of `points` each cube covers: a logical matrix, points by cubes.
cube_cover <- function(x, points) {
  nin <- length(x$inputs)
  out <- matrix(FALSE, nrow(points), length(x))
  for (r in seq_len(length(x))) {
    hit <- rep(TRUE, nrow(points))
    for (v in seq_len(nin)) {
      cell <- x$cubes[r, v]
      allowed <- if (is.null(x$values[[v]])) {
        switch(cell, "0" = 1L, "1" = 2L, "-" = 1:2, integer())
      } else {
        which(strsplit(cell, "")[[1]] == "1")
      }
      hit <- hit & points[, v] %in% allowed
    }
    out[, r] <- hit
  }
  out
}

# ON, don't-care and OFF points of output j, by the rules of the type.
output_sets <- function(x, covered, j) {
  col <- x$cubes[, length(x$inputs) + j]
  has <- function(letter) grepl(letter, x$type, fixed = TRUE)
  any_of <- function(sel) if (any(sel)) rowSums(covered[, sel, drop = FALSE]) > 0 else rep(FALSE, nrow(covered))
  on <- if (has("f")) any_of(col == "1") else rep(FALSE, nrow(covered))
  dc <- if (has("d")) any_of(col == "-") else rep(FALSE, nrow(covered))
  off <- if (has("r")) any_of(col == "0") else rep(FALSE, nrow(covered))
  if (x$type %in% c("f", "fd")) off <- !(on | dc)
  if (x$type == "fr") dc <- !(on | off)
  if (x$type %in% c("r", "dr")) on <- !(dc | off)
  list(on = on, dc = dc, off = off)
}

# The value of output j at each of `points`: "1" ON, "-" don't care, "0"
# OFF.
point_values <- function(x, points, j) {
  sets <- output_sets(x, cube_cover(x, points), j)
  ifelse(sets$on, "1", ifelse(sets$dc, "-", "0"))
}

gray_codes <- function(k) {
  if (k == 0L) return(matrix(0L, 1L, 0L))
  i <- seq_len(2^k) - 1L
  g <- bitwXor(i, bitwShiftR(i, 1L))
  matrix(vapply(g, function(v) rev(as.integer(intToBits(v))[seq_len(k)]), integer(k)),
         ncol = k, byrow = TRUE)
}

# Maximal runs of consecutive positions of `pos` on an axis of `len` cells,
# with the sides that continue across the edge of the map marked open.
axis_runs <- function(pos, len) {
  pos <- sort(pos)
  breaks <- c(0L, which(diff(pos) != 1L), length(pos))
  runs <- lapply(seq_len(length(breaks) - 1L), function(k) pos[(breaks[k] + 1L):breaks[k + 1L]])
  wraps <- length(pos) < len && 1L %in% pos && len %in% pos
  lapply(runs, function(r) list(from = min(r), to = max(r),
                                open_low = wraps && min(r) == 1L,
                                open_high = wraps && max(r) == len))
}

cube_label <- function(x, r) {
  lits <- cube_literals(x, r, "text")
  if (!length(lits)) "1" else paste(lits, collapse = " ")
}

# Set up user coordinates in which the content spans [0, w] x [0, h] with
# square units, framed by margins given in inches, centred in the plot
# region; returns the size of one unit in inches.
frame_window <- function(w, h, left_in, right_in, top_in, bottom_in, max_scale) {
  pin <- graphics::par("pin")
  scale <- min((pin[1] - left_in - right_in) / w, (pin[2] - top_in - bottom_in) / h, max_scale)
  if (scale <= 0) stop("the plot region is too small for this picture", call. = FALSE)
  x0 <- -(left_in + (pin[1] - left_in - right_in - w * scale) / 2) / scale
  y0 <- -(bottom_in + (pin[2] - top_in - bottom_in - h * scale) / 2) / scale
  graphics::plot.window(xlim = c(x0, x0 + pin[1] / scale), ylim = c(y0, y0 + pin[2] / scale),
                        xaxs = "i", yaxs = "i")
  scale
}

# ---- Karnaugh map --------------------------------------------------------

# Where the cells of a map lie: the inputs along the rows (the first half)
# and the columns, their Gray codes, and the number of the point (row of
# all_points()) in every cell, cells counted row by row.
kmap_layout <- function(fun) {
  nin <- length(fun$inputs)
  if (nin < 1L || nin > 6L || pla_binary_count(fun) != nin) {
    stop("a Karnaugh map is drawn for 1 to 6 inputs, all binary", call. = FALSE)
  }
  row_vars <- seq_len(nin %/% 2L)
  col_vars <- setdiff(seq_len(nin), row_vars)
  rg <- gray_codes(length(row_vars))
  cg <- gray_codes(length(col_vars))
  nr <- nrow(rg)
  nc <- nrow(cg)
  cell_point <- integer(nr * nc)
  weights <- 2^(rev(seq_len(nin)) - 1L)
  for (r in seq_len(nr)) for (c in seq_len(nc)) {
    bits <- integer(nin)
    bits[row_vars] <- rg[r, ]
    bits[col_vars] <- cg[c, ]
    cell_point[(r - 1L) * nc + c] <- sum(bits * weights) + 1L
  }
  list(row_vars = row_vars, col_vars = col_vars, rg = rg, cg = cg, nr = nr, nc = nc,
       cell_point = cell_point, points = all_points(fun$sizes))
}

# The rectangles that draw each of the cubes `which` of `cover` on a map: one
# row per rectangle, with its cube, its first and last row and column, and
# the sides left open because the cube goes on across that edge of the map.
kmap_pieces <- function(cover, layout, which) {
  hits <- cube_cover(cover, layout$points)
  pieces <- list()
  for (k in which) {
    cells <- which(hits[layout$cell_point, k])
    rows_hit <- unique((cells - 1L) %/% layout$nc + 1L)
    cols_hit <- unique((cells - 1L) %% layout$nc + 1L)
    for (rr in axis_runs(rows_hit, layout$nr)) for (cc in axis_runs(cols_hit, layout$nc)) {
      pieces[[length(pieces) + 1L]] <- data.frame(
        cube = k, row_from = rr$from, row_to = rr$to, col_from = cc$from, col_to = cc$to,
        open_top = rr$open_low, open_bottom = rr$open_high,
        open_left = cc$open_low, open_right = cc$open_high)
    }
  }
  if (!length(pieces)) {
    return(data.frame(cube = integer(), row_from = integer(), row_to = integer(),
                      col_from = integer(), col_to = integer(), open_top = logical(),
                      open_bottom = logical(), open_left = logical(), open_right = logical()))
  }
  do.call(rbind, pieces)
}

# The map of output j: `values` gives the value of every point (of
# layout$points), `cover` the cubes drawn on it; with `pos` the cubes are
# the sum terms of a product of sums, drawn on the zeros.
draw_kmap <- function(values, cover, layout, j, main, pos) {
  nin <- length(cover$inputs)
  row_vars <- layout$row_vars
  col_vars <- layout$col_vars
  rg <- layout$rg
  cg <- layout$cg
  nr <- layout$nr
  nc <- layout$nc
  value <- values[layout$cell_point]
  on_cubes <- which(cover$cubes[, nin + j] == "1")
  pieces <- kmap_pieces(cover, layout, on_cubes)
  on_cubes <- on_cubes[on_cubes %in% pieces$cube]
  output <- cover$outputs[j]
  if (pos) {
    labels <- vapply(on_cubes, function(r) {
      term <- term_text(cover, r, "sum")
      if (grepl("+", term, fixed = TRUE)) sprintf("(%s)", term) else term
    }, "")
    legend_title <- sprintf("sum terms of the product (%d)", length(on_cubes))
    note <- "cells: 1 ON, 0 OFF, - don't care; each sum term is 0 on the cells it marks"
    if (is.null(main)) main <- sprintf("Karnaugh map of %s, a product of sums", output)
  } else {
    labels <- vapply(on_cubes, cube_label, "", x = cover)
    legend_title <- sprintf("cubes of the cover (%d)", length(on_cubes))
    note <- "cells: 1 ON, 0 OFF, - don't care"
    if (is.null(main)) main <- sprintf("Karnaugh map of %s", output)
  }

  old <- graphics::par(mar = c(2, 0.5, 2.5, 0.5))
  on.exit(restore_margins(old), add = TRUE)
  graphics::plot.new()
  legend_text <- if (length(labels)) labels else "(no cube)"
  code_text <- function(g) apply(g, 1L, paste, collapse = "")
  line_in <- graphics::strheight("Mg", units = "inches") * 1.5
  key_in <- max(graphics::strwidth(c(legend_text, legend_title), units = "inches")) + 0.6
  row_in <- if (length(row_vars)) max(graphics::strwidth(code_text(rg), units = "inches")) + 2 * line_in else 0.1
  scale <- frame_window(nc, nr, left_in = row_in, right_in = key_in + 0.2,
                        top_in = 2.4 * line_in, bottom_in = 0.1, max_scale = Inf)
  line_u <- line_in / scale
  cex_cell <- max(0.5, min(3, scale / 0.4))
  # cells: background by value, then the value
  for (r in seq_len(nr)) for (c in seq_len(nc)) {
    v <- value[(r - 1L) * nc + c]
    graphics::rect(c - 1, nr - r, c, nr - r + 1, col = kmap_cell_fill[[v]], border = "grey60")
  }
  # cubes
  cols <- cube_colours(length(on_cubes))
  for (i in seq_len(nrow(pieces))) {
    pc <- pieces[i, ]
    k <- match(pc$cube, on_cubes)
    inset <- 0.07 + 0.04 * ((k - 1L) %% 5L)
    x0 <- pc$col_from - 1 + if (pc$open_left) 0 else inset
    x1 <- pc$col_to - if (pc$open_right) 0 else inset
    y1 <- nr - pc$row_from + 1 - if (pc$open_top) 0 else inset
    y0 <- nr - pc$row_to + if (pc$open_bottom) 0 else inset
    graphics::rect(x0, y0, x1, y1, col = grDevices::adjustcolor(cols[k], alpha.f = 0.18),
                   border = NA)
    seg <- function(a, b, c2, d) graphics::segments(a, b, c2, d, col = cols[k], lwd = 2.5)
    if (!pc$open_left) seg(x0, y0, x0, y1)
    if (!pc$open_right) seg(x1, y0, x1, y1)
    if (!pc$open_top) seg(x0, y1, x1, y1)
    if (!pc$open_bottom) seg(x0, y0, x1, y0)
  }
  graphics::text(rep(seq_len(nc), nr) - 0.5, rep(nr - seq_len(nr), each = nc) + 0.5, value,
                 cex = cex_cell, col = ifelse(value == "1", "black", "grey45"),
                 font = ifelse(value == "1", 2, 1))
  graphics::rect(0, 0, nc, nr, border = "black", lwd = 1.5)
  if (length(col_vars) == 3L) graphics::segments(nc / 2, 0, nc / 2, nr, lwd = 3.5)
  if (length(row_vars) == 3L) graphics::segments(0, nr / 2, nc, nr / 2, lwd = 3.5)

  # axes: the Gray codes and the names of the variables along them
  graphics::text(seq_len(nc) - 0.5, nr + 0.3 * line_u, code_text(cg), adj = c(0.5, 0))
  graphics::text(nc / 2, nr + 1.3 * line_u, paste(cover$inputs[col_vars], collapse = " "),
                 font = 2, adj = c(0.5, 0))
  if (length(row_vars)) {
    graphics::text(-0.3 * line_u, nr - seq_len(nr) + 0.5, code_text(rg), adj = c(1, 0.5))
    graphics::text(-row_in / scale + 0.6 * line_u, nr / 2, paste(cover$inputs[row_vars], collapse = " "),
                   font = 2, srt = 90, adj = c(0.5, 0.5))
  }
  graphics::title(main = main)
  graphics::mtext(note, side = 1, line = 0.8, cex = 0.8, col = "grey30")
  graphics::legend(x = nc + 0.2 / scale, y = nr, legend = legend_text, title = legend_title,
                   fill = if (length(cols)) cols else NA, border = if (length(cols)) cols else NA,
                   bty = "n", xjust = 0, yjust = 1, title.adj = 0, cex = 1)
}

# The backgrounds of the cells of a map, by value.
kmap_cell_fill <- c("1" = "#FFF3C4", "-" = "#E6E6E6", "0" = "white")

# Colours for n cubes, made to tell categories apart: hues spread evenly at
# one chroma and luminance, dark enough for the outlines and the legend.
cube_colours <- function(n) {
  if (!n) return(character())
  grDevices::hcl.colors(max(n, 2L), "Dark 3")[seq_len(n)]
}

# Put the margins back as they were, keeping the user coordinates of the
# picture where they are on the device, so that marks added afterwards land
# on it.
restore_margins <- function(old) {
  x <- graphics::grconvertX(0:1, "nfc", "user")
  y <- graphics::grconvertY(0:1, "nfc", "user")
  graphics::par(old)
  plt <- graphics::par("plt")
  graphics::par(usr = c(x[1] + diff(x) * plt[1:2], y[1] + diff(y) * plt[3:4]))
}

# ---- prime implicant chart -------------------------------------------------

# The colours of the relatively essential, partially redundant and totally
# redundant primes.
prime_group_colours <- c("#1B9E77", "#D95F02", "#7570B3")

# The label of cube r of p in a chart: its product, and with several
# outputs the outputs it is in.
chart_label <- function(p, r) {
  lab <- cube_label(p, r)
  nin <- length(p$inputs)
  if (length(p$outputs) > 1L) {
    outs <- p$outputs[p$cubes[r, nin + seq_along(p$outputs)] == "1"]
    lab <- sprintf("%s  [%s]", lab, paste(outs, collapse = " "))
  }
  lab
}

# The chart of the primes in `groups` (a named list of `pla` objects, at
# most three, drawn in their order and colours; the first in bold) against
# the ON points of the function `fun`; `ring` names the ring around a dot
# whose point no other row covers.
draw_prime_chart <- function(fun, groups, main, ring = "only prime of its point") {
  if (prod(fun$sizes) > 4096) {
    stop("a prime implicant chart is drawn for functions of at most 4096 input points",
         call. = FALSE)
  }
  points <- all_points(fun$sizes)
  fun_cover <- cube_cover(fun, points)
  nin <- length(fun$inputs)
  nout <- length(fun$outputs)
  # columns: the ON points that are no don't care, output by output
  col_point <- integer()
  col_output <- integer()
  for (j in seq_len(nout)) {
    s <- output_sets(fun, fun_cover, j)
    pts <- which(s$on & !s$dc)
    col_point <- c(col_point, pts)
    col_output <- c(col_output, rep(j, length(pts)))
  }
  primes <- groups
  groups <- names(groups)
  row_group <- unlist(lapply(seq_along(primes), function(g) rep(g, length(primes[[g]]))))
  row_label <- unlist(lapply(primes, function(p) {
    vapply(seq_len(length(p)), chart_label, "", p = p)
  }), use.names = FALSE)
  np <- length(row_label)
  nm <- length(col_point)
  hits <- do.call(cbind, lapply(primes, function(p) {
    covered <- cube_cover(p, points)
    m <- matrix(FALSE, nm, length(p))
    for (r in seq_len(length(p))) m[, r] <- covered[col_point, r] & p$cubes[r, nin + col_output] == "1"
    m
  }))
  col_label <- as.character(col_point - 1L)
  if (nout > 1L) col_label <- paste(col_label, fun$outputs[col_output])

  old <- graphics::par(mar = c(3.5, 0.5, 2.5, 0.5))
  on.exit(restore_margins(old), add = TRUE)
  graphics::plot.new()
  if (!np || !nm) {
    graphics::title(main = main)
    graphics::text(0.5, 0.5, if (!nm) "the function has no ON point" else "no prime")
    return(invisible())
  }
  line_in <- graphics::strheight("Mg", units = "inches") * 1.5
  fit <- function(cex) {
    frame_window(nm, np,
                 left_in = cex * max(graphics::strwidth(row_label, units = "inches")) + 0.15,
                 right_in = 0.1,
                 top_in = cex * max(graphics::strwidth(col_label, units = "inches")) + 0.15,
                 bottom_in = 2.8 * line_in, max_scale = 0.45)
  }
  scale <- fit(1)
  cex <- 1
  if (scale < line_in / 1.5 * 1.1) {
    cex <- max(0.35, scale / (line_in / 1.5 * 1.1))
    scale <- fit(cex)
  }
  group_col <- prime_group_colours
  group_fill <- grDevices::adjustcolor(group_col, alpha.f = 0.15)
  for (r in seq_len(np)) {
    graphics::rect(0, np - r, nm, np - r + 1, col = group_fill[row_group[r]], border = NA)
  }
  graphics::segments(0:nm, 0, 0:nm, np, col = "grey75")
  graphics::segments(0, 0:np, nm, 0:np, col = "grey75")
  if (nout > 1L) {
    firsts <- which(diff(col_output) != 0L)
    graphics::segments(firsts, 0, firsts, np, lwd = 2)
  }
  graphics::rect(0, 0, nm, np, lwd = 1.5)
  cover_count <- rowSums(hits)
  hit <- which(hits, arr.ind = TRUE)
  if (nrow(hit)) {
    px <- hit[, 1] - 0.5
    py <- np - hit[, 2] + 0.5
    graphics::points(px, py, pch = 19, cex = 1.4 * cex, col = group_col[row_group[hit[, 2]]])
    single <- cover_count[hit[, 1]] == 1L
    graphics::points(px[single], py[single], pch = 1, cex = 2.6 * cex, lwd = 2)
  }
  graphics::text(-0.15, np - seq_len(np) + 0.5, row_label, adj = c(1, 0.5), cex = cex,
                 font = ifelse(row_group == 1L, 2, 1))
  graphics::text(seq_len(nm) - 0.5, np + 0.15, col_label, srt = 90, adj = c(0, 0.5), cex = cex)
  graphics::title(main = main)
  ng <- length(groups)
  key <- list(legend = c(gsub("_", " ", groups), ring),
              pch = c(rep(19, ng), 1), pt.cex = c(rep(1.3, ng), 2),
              col = c(group_col[seq_len(ng)], "black"), cex = 0.85, bty = "n", xpd = TRUE,
              x = nm / 2, y = -0.3 * line_in / scale, xjust = 0.5, yjust = 1)
  wide <- do.call(graphics::legend, c(key, list(horiz = TRUE, plot = FALSE)))
  usr <- graphics::par("usr")
  if (wide$rect$w <= usr[2] - usr[1]) {
    do.call(graphics::legend, c(key, list(horiz = TRUE)))
  } else {
    do.call(graphics::legend, c(key, list(ncol = 2L)))
  }
}
