# The R layer on the wide table's largest result: minimize(mode = "echo")
# on comparator16 (196 606 input cubes; its echo holds 393 242 cubes of the
# three sets) against the compiled entry alone on the same file.  Mode
# velmin takes minutes on it; echo hands R the largest result the table
# has at no cost beyond reading.
#
#   R_LIBS=LIB Rscript bench/r-overhead-wide.R
suppressMessages(library(velmin))
root <- normalizePath(file.path(dirname(sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))), ".."))
sys.source(file.path(root, "tests/testthat/helper-gen.R"), envir = globalenv())
sys.source(file.path(root, "bench/functions.R"), envir = globalenv())
fns <- bench_functions()
g <- Filter(function(f) f$name == "comparator16", fns)[[1]]
path <- file.path(tempdir(), "comparator16.pla")
if (!file.exists(path)) writeLines(g$gen(), path)
t0 <- proc.time()[["elapsed"]]
r <- minimize(path, mode = "echo")
t1 <- proc.time()[["elapsed"]]
wd <- tempfile(); dir.create(wd); old <- setwd(wd)
Sys.setenv(VEL_KEEP_MV = "1")
t2 <- proc.time()[["elapsed"]]; vel_main("echo", path); t3 <- proc.time()[["elapsed"]]
setwd(old)
cat(sprintf("%s: minimize(echo) %.2f s, vel_main(echo) %.2f s, R %.2f s (%.0f%%); %d cubes in the echo\n",
    .libPaths()[1], t1 - t0, t3 - t2, (t1 - t0) - (t3 - t2), 100 * ((t1 - t0) - (t3 - t2)) / (t3 - t2), length(r$solutions[[1]])))
