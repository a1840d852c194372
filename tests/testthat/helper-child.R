# Runs in a child R process, for what must not happen in the session running
# the tests (an interrupt, a memory limit, a read that may never return).

# What a test run in a child R process needs: Rscript, the library velmin
# is installed in (the test is skipped without them) and a fresh directory,
# which the caller removes.
child_setup <- function(prefix) {
  rscript <- file.path(R.home("bin"), "Rscript")
  skip_if_not(file.exists(rscript), "Rscript not found")
  lib <- dirname(find.package("velmin"))
  skip_if_not(file.exists(file.path(lib, "velmin", "Meta", "package.rds")),
              "velmin is not installed, so a child process cannot load it")
  dir <- tempfile(prefix)
  dir.create(dir)
  list(rscript = rscript, lib = lib, dir = dir)
}

# Run an R script in a child process under an address-space limit of
# `limit_kb` (none when NULL) and a timeout, a guard only; its standard
# output and error lines.
run_child <- function(child, lines, limit_kb = NULL, timeout = 120) {
  script <- file.path(child$dir, "child.R")
  writeLines(c(sprintf("library(velmin, lib.loc = %s)", deparse(child$lib)), lines), script)
  limit <- if (is.null(limit_kb)) "" else sprintf("ulimit -v %d && ", as.integer(limit_kb))
  suppressWarnings(system(sprintf("%stimeout %d %s --vanilla %s 2>&1", limit, as.integer(timeout),
                                  shQuote(child$rscript), shQuote(script)), intern = TRUE))
}
