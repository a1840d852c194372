# The cost of the R layer: minimize() on truth tables held as data frames,
# against the compiled entry alone on the same PLA file and, where the
# package has it, the typed entry alone on the same text (see
# bench/README.md).  Prints a Markdown table.
#
#   R_LIBS=LIB Rscript bench/r-overhead.R [--repeat N] [--out FILE]
#
# The velmin found first on R's library path is measured, so the same
# script measures two versions installed in two libraries.  Each table is
# run N times (default 5), the entry and minimize() in turn, and the
# shortest times are kept.

args <- commandArgs(trailingOnly = TRUE)
opt <- function(name, default = NULL) {
  k <- match(name, args)
  if (is.na(k)) default else args[k + 1]
}
repeats <- as.integer(opt("--repeat", "5"))
out_file <- opt("--out")
library(velmin)

# A table of `rows` distinct random input points over `n` inputs, with
# `nout` outputs, each 1 with probability 0.5 and don't care with 0.1.
random_table <- function(n, rows, nout, seed) {
  set.seed(seed)
  m <- unique(matrix(sample(0:1, 2 * rows * n, replace = TRUE), ncol = n))[seq_len(rows), ]
  df <- as.data.frame(m)
  names(df) <- sprintf("x%d", seq_len(n))
  for (j in seq_len(nout)) {
    df[[sprintf("f%d", j)]] <- sample(c(0, 1, NA), rows, replace = TRUE, prob = c(0.4, 0.5, 0.1))
  }
  df
}

# Seconds of the compiled entry alone, on the file minimize() would write,
# with the environment minimize() sets for "velmin".
engine_seconds <- function(df, nout) {
  dir <- tempfile("overhead")
  dir.create(dir)
  old <- setwd(dir)
  on.exit({
    setwd(old)
    unlink(dir, recursive = TRUE)
    Sys.unsetenv("VEL_KEEP_MV")
  })
  write_pla(as_pla(df, outputs = seq_len(nout) + ncol(df) - nout), "input.pla")
  Sys.setenv(VEL_KEEP_MV = "1")
  t <- system.time(utils::capture.output(vel_main("velmin", "input.pla")))[["elapsed"]]
  t
}

# Seconds of the typed entry alone on the text minimize() hands it (a
# version that has it); NA otherwise.
typed_seconds <- function(df, nout) {
  ns <- asNamespace("velmin")
  if (!exists("engine_run", envir = ns, inherits = FALSE)) return(NA_real_)
  input <- ns$prepare_input(df, seq_len(nout) + ncol(df) - nout, NULL)
  system.time(ns$engine_run("velmin", input, ns$engine_options("velmin")))[["elapsed"]]
}

cases <- list(list(n = 20, rows = 5000, nout = 1), list(n = 20, rows = 5000, nout = 3),
              list(n = 24, rows = 10000, nout = 1))
rows <- lapply(cases, function(cs) {
  df <- random_table(cs$n, cs$rows, cs$nout, seed = 1)
  outputs <- seq_len(cs$nout) + cs$n
  total <- engine <- typed <- Inf
  for (k in seq_len(repeats)) {
    engine <- min(engine, engine_seconds(df, cs$nout))
    typed <- min(typed, typed_seconds(df, cs$nout))
    total <- min(total, system.time(res <- minimize(df, outputs = outputs))[["elapsed"]])
  }
  data.frame(inputs = cs$n, rows = cs$rows, outputs = cs$nout, cubes = sum(res$cost$cubes),
             minimize_s = total, engine_s = engine, r_s = total - engine,
             r_share = sprintf("%.0f%%", 100 * (total - engine) / engine),
             typed_s = typed,
             r_typed = if (is.na(typed)) "-" else sprintf("%.0f%%", 100 * (total - typed) / typed))
})
table <- do.call(rbind, rows)
lines <- c(sprintf("velmin %s from %s, %s, %d run%s each, shortest times",
                   packageVersion("velmin"), dirname(find.package("velmin")),
                   format(Sys.time(), "%Y-%m-%d %H:%M"), repeats, if (repeats == 1) "" else "s"),
           "",
           "| inputs | rows | outputs | result cubes | minimize() s | engine s | R s | R / engine | typed run s | R / typed run |",
           "| ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |",
           sprintf("| %d | %d | %d | %d | %.3f | %.3f | %.3f | %s | %s | %s |", table$inputs, table$rows,
                   table$outputs, table$cubes, table$minimize_s, table$engine_s, table$r_s,
                   table$r_share, ifelse(is.na(table$typed_s), "-", sprintf("%.3f", table$typed_s)),
                   table$r_typed))
cat(lines, sep = "\n")
if (!is.null(out_file)) writeLines(lines, out_file)
