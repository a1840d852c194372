# The benchmark functions: name -> generator, with the tables each one
# belongs to.  Sourced by bench.R and same-results.R, which source the test
# generators (tests/testthat/helper-gen.R) first.
#
# Every entry is list(name, gen, tables, quick):
#   gen     a function of no arguments returning the PLA lines;
#   tables  "velmin" (the heuristic table, and echo) and/or "exact" (the
#           exact modes);
#   quick   the tables in which the function is part of the --quick run.
# Entries are in table order: families together, each growing in size.

bench_functions <- function() {
  fns <- list()
  add <- function(name, gen, tables, quick = character()) {
    fns[[length(fns) + 1]] <<- list(name = name, gen = gen, tables = tables, quick = quick)
  }

  # Random covers: cubes with don't-care inputs.  The OFF-set the reader
  # derives grows much faster than the cover with the number of inputs.
  covers <- list(c(5, 20), c(8, 100), c(10, 200), c(12, 500), c(14, 1000), c(16, 2000),
                 c(18, 2000), c(20, 3000), c(22, 2000), c(24, 2000))
  for (cs in covers) {
    local({
      n <- cs[1]; k <- cs[2]
      add(sprintf("rand_cover_i%d_c%d", n, k),
          function() gen_random_cover(n, 4, k, p_lit = min(0.9, 6 / n + 0.3), seed = n),
          if (n <= 14) c("velmin", "exact") else "velmin",
          quick = if (n <= 10) c("velmin", "exact"))
    })
  }
  # How time grows: 2000 cubes over 12 to 24 inputs (with the rows above),
  # and 16 inputs with 500 to 4000 cubes.
  growth <- list(c(12, 2000), c(14, 2000), c(20, 2000),
                 c(16, 500), c(16, 1000), c(16, 4000))
  for (cs in growth) {
    local({
      n <- cs[1]; k <- cs[2]
      add(sprintf("grow_i%d_c%d", n, k),
          function() gen_random_cover(n, 4, k, p_lit = min(0.9, 6 / n + 0.3), seed = n),
          "velmin")
    })
  }
  # Random truth tables (one line per minterm), 3 outputs, 10% don't-cares.
  # The 9-input one is a table whose exact search branches, and ends.
  for (n in c(6, 8, 9, 10, 12)) {
    local({
      n <- n
      add(sprintf("rand_truth_i%d_o3", n),
          function() gen_random_pla(n, 3, "fd", p_on = 0.45, p_dc = 0.1, seed = n),
          c("velmin", "exact"), quick = if (n <= 8) c("velmin", "exact"))
    })
  }
  # Symmetric functions: many primes, hard covering problems.
  add("sym9_3456", function() gen_symmetric(9, 3:6), c("velmin", "exact"), quick = "velmin")
  add("sym12_4567", function() gen_symmetric(12, 4:7), c("velmin", "exact"))
  add("sym16_8", function() gen_symmetric(16, 8), "velmin")
  # Arithmetic over two k-bit operands.
  for (k in 2:6) {
    local({
      k <- k
      add(sprintf("adder%d", k), function() gen_arith(k, "adder"), c("velmin", "exact"),
          quick = if (k <= 4) c("velmin", "exact"))
    })
  }
  for (k in 2:6) {
    local({
      k <- k
      add(sprintf("mult%d", k), function() gen_arith(k, "multiplier"), c("velmin", "exact"),
          quick = if (k <= 4) c("velmin", "exact"))
    })
  }
  # Wide functions: random covers of N inputs and 8 outputs, K cubes and
  # about K / 10 don't-care cubes, whose OFF-set is mostly too large to
  # build; and two structured ones, written as covers.
  wide <- list(c(16, 2000), c(20, 2000), c(24, 2000), c(24, 5000), c(32, 2000), c(32, 8000),
               c(48, 4000), c(64, 2000))
  for (cs in wide) {
    local({
      n <- cs[1]; k <- cs[2]
      add(sprintf("wide_i%d_c%d", n, k),
          function() gen_random_cover(n, 8, k + k %/% 10, p_lit = min(0.9, 6 / n + 0.3),
                                      p_dc = 1 / 11, seed = n),
          "wide", quick = if (n <= 16) "wide")
    })
  }
  add("comparator16", function() gen_arith_cover(16, "comparator"), "wide")
  add("adder12", function() gen_arith_cover(12, "adder"), "wide")
  # Multiple-valued inputs after the binary ones.
  add("mv_i4_3x4", function() gen_random_pla(4, 2, "fd", seed = 7, mv = c(3, 4)),
      c("velmin", "exact"), quick = c("velmin", "exact"))
  add("mv_i6_3x4", function() gen_random_pla(6, 2, "fd", seed = 7, mv = c(3, 4)),
      c("velmin", "exact"))
  add("mv_i8_3x4x5", function() gen_random_pla(8, 2, "fd", seed = 7, mv = c(3, 4, 5)), "velmin")
  fns
}

# The functions selected by table, --quick and a name filter (a regular
# expression; "" selects all).
select_functions <- function(fns, table, quick, filter) {
  Filter(function(f) table %in% f$tables && (!quick || table %in% f$quick) &&
           grepl(filter, f$name), fns)
}

# Write every function once into dir as NAME.pla; returns name -> path.
write_functions <- function(fns, dir) {
  paths <- character()
  for (f in fns) {
    path <- file.path(dir, paste0(f$name, ".pla"))
    if (!file.exists(path)) writeLines(f$gen(), path)
    paths[[f$name]] <- path
  }
  paths
}
