#include "usage.h"

namespace xylo::batch {

std::string usageText() {
  return R"(Usage: xylotrace-batch [options] INPUT OUTPUT
       xylotrace-batch [options] --out-dir DIR INPUT...

Converts Granier sensor readings to sapflow data without a window: opens INPUT as File > Open
does, sets the column roles as the column labels dialog would, optionally runs the zero-flow
detection ("VPD pre-process") and Recalculate All, and saves as File > Save does.
No settings are read or written: every default below is the built-in one, so the command line
alone reproduces a run.

Files
  --in-type asc|txt|csv   delimiter of INPUT: space, tab or comma
                          (default: from INPUT's extension: .asc space, .txt tab, else comma)
  --out-type asc|txt|csv  delimiter of OUTPUT; OUTPUT's extension is forced to match
                          (.asc, .txt, .csv) as Save does (default: from OUTPUT's extension)
  --out-dir DIR           write each INPUT's result into DIR under the input's name with the
                          output extension (default type there: the input's own type); goes on
                          after a rejected file
  A result never replaces an input or another result of the same run: such a line is refused.

Column roles (the column labels dialog)
  --params LIST           parameter columns ("Do not convert"), 1-based, e.g. 1-5,8 (default:
                          none). They are written unchanged into every plane and never
                          converted; the detection takes every other column as a sensor
  --save-labels           "Save labels in output file" (default off)
  --auto                  "VPD pre-process": run the zero-flow detection and its built-in
                          conversion (default off; without it the labels dialog's OK is not
                          run and only --params and --save-labels apply)
  --vpd N                 1-based VPD column (default 11)          these five need --auto
  --par N                 1-based PAR column (default 3)
  --vpd-limit F           VPD limit (default 0.05)
  --par-limit F           PAR limit (default 0.01)
  --lull-time N           minimum time intervals (default 3)

Conversion (the options dialog and the Tools menu)
  --equation TEXT         equation in B and X, normalised as the options dialog does
                          (default "119*((B/X)-1)^1.23")
  --recalculate           Recalculate All with the equation after opening (and after --auto)
  --low                   "Baseline is high" unchecked (default checked)
  --blank N               number for missing values; re-marks missing baseline and converted
                          values after opening as the options dialog does (default 99999)
  --zero                  "initiallize with zeros": unfilled converted values start as 0
  --stop-on-error         answer Cancel to the first equation message (the run stops
                          converting, the file is still saved) instead of OK

Saving (the save-contents dialog)
  --planes LIST           planes to write, any of unconverted,baseline,converted
                          (default converted)
  --no-header             no header line; refused when unconverted or baseline is written
  --no-dots               write missing values as the blank number (default: dots)
  --date TEXT             date text of the header line (default: today's long date)

Other
  --quiet                 no progress on standard error
  -h, --help              this text

Every message the desktop program would show is printed on standard error as "TITLE: TEXT";
equation messages are answered OK (or Cancel with --stop-on-error) and the run goes on.

Exit status
  0  done
  1  bad usage (a one-line reason; also a --params, --vpd or --par column outside the file or a
     detection field that is not a number)
  2  an input was rejected (its message is printed)
  3  an output could not be written (its message is printed; an existing file is left as it was)
  With several inputs the worst status of all files.

Examples
  xylotrace-batch --params 1-5 --auto --planes unconverted,baseline,converted probe.csv out.csv
  xylotrace-batch --in-type txt --recalculate --equation "119*((B/X)-1)^1.231" \
                  --out-dir converted/ 2014/*.txt
)";
}

}  // namespace xylo::batch
