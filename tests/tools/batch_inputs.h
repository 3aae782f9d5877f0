#pragma once
// Small input files that several of the batch converter's tests run on.

#include <string>

namespace xylo::testing {

// A saved file of one day of hourly rows with two probes (columns 3 and 4) reading 0.9 against a
// baseline of 1, converted 1 and 2 g m-2 s-1.
inline std::string twoConvertedProbesOfADay() {
  std::string planes[3];
  for (int h = 0; h < 24; ++h) {
    const std::string time = "100," + std::to_string(h * 100);
    planes[0] += time + ",.9,.9,\n";
    planes[1] += time + ",1,1,\n";
    planes[2] += time + ",1,2,\n";
  }
  return "Xylotrace output: x,unconverted-baseline-converted,4 columns,24 rows each,without "
         "labels,blank='.'\n" +
         planes[0] + "\n" + planes[1] + "\n" + planes[2];
}

// A saved file of DOY, Time and one converted probe over two days of hourly rows: 1 at every step
// of the first day, the second day a single step of 2 at 12:00 (against a baseline of 1, readings
// 0.9).
inline std::string twoDaysOfOneConvertedProbe() {
  std::string planes[3];
  for (int h = 0; h <= 24; ++h) {
    const std::string time = h < 24 ? "100," + std::to_string(h * 100) : "101,1200";
    planes[0] += time + ",.9,\n";
    planes[1] += time + ",1,\n";
    planes[2] += time + (h < 24 ? ",1,\n" : ",2,\n");
  }
  return "Xylotrace output: x,unconverted-baseline-converted,3 columns,25 rows each,without "
         "labels,blank='.'\n" +
         planes[0] + "\n" + planes[1] + "\n" + planes[2];
}

// Three nights of half-hourly readings of one probe, dipping by day.
inline std::string threeNights() {
  std::string text = "DOY,Time,Probe\n";
  for (int day = 0; day < 3; ++day)
    for (int step = 0; step < 48; ++step) {
      const int minutes = step * 30;
      const double dip = minutes > 420 && minutes < 1140 ? 0.05 + 0.01 * day : 0.0;
      const double night = 0.80 + 0.003 * day + (minutes == 180 ? 0.002 : 0.0);
      text += std::to_string(100 + day) + ',' + std::to_string((minutes / 60) * 100 + minutes % 60) + ',' +
              std::to_string(night - dip) + '\n';
    }
  return text;
}

}  // namespace xylo::testing
