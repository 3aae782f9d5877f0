#!/usr/bin/env Rscript
# data.table figures for the comparison with our reader and writer, timed inside the process:
# fread with its default threads and with one, then fwrite of the three planes (readings,
# baseline, converted; the same formulas as bench_io's save) with default threads and with one,
# and fwrite followed by `sync FILE` (the file on disk, as our save leaves it) with both.
# Usage: fread_fwrite.R IN.csv OUT_DIR [THREADS] [REPEATS] [read]
#   THREADS: the "default" thread count (data.table's own choice when absent); REPEATS: each
#   figure is the median of that many runs (1 when absent); "read": fread only (a file of ten
#   million rows would write 6 GB per fwrite figure).
suppressMessages(library(data.table))
args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 2 || length(args) > 5) stop("usage: fread_fwrite.R IN.csv OUT_DIR [THREADS] [REPEATS] [read]")
input <- args[1]
out <- file.path(args[2], "fwrite_planes.csv")
if (length(args) >= 3 && nzchar(args[3])) setDTthreads(as.integer(args[3]))
repeats <- if (length(args) >= 4) as.integer(args[4]) else 1L
elapsed <- function(f) median(vapply(seq_len(repeats), function(i) system.time(f())[["elapsed"]], 0))

threads <- getDTthreads()
x <- fread(input)
t_read <- elapsed(function() fread(input))
t_read1 <- elapsed(function() fread(input, nThread = 1))
cat(sprintf("fread   %d threads: %.3f s\n", threads, t_read))
cat(sprintf("fread   1 thread:  %.3f s\n", t_read1))
if (length(args) >= 5 && args[5] == "read") quit(status = 0)

# Probe columns get a baseline and a converted value; the five environmental columns stay.
probes <- names(x)[-(1:5)]
factor <- 1.05 + 0.1 * ((seq_len(nrow(x)) - 1) %% 97) / 97
b <- copy(x)
b[, (probes) := lapply(.SD, function(v) v * factor), .SDcols = probes]
conv <- copy(x)
for (p in probes) set(conv, j = p, value = 119 * (b[[p]] / x[[p]] - 1)^1.23)

write_planes <- function(n) {
  fwrite(x, out, eol = "\r\n", nThread = n)
  fwrite(b, out, eol = "\r\n", append = TRUE, col.names = TRUE, nThread = n)
  fwrite(conv, out, eol = "\r\n", append = TRUE, col.names = TRUE, nThread = n)
}
t_write <- elapsed(function() write_planes(threads))
size <- file.info(out)$size
t_write1 <- elapsed(function() write_planes(1))
durable <- function(n) function() {
  write_planes(n)
  system2("sync", out)
}
t_sync <- elapsed(durable(threads))
t_sync1 <- elapsed(durable(1))
unlink(out)
cat(sprintf("fwrite  %d threads: %.3f s (%.0f MB)\n", threads, t_write, size / 1e6))
cat(sprintf("fwrite  1 thread:  %.3f s\n", t_write1))
cat(sprintf("fwrite+sync %d threads: %.3f s\n", threads, t_sync))
cat(sprintf("fwrite+sync 1 thread:  %.3f s\n", t_sync1))
