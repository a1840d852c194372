# Benchmark harness: runs the functions of bench/functions.R through the
# command-line program and prints Markdown tables (see bench/README.md).
#
#   Rscript bench/bench.R [--cli PATH] [--tables velmin,exact,wide]
#                         [--modes velmin,echo,primes,qm,multi-min,multi-full]
#                         [--quick] [--timeout SECS] [--velmin-timeout SECS]
#                         [--filter REGEX] [--out FILE] [--save DIR]
#                         [--repeat N]
#
# The generators and the PLA reader are the ones the tests use
# (tests/testthat/helper-gen.R, helper-pla.R), so every result is also
# checked independently of the program: "ok" means the written result is
# equivalent to the input modulo its don't-cares (checked only where the
# truth table has at most 2^16 minterms).

args <- commandArgs(trailingOnly = TRUE)

script <- sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))
bench_dir <- normalizePath(dirname(script))
root <- normalizePath(file.path(bench_dir, ".."))
source(file.path(root, "tests/testthat/helper-pla.R"))
source(file.path(root, "tests/testthat/helper-gen.R"))
source(file.path(root, "tests/testthat/helper-wide.R"))
source(file.path(bench_dir, "functions.R"))
source(file.path(bench_dir, "runner.R"))

cli <- normalizePath(opt("--cli", file.path(root, "build/velmin")), mustWork = FALSE)
if (!file.exists(cli)) stop("command-line program not found: ", cli, " (bench/run builds it)")
quick <- flag("--quick")
# Per run: the exact modes stop after --timeout, the heuristic ones (which
# must finish for the table to mean anything) after --velmin-timeout.
time_limit <- as.numeric(opt("--timeout", if (quick) "10" else "60"))
velmin_limit <- as.numeric(opt("--velmin-timeout", if (quick) "10" else "600"))
filter <- opt("--filter", "")
tables <- strsplit(opt("--tables", "velmin,exact,wide"), ",")[[1]]
all_modes <- c("velmin", "echo", "primes", "qm", "multi-min", "multi-full")
modes <- strsplit(opt("--modes", paste(setdiff(all_modes, "echo"), collapse = ",")), ",")[[1]]
if (length(bad <- setdiff(modes, all_modes))) stop("unknown mode: ", paste(bad, collapse = ", "))
# Runs shorter than 30 s are made N times and the shortest time is kept,
# which takes out most of the noise of a shared machine.
repeats <- as.integer(opt("--repeat", "1"))
out_file <- opt("--out")
save_dir <- opt("--save")
if (!is.null(save_dir)) dir.create(save_dir, showWarnings = FALSE, recursive = TRUE)

exact_modes <- intersect(c("qm", "multi-min", "multi-full"), modes)
heuristic_modes <- intersect(c("velmin", "echo"), modes)

# ---- output ----------------------------------------------------------------

fmt_secs <- function(r) {
  if (r$status == "timeout") sprintf(">%g", r$limit) else sprintf("%.2f", r$secs)
}
fmt_mb <- function(r) if (is.na(r$mem)) "NA" else sprintf("%.1f", r$mem)
fmt_num <- function(x) if (is.null(x) || is.na(x)) "?" else format(x)

if (!is.null(out_file)) cat("", file = out_file)
cpu <- tryCatch(sub(".*:\\s*", "", grep("^model name", readLines("/proc/cpuinfo"), value = TRUE)[1]),
                error = function(e) NA)
emit("# velmin benchmark")
emit("")
emit(sprintf("%s; %s processors, %s; program %s; timeout per run %g s in the heuristic modes, %g s in the exact modes%s%s.",
             format(Sys.time(), "%Y-%m-%d %H:%M"), parallel::detectCores(), cpu, cli,
             velmin_limit, time_limit,
             if (repeats > 1) sprintf("; shortest of %d runs under 30 s", repeats) else "",
             if (quick) "; quick run" else ""))

# ---- the functions -----------------------------------------------------------

fns <- bench_functions()
work <- tempfile("bench")
dir.create(work)
on.exit(unlink(work, recursive = TRUE), add = TRUE)

inputs <- list()
input_of <- function(f) {
  if (is.null(inputs[[f$name]])) {
    path <- write_functions(list(f), work)[[f$name]]
    p <- pla_parse(readLines(path))
    small <- prod(p$sizes) <= 2^16
    inputs[[f$name]] <<- list(path = path, pla = p, truth = if (small) pla_truth(p) else NULL)
  }
  inputs[[f$name]]
}
inputs_text <- function(p) {
  nbin <- sum(p$sizes == 2)
  mv <- p$sizes[p$sizes != 2]
  if (length(mv)) sprintf("%d+mv(%s)", nbin, paste(mv, collapse = ",")) else format(nbin)
}

