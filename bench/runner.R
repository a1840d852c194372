# Running the command-line program on one function, and reading what it
# wrote; the options and the Markdown output every script shares.  Sourced
# by the scripts of bench/ after the test helpers.

# The value of option `name' among the script's arguments (the global
# `args'), or the default; whether a switch is among them.
opt <- function(name, default = NULL) {
  k <- match(name, args)
  if (is.na(k)) default else args[k + 1]
}
flag <- function(name) name %in% args

# A line of output on the console and, when the script has one (the global
# `out_file'), in its file; rows and headers of Markdown tables.
emit <- function(...) {
  txt <- paste0(...)
  cat(txt, "\n", sep = "")
  if (!is.null(out_file)) cat(txt, "\n", sep = "", file = out_file, append = TRUE)
}
md_row <- function(cells) emit("| ", paste(cells, collapse = " | "), " |")
md_header <- function(cols) {
  md_row(cols)
  md_row(rep("---", length(cols)))
}

have_time <- file.exists("/usr/bin/time")
have_timeout <- nzchar(Sys.which("timeout"))
have_stdbuf <- nzchar(Sys.which("stdbuf"))

# One run of `cli mode path` in a fresh directory.  Returns
#   status   "ok", "timeout" or "error" (a non-zero exit or the entry's
#            error message);
#   secs     elapsed seconds, mem peak resident memory in MB (NA without
#            /usr/bin/time);
#   lines    the lines of veltemp.out (none when it was not written);
#   console  the console text.
# With trace, VEL_VERBOSE_DEBUG is set; console lines are line-buffered so
# that the trace of a run stopped by the timeout is kept up to that point.
# With keep, veltemp.out is copied there as it is (or a one-line marker
# written: "TIMEOUT", "NO OUTPUT").  extra_env: more "NAME=value" settings.
run_cli <- function(cli, path, mode, exact_cover = FALSE, trace = FALSE, time_limit = 60,
                    keep = NULL, extra_env = character()) {
  wd <- tempfile("run")
  dir.create(wd)
  on.exit(unlink(wd, recursive = TRUE))
  tf <- file.path(wd, "time.txt")
  env <- c(if (exact_cover) "VEL_EXACT_COVER=1", if (trace) "VEL_VERBOSE_DEBUG=1", extra_env)
  cmd <- c(if (have_time) c("/usr/bin/time", "-f", "%e %M", "-o", tf),
           if (have_timeout) c("timeout", time_limit),
           if (have_stdbuf) c("stdbuf", "-oL"),
           cli, mode, normalizePath(path))
  t0 <- proc.time()[["elapsed"]]
  old <- setwd(wd)
  out <- suppressWarnings(system2(cmd[1], shQuote(cmd[-1]), stdout = TRUE, stderr = TRUE,
                                  env = env, timeout = if (have_timeout) 0 else time_limit))
  setwd(old)
  code <- attr(out, "status")
  if (is.null(code)) code <- 0L
  secs <- proc.time()[["elapsed"]] - t0
  mem <- NA
  if (have_time && file.exists(tf)) {
    tl <- strsplit(tail(readLines(tf), 1), " ")[[1]]
    secs <- as.numeric(tl[1])
    mem <- as.numeric(tl[2]) / 1024
  }
  status <- if (code == 124L || (!have_timeout && secs >= time_limit)) "timeout"
    else if (code != 0L || any(grepl("finished with errors|did not verify", out))) "error"
    else "ok"
  res <- file.path(wd, "veltemp.out")
  written <- status != "timeout" && file.exists(res)
  lines <- if (written) readLines(res) else character()
  if (!is.null(keep)) {
    if (written) file.copy(res, keep, overwrite = TRUE)
    else writeLines(if (status == "timeout") "TIMEOUT" else "NO OUTPUT", keep)
  }
  list(status = status, secs = secs, mem = mem, lines = lines, console = out)
}

# Literals of a parsed PLA: per cube, one for every input variable that is
# not full and one for every output present (the "tot" of the program's
# cost for binary functions).
literals <- function(p) {
  if (!length(p$cubes)) return(0)
  sum(vapply(p$cubes, function(cb) {
    sum(vapply(seq_along(p$sizes), function(v) length(cb$inp[[v]]) < p$sizes[v], TRUE)) + sum(cb$f)
  }, 0))
}

