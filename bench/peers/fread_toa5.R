#!/usr/bin/env Rscript
# data.table's fread of the generated TOA5 file, timed inside the process: the four header lines
# skipped, the names taken from the second line, the timestamp kept as text; with 8 threads, with
# every thread and with one.
# Usage: fread_toa5.R IN.dat
suppressMessages(library(data.table))
args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 1) stop("usage: fread_toa5.R IN.dat")
input <- args[1]
names <- as.character(fread(input, skip = 1, nrows = 1, header = FALSE))
elapsed <- function(expr) system.time(expr)[["elapsed"]]
read <- function(n) fread(input, skip = 4, header = FALSE, col.names = names, na.strings = c("NAN", ""),
                          colClasses = list(character = 1), nThread = n)
for (n in unique(c(8, getDTthreads(), 1))) {
  best <- Inf
  for (i in 1:3) best <- min(best, elapsed(x <- read(n)))
  cat(sprintf("fread   %2d threads: %.3f s (best of 3; %d rows x %d columns)\n", n, best, nrow(x), ncol(x)))
  rm(x)
}
