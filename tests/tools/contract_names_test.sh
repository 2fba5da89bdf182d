#!/bin/bash
# The result files' names, the tables' column titles and the window lengths are spelled out
# once, in common/result_tables.{h,cpp}: no other source of the programs or tools repeats them.
# Comments may quote them; code may not.
# Usage: contract_names_test.sh SOURCE_DIR
set -u
source_dir=$1
cd "$source_dir" || exit 1

# Literal texts of the contract, as they would stand in a string of code.
patterns=(
    '_events\.txt' '_event summary\.txt' '_moving window summary\.txt'
    'Overview_Events' 'Overview_EventSummary' 'Overview_MovingWindowSummary'
    '"Threshold conc\.' '"Event no\.' '"Start date & time' '"t \[days\]' '"Max\.conc\.'
    '"Duration \[days\]' '"Interval \[days\]' '"No\. extrema' '"TWAC-event'
    '"No\. events' '"Max\. conc\.' '"AUC-background' '"Window size \[days\]' '\(user defined\)'
    '(^|[^0-9.])1, *2, *4, *7, *14, *21, *28, *42, *50'
)
regex=$(IFS='|'; echo "${patterns[*]}")

# Code lines only: C++ comments (// to the end of the line) and Python comments are cut.
found=$(find common engine frontend tools -type f \
            \( -name '*.cpp' -o -name '*.h' -o -name 'kivo-settings' -o -name '*.py' \) \
            ! -path 'common/result_tables.*' -print0 |
        xargs -0 awk -v re="$regex" '
            { line = $0
              sub(/^[ \t]*(\/\/|#[^i]).*$/, "", line)
              sub(/[ \t]\/\/.*$/, "", line)
              if (line ~ re) print FILENAME ":" FNR ": " $0 }')
if [ -n "$found" ]; then
    echo "Contract texts outside common/result_tables:"
    echo "$found"
    exit 1
fi
echo "No contract text outside common/result_tables."
