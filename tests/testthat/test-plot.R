# Plots: the geometry of the Karnaugh map checked against the independent
# evaluator, and every kind of picture drawn into a BMP file whose pixels
# are read back (helper-plot.R): each cell of a map shows the background of
# its value, tinted where the cover's cubes lie on it; each cell of a prime
# chart holds a dot where the prime covers the point.

# The evaluator's minterm (1-based, the first input least significant) of
# each cell of a map.
cell_minterms <- function(lay) {
  vapply(lay$cell_point, function(pt) {
    bits <- as.integer(lay$points[pt, ] - 1L)
    as.integer(sum(bits * 2^(seq_along(bits) - 1L)) + 1L)
  }, 1L)
}

# Every cell of map `pic` of output j: the plain background of its value
# where no cube lies, a tinted one where one does.  `tt` is the function's
# truth table by the evaluator, `covered` the points of the cubes drawn.
expect_map_cells <- function(pic, lay, tt, covered, j, label) {
  m <- cell_minterms(lay)
  value <- ifelse(tt$on[m, j], "1", ifelse(tt$dc[m, j], "-", "0"))
  want <- ifelse(covered[m, j], paste("tinted", value), value)
  fills <- lapply(velmin:::kmap_cell_fill, rgb_of)
  seen <- character(length(m))
  for (k in seq_along(m)) {
    r <- (k - 1L) %/% lay$nc + 1L
    c <- (k - 1L) %% lay$nc + 1L
    col <- cell_colour(pic, r, c, lay$nr)
    plain <- names(fills)[vapply(fills, same_colour, TRUE, a = col)]
    seen[k] <- if (length(plain)) plain else paste("tinted", value[k])
  }
  expect_identical(seen, want, label = label)
}

# The function of a pla by the evaluator, and the points of its ON-set
# cubes.
pla_truths <- function(p) {
  path <- tempfile(fileext = ".pla")
  on.exit(unlink(path))
  write_pla(p, path)
  parsed <- pla_parse(readLines(path))
  list(tt = pla_truth(parsed), covered = cover_truth(parsed))
}

test_that("map axes follow a Gray code: neighbours differ in one input, around the edge too", {
  for (k in 1:3) {
    g <- velmin:::gray_codes(k)
    expect_identical(dim(g), as.integer(c(2^k, k)))
    expect_false(anyDuplicated(apply(g, 1, paste, collapse = "")) > 0)
    nxt <- g[c(2:nrow(g), 1), , drop = FALSE]
    expect_true(all(rowSums(g != nxt) == 1L))
  }
})

test_that("the rectangles of a cube cover exactly its cells, open only where it wraps", {
  for (n in 1:6) {
    set.seed(n)
    cubes <- matrix(sample(c("0", "1", "-"), 12 * n, replace = TRUE), 12, n)
    p <- new_pla(letters[seq_len(n)], "out", cbind(cubes, "1"))
    lay <- velmin:::kmap_layout(p)
    pieces <- velmin:::kmap_pieces(p, lay, seq_len(nrow(cubes)))
    for (k in seq_len(nrow(cubes))) {
      pk <- pieces[pieces$cube == k, ]
      cells <- do.call(rbind, lapply(seq_len(nrow(pk)), function(i) {
        expand.grid(r = pk$row_from[i]:pk$row_to[i], c = pk$col_from[i]:pk$col_to[i])
      }))
      # no cell twice, as many cells as the cube has points
      expect_false(anyDuplicated(cells) > 0)
      expect_identical(nrow(cells), as.integer(2^sum(cubes[k, ] == "-")))
      # every cell, read off the axis codes, satisfies every literal
      for (i in seq_len(nrow(cells))) {
        bits <- integer(n)
        bits[lay$row_vars] <- lay$rg[cells$r[i], ]
        bits[lay$col_vars] <- lay$cg[cells$c[i], ]
        lit <- cubes[k, ] != "-"
        expect_identical(as.character(bits[lit]), cubes[k, lit])
      }
      # a side is open exactly when it lies on the edge and the cube goes on
      # across it: the cell on the other side of the map is in the cube too
      inside <- function(r, c) any(cells$r == r & cells$c == c)
      for (i in seq_len(nrow(pk))) {
        rows <- pk$row_from[i]:pk$row_to[i]
        cols <- pk$col_from[i]:pk$col_to[i]
        expect_identical(pk$open_left[i], pk$col_from[i] == 1L && lay$nc > 1L &&
                           length(unique(cells$c)) < lay$nc && inside(rows[1], lay$nc))
        expect_identical(pk$open_right[i], pk$col_to[i] == lay$nc && lay$nc > 1L &&
                           length(unique(cells$c)) < lay$nc && inside(rows[1], 1L))
        expect_identical(pk$open_top[i], pk$row_from[i] == 1L && lay$nr > 1L &&
                           length(unique(cells$r)) < lay$nr && inside(lay$nr, cols[1]))
        expect_identical(pk$open_bottom[i], pk$row_to[i] == lay$nr && lay$nr > 1L &&
                           length(unique(cells$r)) < lay$nr && inside(1L, cols[1]))
      }
    }
  }
})

