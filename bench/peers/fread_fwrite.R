#!/usr/bin/env Rscript
# data.table figures for the comparison with our reader and writer, timed inside the process:
# fread with its default threads and with one, then fwrite of the three planes (readings,
# baseline, converted; the same formulas as bench_io's save) with default threads and with one.
# Usage: fread_fwrite.R IN.csv OUT_DIR
suppressMessages(library(data.table))
args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 2) stop("usage: fread_fwrite.R IN.csv OUT_DIR")
input <- args[1]
out <- file.path(args[2], "fwrite_planes.csv")
elapsed <- function(expr) system.time(expr)[["elapsed"]]

threads <- getDTthreads()
t_read <- elapsed(x <- fread(input))
t_read1 <- elapsed(x1 <- fread(input, nThread = 1))
rm(x1)
cat(sprintf("fread   %d threads: %.3f s\n", threads, t_read))
cat(sprintf("fread   1 thread:  %.3f s\n", t_read1))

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
t_write <- elapsed(write_planes(threads))
size <- file.info(out)$size
t_write1 <- elapsed(write_planes(1))
unlink(out)
cat(sprintf("fwrite  %d threads: %.3f s (%.0f MB)\n", threads, t_write, size / 1e6))
cat(sprintf("fwrite  1 thread:  %.3f s\n", t_write1))
