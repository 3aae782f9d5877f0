#pragma once
// --plot: the figure of a converted file, as File > Export Chart draws it, without a window.

#include <optional>
#include <string>

#include "batch_options.h"
#include "core/series.h"
#include "pipeline/run_parameters.h"
#include "view/figure.h"

namespace xylo::batch {

// The rows a --plot-rows text names in `ds`, 0-based first and last: "FROM-TO" (1-based rows),
// "FIRST..LAST" (days of year of the date column) or "YYYY-MM-DD..YYYY-MM-DD" (calendar days,
// with a Year column). Sets `error` and returns nothing when the text or the file does not allow
// it.
std::optional<std::pair<int32_t, int32_t>> plotRows(const Series& ds, const std::string& text,
                                                    std::string& error);

// The figure --plot draws: the columns (given or default), the rows, the size; the upper chart
// shows converted values where the run produced any, the readings (with the baseline points of
// the automatic mode) otherwise. Sets `error` when the options do not fit the file.
std::optional<FigureRequest> plotRequest(const Series& ds, const BatchOptions& o, std::string& error);

// Draws the request and writes it to o.plot. Empty, or the reason of failure.
std::string writePlot(const Series& ds, const BatchOptions& o, const FigureRequest& request);

// --plot as the pipeline's figure step.
class PlotStep : public pipeline::FigureStep {
public:
  explicit PlotStep(const BatchOptions& options) : options_(options) {}
  std::string check(const Series& series) override;
  std::string write(const Series& series) override;
  std::string path() const override { return *options_.plot; }

private:
  const BatchOptions& options_;
  std::optional<FigureRequest> request_;
};

}  // namespace xylo::batch