run_saved <- function(f, mode, exact_cover = FALSE, trace = FALSE) {
  keep <- if (is.null(save_dir)) NULL else file.path(save_dir, result_name(f$name, mode, exact_cover))
  limit <- if (mode %in% c("velmin", "echo")) velmin_limit else time_limit
  r <- run_cli(cli, input_of(f)$path, mode, exact_cover, trace, limit, keep)
  for (k in seq_len(repeats - 1)) {
    if (r$status != "ok" || r$secs >= 30) break
    again <- run_cli(cli, input_of(f)$path, mode, exact_cover, trace, limit)
    if (again$status == "ok") r$secs <- min(r$secs, again$secs)
  }
  r$limit <- limit
  r
}

# The written solutions of a run, each checked against the input.
solutions_of <- function(f, r, mode) {
  sols <- lapply(pla_split_solutions(r$lines), pla_parse)
  check <- check_run(r, sols, input_of(f), mode)
  list(sols = sols, check = check)
}

# ---- the heuristic table ---------------------------------------------------------

velmin_cubes <- list()
if ("velmin" %in% tables && length(heuristic_modes)) {
  for (mode in heuristic_modes) {
    emit("")
    emit(sprintf("## Mode \"%s\"", mode))
    emit("")
    md_header(c("function", "inputs", "outputs", "input cubes", "result cubes", "literals",
                "seconds", "peak MB", "check"))
    for (f in select_functions(fns, "velmin", quick, filter)) {
      inp <- input_of(f)
      r <- run_saved(f, mode)
      s <- solutions_of(f, r, mode)
      first <- if (length(s$sols)) s$sols[[1]] else NULL
      ncubes <- if (is.null(first)) NA else length(first$cubes)
      if (mode == "velmin") velmin_cubes[[f$name]] <- ncubes
      md_row(c(f$name, inputs_text(inp$pla), inp$pla$nout, length(inp$pla$cubes), fmt_num(ncubes),
               if (is.null(first)) "?" else format(literals(first)), fmt_secs(r), fmt_mb(r),
               s$check))
    }
  }
}

# ---- the wide table ----------------------------------------------------------

# Mode "velmin" on the wide functions, whose OFF-set is mostly past the
# reader's bound.  Up to 24 inputs each function runs twice more, with the
# bound at 1 (VEL_TEST_DERIVED_BOUND), so without the OFF-set, and with
# the bound lifted, so with the whole OFF-set: the two paths side by side.
# Checked on random minterms against the input (helper-wide.R).
if ("wide" %in% tables && "velmin" %in% modes) {
  emit("")
  emit("## Wide functions, mode \"velmin\"")
  emit("")
  md_header(c("function", "inputs", "outputs", "input cubes", "OFF-set", "result cubes",
              "literals", "seconds", "peak MB", "check", "without OFF-set: cubes", "seconds",
              "with OFF-set: cubes", "seconds", "peak MB"))
  side_run <- function(inp, bound) {
    o <- run_cli(cli, inp$path, "velmin", time_limit = velmin_limit,
                 extra_env = paste0("VEL_TEST_DERIVED_BOUND=", bound))
    o$limit <- velmin_limit
    list(cubes = if (o$status == "ok") format(length(pla_parse(o$lines)$cubes)) else o$status,
         secs = fmt_secs(o), mb = fmt_mb(o))
  }
  for (f in select_functions(fns, "wide", quick, filter)) {
    inp <- input_of(f)
    r <- run_saved(f, "velmin")
    echo <- run_cli(cli, inp$path, "echo", time_limit = 60)
    off <- if (any(grepl("OFF-set is too large", echo$console))) "left out" else
      if (echo$status == "timeout") "?" else "built"
    s <- if (r$status == "ok") pla_parse(r$lines) else NULL
    check <- if (is.null(s)) r$status else {
      fails <- wide_sample(readLines(inp$path), r$lines, samples = 500)
      if (length(fails)) "WRONG" else "ok (sampled)"
    }
    sides <- rep("-", 5)
    if (length(inp$pla$sizes) <= 24) {
      without <- side_run(inp, "1")
      with <- side_run(inp, "2000000000")
      sides <- c(without$cubes, without$secs, with$cubes, with$secs, with$mb)
    }
    md_row(c(f$name, inputs_text(inp$pla), inp$pla$nout, length(inp$pla$cubes), off,
             if (is.null(s)) "?" else format(length(s$cubes)),
             if (is.null(s)) "?" else format(literals(s)), fmt_secs(r), fmt_mb(r), check, sides))
  }
}

# ---- the exact tables --------------------------------------------------------

