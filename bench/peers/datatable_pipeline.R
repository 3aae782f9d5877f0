#!/usr/bin/env Rscript
# data.table beside `xylotrace-batch --params 1-5 --method pd --daily OURS.csv --no-output IN.csv`
# on a generated file: fread, the predawn zero flow (per day the maximum reading of 00:00-08:00,
# every row at it a point, the baseline linear in rows between points and held beyond the ends,
# 119 K^1.23 with K = B / min(X, B) - 1), then the daily totals (kg m-2 d-1 over days holding at
# least 90 % of their steps). Prints the time of each part and, given our daily results, the
# largest relative difference of the totals and the days whose total is missing on one side only.
# Usage: datatable_pipeline.R IN.csv [OURS_DAILY.csv] [THREADS]
suppressMessages(library(data.table))
args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 1 || length(args) > 3) stop("usage: datatable_pipeline.R IN.csv [OURS_DAILY.csv] [THREADS]")
if (length(args) >= 3 && nzchar(args[3])) setDTthreads(as.integer(args[3]))
started <- proc.time()[["elapsed"]]
x <- fread(args[1])
read_s <- proc.time()[["elapsed"]] - started

doy <- x[[1]]
hhmm <- x[[2]]
# Day numbers: the day of year counts on by 365 at each fall; 2400 is 0:00 of the next day.
day <- doy + 365 * c(0, cumsum(diff(doy) < 0)) + (hhmm >= 2400)
clock <- ifelse(hhmm >= 2400, 0, (hhmm %/% 100) * 60 + hhmm %% 100)
steps <- diff(clock)
interval <- as.numeric(names(which.max(table(steps[steps > 0]))))
window <- clock >= 0 & clock <= 480
rows <- seq_len(nrow(x))
days <- unique(day)
probes <- names(x)[-(1:5)]
totals <- matrix(NA_real_, length(days), length(probes), dimnames = list(NULL, probes))
pd_s <- 0
daily_s <- 0
for (p in probes) {
  t0 <- proc.time()[["elapsed"]]
  v <- x[[p]]
  present <- !is.na(v)
  cand <- which(window & present)
  nights <- data.table(d = day[cand], v = v[cand])
  nights[, top := max(v), by = d]
  points <- cand[nights$v == nights$top]
  b <- approx(points, v[points], xout = rows, rule = 2, ties = "ordered")$y
  out <- 119 * (b / pmin(v, b) - 1)^1.23
  out[!(present & v > 0 & b > 0)] <- NA
  t1 <- proc.time()[["elapsed"]]
  perDay <- data.table(d = day, o = out)[, .(s = sum(o, na.rm = TRUE), n = sum(!is.na(o))), keyby = d]
  full <- 1440 / interval
  total <- perDay$s * interval * 60 / 1000
  total[perDay$n / full + 1e-9 < 0.9] <- NA
  totals[match(perDay$d, days), p] <- total
  daily_s <- daily_s + proc.time()[["elapsed"]] - t1
  pd_s <- pd_s + t1 - t0
}
cat(sprintf("data.table %s, %d threads: fread %.3f s, pd %.3f s, daily %.3f s, all %.3f s\n",
            as.character(packageVersion("data.table")), getDTthreads(), read_s, pd_s, daily_s,
            proc.time()[["elapsed"]] - started))

if (length(args) >= 2 && nzchar(args[2])) {
  # Our daily results: a names line, a units line, then one row per day.
  names <- strsplit(readLines(args[2], n = 1), ",", fixed = TRUE)[[1]]
  ours <- fread(args[2], skip = 2, header = FALSE, col.names = names)
  if (nrow(ours) != length(days)) stop(sprintf("days: ours %d, data.table %d", nrow(ours), length(days)))
  worst <- 0
  oneSided <- 0
  for (p in probes) {
    a <- ours[[paste(p, "total")]]
    b <- totals[, p]
    oneSided <- oneSided + sum(is.na(a) != is.na(b))
    both <- !is.na(a) & !is.na(b)
    worst <- max(worst, abs(a[both] - b[both]) / pmax(abs(b[both]), 1e-300))
  }
  cat(sprintf("totals: %d days x %d probes, largest relative difference %.2g, missing on one side only: %d\n",
              length(days), length(probes), worst, oneSided))
  if (worst > 1e-9 || oneSided > 0) {
    cat("the daily totals differ beyond 1e-9\n")
    quit(status = 1)
  }
}
