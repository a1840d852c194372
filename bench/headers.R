# Wide headers: mode "echo" on PLA files with thousands of variables and
# one cube (or none), where all the time goes into setting up the geometry,
# deriving the OFF-set, checking the sets and writing them.  Prints one
# Markdown table, a column pair (seconds, peak MB) per program.
#
#   Rscript bench/headers.R [--cli PATH[,PATH2]] [--timeout SECS] [--out FILE]
#
# With two programs, each row also says whether they wrote the same
# veltemp.out, byte for byte ("same" or "DIFFERENT"; "-" when one of them
# wrote none or timed out).

args <- commandArgs(trailingOnly = TRUE)
script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
bench_dir <- normalizePath(dirname(script))
root <- normalizePath(file.path(bench_dir, ".."))
source(file.path(bench_dir, "runner.R"))

clis <- strsplit(opt("--cli", file.path(root, "build/velmin")), ",")[[1]]
clis <- normalizePath(clis, mustWork = FALSE)
for (cli in clis)
  if (!file.exists(cli)) stop("command-line program not found: ", cli)
time_limit <- as.numeric(opt("--timeout", "300"))
out_file <- opt("--out")


mv_header <- function(n, size) paste(c(".mv", n, 0, rep(size, n)), collapse = " ")
# Variable i holds value i mod size of its own.
one_value_each <- function(n, size)
  paste(vapply(seq_len(n), function(i) {
    s <- rep("0", size)
    s[(i %% size) + 1] <- "1"
    paste(s, collapse = "")
  }, ""), collapse = " ")

rows <- list(
  list(name = ".mv 3000, sizes 3, one full cube",
       lines = c(mv_header(3000, 3), paste(rep("111", 3000), collapse = " "))),
  list(name = ".mv 1500, two-valued, cube 10 10 ...",
       lines = c(mv_header(1500, 2), paste(rep("10", 1500), collapse = " "))),
  list(name = ".mv 3000, two-valued, cube 10 10 ...",
       lines = c(mv_header(3000, 2), paste(rep("10", 3000), collapse = " "))),
  list(name = ".mv 1500, sizes 10, one value each",
       lines = c(mv_header(1500, 10), one_value_each(1500, 10))),
  list(name = ".mv 3000, sizes 10, one value each",
       lines = c(mv_header(3000, 10), one_value_each(3000, 10))),
  list(name = ".i 3000, one minterm",
       lines = c(".i 3000", ".o 1", paste(strrep("0", 3000), "1"))),
  list(name = ".i 3000, one full cube",
       lines = c(".i 3000", ".o 1", paste(strrep("-", 3000), "1"))),
  list(name = ".i 16000, no cube",
       lines = c(".i 16000", ".o 1")))

work <- tempfile("headers")
dir.create(work)
on.exit(unlink(work, recursive = TRUE))

head_cols <- paste(vapply(seq_along(clis), function(k)
  sprintf("seconds (%d) | peak MB (%d)", k, k), ""), collapse = " | ")
emit("Mode \"echo\"; programs: ", paste(sprintf("(%d) %s", seq_along(clis), clis), collapse = ", "))
emit("")
emit("| input | ", head_cols, if (length(clis) == 2) " | output", " |")
emit("| --- |", strrep(" ---: | ---: |", length(clis)), if (length(clis) == 2) " --- |")
for (r in rows) {
  path <- file.path(work, "in.pla")
  writeLines(c(r$lines, ".e"), path)
  cells <- character()
  kept <- character()
  for (k in seq_along(clis)) {
    keep <- file.path(work, sprintf("out%d", k))
    res <- run_cli(clis[k], path, "echo", time_limit = time_limit, keep = keep)
    cells <- c(cells, if (res$status == "timeout") sprintf("> %g", time_limit)
                      else sprintf("%.2f", res$secs),
               if (is.na(res$mem)) "NA" else sprintf("%.0f", res$mem))
    kept <- c(kept, if (res$status == "ok" && length(res$lines) > 0) keep else NA)
  }
  same <- if (length(clis) != 2) NULL
    else if (anyNA(kept)) "-"
    else if (unname(tools::md5sum(kept[1])) == unname(tools::md5sum(kept[2]))) "same"
    else "DIFFERENT"
  emit("| ", r$name, " | ", paste(cells, collapse = " | "),
       if (!is.null(same)) paste0(" | ", same), " |")
}