# A cube as text: the values of every input variable, then the outputs.
cube_key <- function(cb) {
  paste(paste(vapply(cb$inp, paste, "", collapse = ","), collapse = " "),
        paste(as.integer(cb$f), collapse = ""))
}

# The check column of one run: the written solutions (parsed) against the
# input (inp: path, pla, truth or NULL when too large).
check_run <- function(r, sols, inp, mode) {
  if (r$status == "timeout") return("timeout")
  if (r$status == "error") return("error")
  if (!length(sols)) return("no output")
  tt <- inp$truth
  if (mode == "primes") {
    if (is.null(tt) || any(inp$pla$sizes != 2)) return("-")
    primes <- unlist(lapply(sols, function(p) p$cubes), recursive = FALSE)
    if (length(primes) <= 2000) {
      prime <- vapply(primes, function(cb) cube_is_prime(cb, inp$pla, tt), TRUE)
      if (!all(prime)) return("NOT PRIME")
    }
    if (length(inp$pla$sizes) <= 8) {
      brute <- all_primes_binary(tt, length(inp$pla$sizes))
      n_out <- inp$pla$nout
      keys_b <- vapply(brute, function(pr) {
        paste(paste(ifelse(pr$code == 2, "1,2", pr$code + 1), collapse = " "),
              paste(as.integer(seq_len(n_out) %in% pr$outs), collapse = ""))
      }, "")
      keys_v <- vapply(primes, cube_key, "")
      if (!setequal(keys_b, keys_v) || anyDuplicated(keys_v)) return("MISMATCH")
    }
    return("ok")
  }
  if (is.null(tt)) return("-")
  if (mode == "echo") {
    t2 <- pla_truth(sols[[1]])
    ok <- all(t2$on == tt$on) && all(t2$dc == tt$dc) && all(t2$off == tt$off)
    return(if (ok) "ok" else "WRONG")
  }
  ok <- vapply(sols, function(p) cover_equivalent(cover_truth(p), tt), TRUE)
  if (!all(ok)) return(sprintf("WRONG (solution %d)", which(!ok)[1] - 1))
  if (length(sols) > 1) {
    keys <- vapply(sols, function(p) paste(sort(vapply(p$cubes, cube_key, "")), collapse = ";"), "")
    if (anyDuplicated(keys)) return("DUPLICATE SOLUTIONS")
  }
  "ok"
}

# Statistics of an exact run from its trace: primes, essential primes and
# table columns (the partially redundant primes) from the driver's trace
# lines, and, when the program prints them, the table's rows and elements
# ("# TABLE" line) and the search nodes of the first solve ("# NODES").
parse_trace <- function(console) {
  first_int <- function(pattern, group = 1) {
    m <- regmatches(console, regexec(pattern, console))
    m <- Filter(length, m)
    if (length(m)) as.numeric(m[[1]][group + 1]) else NULL
  }
  cost <- function(name) first_int(sprintf("^# %s\\s*\t.*cost is c=([0-9]+)", name))
  table_re <- "^# TABLE\\s*\t([0-9]+) rows, ([0-9]+) columns, ([0-9]+) elements"
  list(primes = cost("PRIMES"), essential = cost("ESSENTIALS"), columns = cost("PI-TABLE"),
       rows = first_int(table_re, 1), table_columns = first_int(table_re, 2),
       elements = first_int(table_re, 3),
       nodes = first_int("^# NODES\\s*\t([0-9]+) nodes"))
}

# Fill the statistics st of a function from the trace t of one more run;
# the node count only from a run with exact covering.
merge_trace_stats <- function(st, t, exact_cover) {
  for (k in c("primes", "essential", "columns", "rows", "table_columns", "elements"))
    if (is.null(st[[k]]) && !is.null(t[[k]])) st[[k]] <- t[[k]]
  if (exact_cover && is.null(st$nodes) && !is.null(t$nodes)) st$nodes <- t$nodes
  st
}

# The file name under which a run's veltemp.out is kept.
result_name <- function(name, mode, exact_cover) {
  paste0(name, ".", mode, if (exact_cover) ".exact" else "", ".out")
}