test_that("the cells of a map show the function's values", {
  res <- minimize(system.file("extdata", "fr_type.pla", package = "velmin"))
  lay <- velmin:::kmap_layout(res$input)
  sets <- velmin:::output_sets(res$input, velmin:::cube_cover(res$input, lay$points), 1L)
  tt <- pla_truth(pla_parse(readLines(system.file("extdata", "fr_type.pla", package = "velmin"))))
  # the evaluator numbers points with the first input least significant
  for (cell in seq_along(lay$cell_point)) {
    bits <- as.integer(lay$points[lay$cell_point[cell], ] - 1L)
    m <- sum(bits * 2^(seq_along(bits) - 1L)) + 1L
    expect_identical(c(sets$on[lay$cell_point[cell]], sets$dc[lay$cell_point[cell]]),
                     c(tt$on[m, 1], tt$dc[m, 1]))
  }
})

test_that("maps show every cell's value, and the cubes of the cover on their cells", {
  adder <- system.file("extdata", "adder2.pla", package = "velmin")
  fr <- system.file("extdata", "fr_type.pla", package = "velmin")
  six <- expand.grid(rep(list(0:1), 6))
  names(six) <- c("a", "b", "c", "d", "e", "g")
  six$f <- as.integer((six$a & six$c) | (!six$b & !six$g) | (six$d & six$e & !six$a))
  one <- data.frame(a = 0:1, f = c(1, NA))
  majority <- read_pla(system.file("extdata", "majority.pla", package = "velmin"))
  cases <- list(
    majority = list(x = majority, fun = majority, cover = majority),
    adder_s1 = list(x = minimize(adder), output = "s1"),
    multi_min = list(x = minimize(adder, mode = "multi-min"), output = 3),
    six = list(x = minimize(six)),
    one_dc = list(x = minimize(one)),
    echo = list(x = minimize(one, mode = "echo")),
    fr = list(x = minimize(fr)),
    zero = list(x = minimize(data.frame(a = 0:1, b = 0, f = 0)))
  )
  for (nm in names(cases)) {
    case <- cases[[nm]]
    fun <- if (is.null(case$fun)) case$x$input else case$fun
    cover <- if (is.null(case$cover)) case$x$solutions[[1]] else case$cover
    output <- if (is.null(case$output)) 1L else case$output
    j <- if (is.character(output)) match(output, fun$outputs) else output
    pic <- draw_pixels(plot(case$x, output = output))
    expect_map_cells(pic, velmin:::kmap_layout(fun), pla_truths(fun)$tt,
                     pla_truths(cover)$covered, j, label = nm)
  }
})

