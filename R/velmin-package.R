#' velmin: two-level Boolean logic minimization
#'
#' velmin minimizes two-level logic: a function given as a truth table or in
#' PLA text form, with binary and multiple-valued inputs, several outputs,
#' and ON-set, don't-care set and OFF-set, becomes a small sum-of-products
#' cover, found heuristically or exactly.
#'
#' Start with [minimize()], which takes a PLA file, PLA text, a `pla`
#' object or a data frame; [expressions()] writes its solutions as sums of
#' products, `plot()` draws them on a Karnaugh map or a prime implicant
#' chart ([plot.velmin_result()]), [read_pla()] and [write_pla()] read and
#' write PLA files, and [minimize_files()] runs many files, also on a
#' cluster. [vel_main()] is the compiled entry underneath.
#'
#' @keywords internal
#' @useDynLib velmin, .registration = TRUE, .fixes = "C_"
"_PACKAGE"
