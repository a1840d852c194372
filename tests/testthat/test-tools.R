# The scripts of tools/ that install things: each step is one line, what
# it prints is shown only when it fails, and then with its cause.  They are
# found in the source tree the tests run from (tools/test); the package's
# own check, which has no tools/, skips them.

tools_dir <- function() {
  root <- normalizePath(file.path(getwd(), "..", ".."), mustWork = FALSE)
  dir <- file.path(root, "tools")
  if (file.exists(file.path(dir, "install")) && file.exists(file.path(root, "DESCRIPTION"))) dir else NULL
}

# Run a script of tools/ with `env`; its lines and exit status.
run_tool <- function(name, args = character(), env = character()) {
  out <- suppressWarnings(system2("sh", c(shQuote(file.path(tools_dir(), name)), args),
                                  stdout = TRUE, stderr = TRUE, env = env))
  list(lines = out, status = if (is.null(attr(out, "status"))) 0L else attr(out, "status"))
}

test_that("tools/install shows one line per step, and a step's output only when it fails", {
  skip_if(is.null(tools_dir()), "no tools/ beside the tests")
  skip_on_os("windows")
  # stand-ins for R and Rscript: R prints as much as a compiler does and
  # builds an empty tarball; Rscript finds every R package present
  bin <- tempfile("bin")
  dir.create(bin)
  on.exit(unlink(bin, recursive = TRUE))
  writeLines(c("#!/bin/sh",
               "i=0; while [ $i -lt 65 ]; do echo \"g++ -c noise$i.cpp\"; i=$((i+1)); done",
               "case \"$2\" in",
               "  build) : >velmin_0.1.0.tar.gz ;;",
               "  INSTALL) if [ -n \"$FAKE_INSTALL_FAILS\" ]; then echo 'error: the compiler failed'; exit 1; fi ;;",
               "esac"), file.path(bin, "R"))
  writeLines(c("#!/bin/sh", "exit 0"), file.path(bin, "Rscript"))
  Sys.chmod(file.path(bin, c("R", "Rscript")), "755")
  path <- paste0("PATH=", bin, ":", Sys.getenv("PATH"))
  ok <- run_tool("install", env = path)
  expect_identical(ok$status, 0L)
  expect_identical(ok$lines, c("install: the R packages for the vignette and for batches",
                               "install: building the package and its vignette",
                               "install: compiling and installing velmin",
                               "install: done"))
  failed <- run_tool("install", env = c(path, "FAKE_INSTALL_FAILS=1"))
  expect_false(failed$status == 0L)
  expect_true("error: the compiler failed" %in% failed$lines)
  expect_true("g++ -c noise64.cpp" %in% failed$lines)
  expect_false("install: done" %in% failed$lines)
})

test_that("tools/install-r-packages shows why an installation failed", {
  skip_if(is.null(tools_dir()), "no tools/ beside the tests")
  skip_on_os("windows")
  # a repository of one package whose code does not parse
  dir <- tempfile("repo")
  contrib <- file.path(dir, "repo", "src", "contrib")
  src <- file.path(dir, "src", "velminbroken")
  lib <- file.path(dir, "lib")
  dir.create(contrib, recursive = TRUE)
  dir.create(file.path(src, "R"), recursive = TRUE)
  dir.create(lib)
  on.exit(unlink(dir, recursive = TRUE))
  writeLines(c("Package: velminbroken", "Version: 0.1", "Title: Does Not Parse",
               "Description: A package whose code does not parse.", "License: MIT",
               "Authors@R: person(\"a\", \"b\", role = c(\"aut\", \"cre\"), email = \"a@b.org\")"),
             file.path(src, "DESCRIPTION"))
  writeLines("export(broken)", file.path(src, "NAMESPACE"))
  writeLines("broken <- function( {", file.path(src, "R", "broken.R"))
  old <- setwd(dirname(src))
  utils::tar(file.path(contrib, "velminbroken_0.1.tar.gz"), "velminbroken", compression = "gzip")
  setwd(old)
  tools::write_PACKAGES(contrib, type = "source")
  profile <- file.path(dir, "Rprofile")
  writeLines(sprintf("options(repos = c(CRAN = \"file://%s\"))", file.path(dir, "repo")), profile)
  run <- run_tool("install-r-packages", "velminbroken",
                  env = c(paste0("R_PROFILE_USER=", profile), paste0("R_LIBS=", lib)))
  expect_false(run$status == 0L)
  expect_identical(run$lines[1], "install-r-packages: installing velminbroken")
  # the parser's complaint about the package's code
  expect_true(any(grepl("unexpected", run$lines)))
  expect_false(dir.exists(file.path(lib, "velminbroken")))
})
