# Pictures read back as pixels: a plot is drawn into a BMP file, which base
# R writes and this file decodes, and cells are found through the user
# coordinates that the plot leaves in place.

# The pixels of an uncompressed BMP file (8-bit with a palette, 24-bit or
# 32-bit), as an integer array of rows (from the top), columns and the
# channels red, green, blue.
read_bmp <- function(path) {
  b <- as.integer(readBin(path, "raw", file.size(path)))
  u <- function(at, n) sum(b[at + seq_len(n)] * 256^(seq_len(n) - 1L))
  offset <- u(10, 4)
  width <- u(18, 4)
  height <- u(22, 4)
  top_down <- height >= 2^31
  if (top_down) height <- 2^32 - height
  bpp <- u(28, 2)
  stopifnot(u(30, 4) %in% c(0, 3), bpp %in% c(8, 24, 32))
  row_bytes <- ceiling(width * bpp / 32) * 4
  rows <- if (top_down) seq_len(height) else rev(seq_len(height))
  img <- array(0L, c(height, width, 3L))
  if (bpp == 8) {
    ncolours <- u(46, 4)
    if (ncolours == 0) ncolours <- 256
    palette <- matrix(b[14 + u(14, 4) + seq_len(4 * ncolours)], nrow = 4)
  }
  for (k in seq_len(height)) {
    at <- offset + (k - 1) * row_bytes
    if (bpp == 8) {
      bgr <- palette[1:3, b[at + seq_len(width)] + 1L, drop = FALSE]
    } else {
      bgr <- matrix(b[at + seq_len(width * bpp / 8)], nrow = bpp / 8)[1:3, , drop = FALSE]
    }
    img[rows[k], , ] <- t(bgr[3:1, , drop = FALSE])
  }
  img
}

# Draw `expr` into a BMP file of width x height pixels; returns the pixels
# and a function that gives the pixel (row, column) of user coordinates.
draw_pixels <- function(expr, width = 800, height = 600) {
  testthat::skip_if_not(any(capabilities(c("cairo", "X11", "aqua"))), "no bitmap device")
  path <- tempfile(fileext = ".bmp")
  on.exit(unlink(path))
  grDevices::bmp(path, width = width, height = height)
  ok <- FALSE
  tryCatch({
    force(expr)
    x <- graphics::grconvertX(0:1, "user", "device")
    y <- graphics::grconvertY(0:1, "user", "device")
    ok <- TRUE
  }, finally = grDevices::dev.off())
  img <- read_bmp(path)
  at <- function(ux, uy) {
    cbind(row = pmin(pmax(round(y[1] + uy * diff(y)) + 1, 1), height),
          col = pmin(pmax(round(x[1] + ux * diff(x)) + 1, 1), width))
  }
  list(img = img, at = at, width = width, height = height)
}

# The colour at user coordinates: the median of the 3 x 3 pixels around.
colour_at <- function(pic, ux, uy) {
  p <- pic$at(ux, uy)
  r <- pmin(pmax(p[1, "row"] + -1:1, 1), pic$height)
  c <- pmin(pmax(p[1, "col"] + -1:1, 1), pic$width)
  apply(pic$img[r, c, , drop = FALSE], 3L, stats::median)
}

# The colour shown in cell (r, c) of a map of nr rows, where the cubes drawn
# on the cell cover it (the cell's value is printed in its centre).
cell_colour <- function(pic, r, c, nr) colour_at(pic, c - 0.5 + 0.2, nr - r + 0.5 + 0.2)

rgb_of <- function(col) as.vector(grDevices::col2rgb(col))

same_colour <- function(a, b, tol = 3) all(abs(a - b) <= tol)
