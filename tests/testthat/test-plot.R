# Plots: the geometry of the Karnaugh map checked against the independent
# evaluator, and every kind of picture drawn into a PNG file.

draw_png <- function(expr, width = 800, height = 560) {
  path <- tempfile(fileext = ".png")
  grDevices::png(path, width = width, height = height)
  on.exit(if (file.exists(path)) unlink(path))
  ok <- tryCatch({
    force(expr)
    TRUE
  }, finally = grDevices::dev.off())
  expect_true(ok)
  expect_true(file.exists(path))
  expect_gt(file.size(path), 2000)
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

test_that("maps, result maps and prime charts are drawn into PNG files", {
  adder <- system.file("extdata", "adder2.pla", package = "velmin")
  six <- expand.grid(rep(list(0:1), 6))
  names(six) <- c("a", "b", "c", "d", "e", "g")
  six$f <- as.integer((six$a & six$c) | (!six$b & !six$g) | (six$d & six$e & !six$a))
  one <- data.frame(a = 0:1, f = c(1, NA))
  draw_png(plot(read_pla(system.file("extdata", "majority.pla", package = "velmin"))))
  draw_png(plot(minimize(adder), output = "s1"))
  draw_png(plot(minimize(adder, mode = "multi-min"), output = 3, solution = 1))
  draw_png(plot(minimize(six)))
  draw_png(plot(minimize(one)))
  draw_png(plot(minimize(one, mode = "echo")))
  draw_png(plot(minimize(system.file("extdata", "fr_type.pla", package = "velmin"))))
  draw_png(plot(minimize(data.frame(a = 0:1, b = 0, f = 0))))
  draw_png(plot(minimize(adder, mode = "primes")), width = 1000, height = 650)
  draw_png(plot(minimize(system.file("extdata", "mvinput.pla", package = "velmin"), mode = "primes")))
  draw_png(plot(minimize(data.frame(a = 0:1, f = c(0, 0)), mode = "primes")))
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
  draw_png(plot(r))
  draw_png(plot(r, chart = FALSE, solution = 2))
  expect_error(plot(r, chart = NA), "chart")
})