test_that("prime charts hold a dot where a prime covers a point", {
  for (name in c("adder2.pla", "majority.pla", "mvinput.pla")) {
    path <- system.file("extdata", name, package = "velmin")
    res <- minimize(path, mode = "primes")
    fun <- pla_truths(res$input)$tt
    sizes <- res$input$sizes
    nin <- length(sizes)
    # the chart's columns: per output, the ON points outside the don't
    # cares, numbered with the first input most significant
    weights <- rev(cumprod(rev(c(sizes[-1], 1))))
    lsb <- cumprod(c(1, sizes[-nin]))
    chart_point <- function(k) {
      digits <- (k %/% weights) %% sizes
      sum(digits * lsb) + 1
    }
    order_m <- vapply(seq_len(prod(sizes)) - 1, chart_point, 1)
    cols <- do.call(rbind, lapply(seq_along(res$input$outputs), function(j) {
      m <- order_m[fun$on[order_m, j] & !fun$dc[order_m, j]]
      if (length(m)) cbind(m = m, j = j) else NULL
    }))
    rows <- do.call(rbind, lapply(seq_along(res$solutions), function(g) {
      p <- res$solutions[[g]]
      if (!length(p)) return(NULL)
      covered <- lapply(seq_len(length(p)), function(r) {
        one <- p
        one$cubes <- p$cubes[r, , drop = FALSE]
        pla_truths(one)$covered
      })
      data.frame(group = g, cube = seq_len(length(p)), I(covered))
    }))
    pic <- draw_pixels(plot(res), width = 1000, height = 650)
    groups <- lapply(velmin:::prime_group_colours, rgb_of)
    np <- nrow(rows)
    for (i in seq_len(np)) {
      hit <- vapply(seq_len(nrow(cols)), function(k) rows$covered[[i]][cols[k, "m"], cols[k, "j"]], TRUE)
      centre <- lapply(seq_len(nrow(cols)), function(k) colour_at(pic, k - 0.5, np - i + 0.5))
      dot <- vapply(centre, same_colour, TRUE, b = groups[[rows$group[i]]], tol = 12)
      expect_identical(dot, hit, label = sprintf("%s, prime %d", name, i))
    }
  }
  # a chart without a point says so, and draws no dot
  pic <- draw_pixels(plot(minimize(data.frame(a = 0:1, f = c(0, 0)), mode = "primes")))
  colours <- matrix(pic$img, ncol = 3)
  expect_false(any(apply(colours, 1, function(v) max(v) - min(v)) > 40))
})

test_that("a product of sums is drawn on the function, its sum terms on the zeros", {
  # the cyclic function of three inputs
  df <- expand.grid(a = 0:1, b = 0:1, c = 0:1)
  df$f <- as.integer((4 * df$a + 2 * df$b + df$c) %in% c(0, 1, 2, 5, 6))
  res <- minimize(df, form = "pos")
  f <- pla_truths(as_pla(df))$tt
  lay <- velmin:::kmap_layout(res$input)
  sums <- pla_truths(res$solutions[[1]])$covered
  # the cubes of the solution lie on the zeros of f and on no one
  expect_identical(sums[, 1] & f$on[, 1], rep(FALSE, 8))
  pic <- draw_pixels(plot(res))
  expect_map_cells(pic, lay, f, sums, 1L, label = "pos")
  # the solution alone draws the same picture
  expect_identical(sum(draw_pixels(plot(res$solutions[[1]]))$img != pic$img), 0L)
})

test_that("a solution alone draws the map of its result, don't cares included", {
  tt <- expand.grid(a = 0:1, b = 0:1, c = 0:1)
  tt$f <- c(1, 1, 0, NA, 1, NA, 0, 0)
  res <- minimize(tt)
  sol <- res$solutions[[1]]
  lay <- velmin:::kmap_layout(res$input)
  truths <- pla_truths(res$input)
  # the cover takes some don't care: the map must not show it as 1
  expect_true(any(pla_truths(sol)$covered[truths$tt$dc]))
  pic <- draw_pixels(plot(res))
  expect_map_cells(pic, lay, truths$tt, pla_truths(sol)$covered, 1L, label = "result")
  expect_identical(sum(draw_pixels(plot(sol))$img != pic$img), 0L)
  expect_error(plot(res, solution = 2), "`solution` must pick one solution of the result, which has 1")
})

