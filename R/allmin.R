# Mode "all-min": every minimum cover of a function.  What the result
# holds beyond the other modes' (whether the list is complete, how many
# covers it has), and what the list tells: the primes every cover needs,
# those only some use, how many covers have the fewest literals.

# The cubes of the minimum covers of an "all-min" result, as two `pla`
# objects: those in every cover and those in some but not all, each in the
# order of their first appearance.
allmin_cubes <- function(x) {
  keys <- lapply(x$solutions, function(p) apply(p$cubes, 1L, paste, collapse = "\r"))
  cubes <- do.call(rbind, lapply(x$solutions, `[[`, "cubes"))
  first <- !duplicated(unlist(keys))
  cubes <- cubes[first, , drop = FALSE]
  in_every <- unlist(keys)[first] %in% Reduce(intersect, keys)
  part <- function(rows) {
    p <- x$solutions[[1L]]
    p$cubes <- cubes[rows, , drop = FALSE]
    p
  }
  list(in_every_minimum_cover = part(in_every), in_some_minimum_covers = part(!in_every))
}

# The description of the list in an "all-min" result, for print().
allmin_text <- function(x) {
  if (isTRUE(x$complete)) {
    sprintf("all %d minimum cover%s (complete)", x$count, plural(x$count))
  } else {
    sprintf("%d cover%s listed, not all there are (complete = FALSE)", x$count, plural(x$count))
  }
}

# What summary() adds for an "all-min" result: the cubes in every cover and
# in some, and how many covers have the fewest literals.
allmin_summary <- function(x) {
  literals <- x$cost$total_literals
  c(allmin_cubes(x), list(fewest_literals = min(literals),
                          with_fewest = sum(literals == min(literals))))
}

# The lines print() of a summary shows for an "all-min" result.
allmin_summary_lines <- function(s) {
  group <- function(title, p) {
    c(sprintf("%s (%d):", title, length(p)),
      if (length(p)) paste0("  ", vapply(seq_len(length(p)), chart_label, "", p = p)))
  }
  k <- nrow(s$cost)
  c(group("in every minimum cover", s$allmin$in_every_minimum_cover),
    group("in some minimum covers", s$allmin$in_some_minimum_covers),
    sprintf("fewest literals: %d, in %d of the %d cover%s", s$allmin$fewest_literals,
            s$allmin$with_fewest, k, plural(k)))
}
