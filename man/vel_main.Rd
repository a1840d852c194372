\name{vel_main}
\alias{vel_main}
\title{Minimize a Two-Level Logic Function Given as a PLA File}
\description{
  One call is one complete run: the PLA file at \code{path} is read,
  checked and processed in the given mode.  The result is written to the
  file \file{veltemp.out} in the current directory; messages are printed on
  the console.
}
\usage{
vel_main(mode, path)
}
\arguments{
  \item{mode}{the mode, a single string: \code{"velmin"} (heuristic
    minimization), \code{"primes"} (all prime implicants, split into
    essential, partially and totally redundant ones), \code{"qm"} (exact
    minimization), \code{"multi-full"} and \code{"multi-min"} (exact
    minimization with further minimal solutions), \code{"echo"} (the input
    read back).}
  \item{path}{the path of the input file, a single string; \code{"~"} is
    expanded.}
}
\value{
  \code{NULL}, invisibly.
}
\details{
  Setting the environment variable \env{VEL_VERBOSE_DEBUG} (to any value)
  turns on the summary, trace and timing output; setting
  \env{VEL_EXACT_COVER} selects exact covering in the exact modes.
}
\examples{
wd <- setwd(tempdir())
vel_main("echo", system.file("extdata", "adder2.pla", package = "velmin"))
setwd(wd)
}