if ("exact" %in% tables && (length(exact_modes) || "primes" %in% modes)) {
  exact_fns <- select_functions(fns, "exact", quick, filter)
  stats <- list()
  runs <- list()
  for (f in exact_fns) {
    st <- list()
    if ("primes" %in% modes) {
      r <- run_saved(f, "primes")
      s <- solutions_of(f, r, "primes")
      st$primes_run <- r
      st$primes_check <- s$check
      if (r$status == "ok" && length(s$sols) == 3) {
        st$split <- vapply(s$sols, function(p) length(p$cubes), 0)
      }
    }
    for (mode in exact_modes) {
      for (exact_cover in c(FALSE, TRUE)) {
        key <- paste(mode, exact_cover)
        # Every exact mode starts with the solve qm makes: when that ran
        # out of time, the longer enumerations would too.
        qm_key <- paste("qm", exact_cover)
        if (mode != "qm" && !is.null(runs[[f$name]][[qm_key]]) &&
            runs[[f$name]][[qm_key]]$r$status == "timeout") {
          runs[[f$name]][[key]] <- list(r = list(status = "skipped"))
          next
        }
        r <- run_saved(f, mode, exact_cover, trace = TRUE)
        s <- solutions_of(f, r, mode)
        runs[[f$name]][[key]] <- list(r = r, s = s)
        st <- merge_trace_stats(st, parse_trace(r$console), exact_cover)
      }
    }
    stats[[f$name]] <- st
  }

  emit("")
  emit("## Primes and the covering table")
  emit("")
  emit("Counts from the exact driver's trace: primes = essential (relatively essential) +")
  emit("partially redundant + totally redundant; the table's columns are the partially redundant")
  emit("primes; rows, elements and search nodes (of the first exact solve) appear when the program")
  emit("traces them, else \"?\".  Seconds, memory and check are those of mode \"primes\" (its")
  emit("output is unravelled for multiple-valued functions, so only binary ones are checked).")
  emit("")
  md_header(c("function", "inputs", "outputs", "input cubes", "primes", "essential",
              "part. red.", "tot. red.", "table rows x cols", "elements", "nodes (exact)",
              "primes seconds", "primes peak MB", "check"))
  for (f in exact_fns) {
    inp <- input_of(f)
    st <- stats[[f$name]]
    # The driver's own counts first; the split written by "primes" when no
    # exact mode ran (it is unravelled for multiple-valued functions).
    nprimes <- if (!is.null(st$primes)) st$primes else sum(st$split)
    ness <- if (!is.null(st$essential)) st$essential else st$split[1]
    npart <- if (!is.null(st$columns)) st$columns else st$split[2]
    ntot <- if (!is.null(st$primes) && !is.null(st$essential) && !is.null(st$columns))
      st$primes - st$essential - st$columns else st$split[3]
    pr <- st$primes_run
    md_row(c(f$name, inputs_text(inp$pla), inp$pla$nout, length(inp$pla$cubes), fmt_num(nprimes),
             fmt_num(ness), fmt_num(npart), fmt_num(ntot),
             sprintf("%s x %s", fmt_num(st$rows),
                     fmt_num(if (!is.null(st$table_columns)) st$table_columns else npart)),
             fmt_num(st$elements), fmt_num(st$nodes),
             if (is.null(pr)) "-" else fmt_secs(pr), if (is.null(pr)) "-" else fmt_mb(pr),
             if (is.null(st$primes_check)) "-" else st$primes_check))
  }

  if (length(exact_modes)) {
    emit("")
    emit("## Exact modes: heuristic covering (default) and exact covering (VEL_EXACT_COVER)")
    emit("")
    emit("cubes: cubes of the first solution; gap: heuristic minus exact cubes; velmin: cubes of")
    emit("the heuristic loop on the same function (from the table above).")
    emit("")
    md_header(c("function", "mode", "solutions", "cubes", "seconds", "peak MB",
                "solutions (exact)", "cubes (exact)", "seconds (exact)", "peak MB (exact)",
                "gap", "velmin", "check"))
    for (f in exact_fns) {
      for (mode in exact_modes) {
        h <- runs[[f$name]][[paste(mode, FALSE)]]
        x <- runs[[f$name]][[paste(mode, TRUE)]]
        cells <- function(run) {
          if (run$r$status == "skipped") return(c("-", "-", "skipped", "-"))
          sols <- run$s$sols
          c(if (run$r$status == "ok") format(length(sols)) else "-",
            if (length(sols)) format(length(sols[[1]]$cubes)) else "-",
            fmt_secs(run$r), fmt_mb(run$r))
        }
        first_cubes <- function(run) {
          if (run$r$status != "ok" || !length(run$s$sols)) NA else length(run$s$sols[[1]]$cubes)
        }
        gap <- first_cubes(h) - first_cubes(x)
        checks <- c(if (h$r$status == "skipped") "skipped" else h$s$check,
                    if (x$r$status == "skipped") "skipped" else x$s$check)
        md_row(c(f$name, mode, cells(h), cells(x), fmt_num(gap),
                 fmt_num(velmin_cubes[[f$name]]), paste(checks, collapse = " / ")))
      }
    }
  }
}
