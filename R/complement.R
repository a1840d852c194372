# Products of sums: the complement of a function is minimized, and each of
# its cubes is read as a sum term of the function.

# The input turned into its complement: the function as the compiled reader
# reads it (with its warnings and errors), ON-set and OFF-set exchanged,
# written to a file of its own.  The result keeps the complement as `pla`.
complement_input <- function(input) {
  run <- run_engine("echo", input$path, exact = FALSE, verbose = FALSE)
  signal_console(run$console, echoes = input_echoes(input$path), verbose = FALSE,
                 wrote_output = !is.null(run$out), input = input)
  f <- solution_plas(run$out)[[1L]]
  if (!is.null(input$pla)) f <- adopt_names(f, input$pla)
  dir <- tempfile("velmin-pos")
  dir.create(dir)
  path <- file.path(dir, "complement.pla")
  comp <- complement_pla(f)
  write_pla(comp, path)
  list(path = path, cleanup = c(input$cleanup, dir), pla = comp, label = input$label)
}

# A function of type "fdr" with the ON-set and OFF-set of every output
# exchanged.
complement_pla <- function(f) {
  nin <- length(f$inputs)
  outs <- f$cubes[, nin + seq_along(f$outputs), drop = FALSE]
  swapped <- outs
  swapped[outs == "1"] <- "0"
  swapped[outs == "0"] <- "1"
  f$cubes[, nin + seq_along(f$outputs)] <- swapped
  f
}
