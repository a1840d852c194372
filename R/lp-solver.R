#' The LP solver of the build
#'
#' `velmin_lp_solver()` names the linear-programming library the package was
#' built with, which exact covering (`minimize(exact = TRUE)`, the exact
#' modes) uses for the linear relaxation of its covering tables: `"Clp"`
#' and its version when the package found COIN-OR Clp at installation
#' (Debian's `coinor-libclp-dev`, through `pkg-config`), `"none"`
#' otherwise; the search then bounds with its Lagrangian relaxation alone.
#' Either way the covers are minimum when proven; the LP proves more of
#' them within a time limit.  Installing with the environment variable
#' `VELMIN_NO_CLP=1` builds without it.
#'
#' @return A character string, such as `"Clp 1.17.6"` or `"none"`.
#' @examples
#' velmin_lp_solver()
#' @export
velmin_lp_solver <- function() {
  .Call(C_vel_lp_solver, list())
}