test_that("a map fills the device and tells eleven cubes apart in its legend", {
  tt <- expand.grid(a = 0:1, b = 0:1, c = 0:1, d = 0:1)
  tt$f <- as.integer(tt$a & tt$b | !tt$c & tt$d)
  pic <- draw_pixels(plot(minimize(tt)), width = 800, height = 600)
  corners <- pic$at(c(0, 4), c(0, 4))
  expect_gte(diff(range(corners[, "row"])), 0.75 * 600)
  # the frame is drawn where the coordinates say: a dark pixel at each corner
  for (k in 1:2) {
    near <- pic$img[corners[k, "row"] + -1:1, corners[k, "col"] + -1:1, , drop = FALSE]
    expect_lt(min(apply(near, 1:2, max)), 128)
  }

  cubes <- rbind(c("1", "1", "-", "-", "-", "-"), c("0", "0", "1", "-", "-", "-"),
                 c("-", "1", "0", "1", "-", "-"), c("-", "-", "1", "1", "0", "-"),
                 c("1", "-", "-", "0", "1", "-"), c("0", "-", "-", "-", "1", "1"),
                 c("-", "0", "-", "-", "0", "1"), c("1", "0", "1", "-", "-", "0"),
                 c("0", "1", "-", "0", "-", "0"), c("-", "-", "0", "0", "0", "0"),
                 c("1", "1", "1", "1", "1", "1"))
  p <- new_pla(c("a", "b", "c", "d", "e", "g"), "f", cbind(cubes, "1"))
  pic <- draw_pixels(plot(p))
  # the colours of the legend, beside the map: its swatches, each a patch
  # of one colour (text and edges are greys or a few pixels of a blend)
  right <- pic$at(8, 0)[1, "col"] + 5
  legend <- matrix(pic$img[, right:pic$width, ], ncol = 3)
  legend <- legend[apply(legend, 1, function(v) max(v) - min(v)) >= 12, , drop = FALSE]
  counts <- table(apply(legend, 1, paste, collapse = ","))
  swatches <- do.call(rbind, lapply(strsplit(names(counts)[counts >= 30], ","), as.numeric))
  expect_identical(nrow(swatches), 11L)
  lab <- grDevices::convertColor(swatches / 255, from = "sRGB", to = "Lab")
  d <- as.matrix(stats::dist(lab))
  diag(d) <- Inf
  expect_gte(min(d), 15)
})

test_that("maps refuse what they cannot draw", {
  seven <- new_pla(letters[1:7], "out", matrix(c(rep("-", 7), "1"), 1))
  mv <- read_pla(system.file("extdata", "mvinput.pla", package = "velmin"))
  path <- tempfile(fileext = ".png")
  grDevices::png(path)
  on.exit({
    grDevices::dev.off()
    unlink(path)
  })
  expect_error(plot(seven), "1 to 6 inputs, all binary")
  expect_error(plot(mv), "1 to 6 inputs, all binary")
  expect_error(plot(read_pla(system.file("extdata", "adder2.pla", package = "velmin")), output = "s9"),
               "`output` must name or number one output")
})

test_that("the chart of an all-min result marks the cubes in every minimum cover", {
  r <- minimize(on = c(0, 3, 5, 7, 8, 9, 11, 12), inputs = c("a", "b", "c", "d"), mode = "all-min")
  groups <- velmin:::allmin_cubes(r)
  keys <- lapply(r$solutions, function(s) apply(s$cubes, 1, paste, collapse = ""))
  every <- apply(groups$in_every_minimum_cover$cubes, 1, paste, collapse = "")
  some <- apply(groups$in_some_minimum_covers$cubes, 1, paste, collapse = "")
  expect_setequal(every, Reduce(intersect, keys))
  expect_setequal(c(every, some), unique(unlist(keys)))
  expect_length(intersect(every, some), 0)
  # each row's dots in its group's colour: the cubes in every cover first
  pic <- draw_pixels(plot(r), width = 1000, height = 650)
  colours <- lapply(velmin:::prime_group_colours, rgb_of)
  group <- c(rep(1L, length(groups$in_every_minimum_cover)), rep(2L, length(groups$in_some_minimum_covers)))
  np <- length(group)
  nm <- 8L
  for (i in seq_len(np)) {
    centre <- lapply(seq_len(nm), function(k) colour_at(pic, k - 0.5, np - i + 0.5))
    mine <- vapply(centre, same_colour, TRUE, b = colours[[group[i]]], tol = 12)
    other <- vapply(centre, same_colour, TRUE, b = colours[[3L - group[i]]], tol = 12)
    expect_true(any(mine) && !any(other), label = sprintf("row %d", i))
  }
  # with chart = FALSE, the map of the solution asked for
  plain <- draw_pixels(plot(r$solutions[[2]]))
  asked <- draw_pixels(plot(r, chart = FALSE, solution = 2))
  expect_identical(asked$img, plain$img)
  expect_error(plot(r, chart = NA), "chart")
})
