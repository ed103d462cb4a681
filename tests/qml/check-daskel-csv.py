#!/usr/bin/env python3
"""Reads the solar history that tst_standaloneinverteritems exported (its
test_daskelCsvFile, run with TC_EXPORT_DIR) with python's csv module: every
row has the header's field count, the day without consumption says "--", and
the dates are consecutive calendar days, today first.

    check-daskel-csv.py FOLDER
"""
import csv
import datetime
import pathlib
import sys


def main(folder):
    path = pathlib.Path(folder) / "daskel-history.csv"
    with path.open(newline="") as f:
        rows = list(csv.reader(f))
    header, days = rows[0], rows[1:]
    assert len(header) == 15, header
    assert len(days) == 31, len(days)
    consumption = header.index("Consumption(Wh)")
    dates = []
    for i, row in enumerate(days):
        assert len(row) == len(header), (i, row)
        assert row[0] == str(i), row
        dates.append(row[1])
    assert days[1][consumption] == "--", days[1]
    assert days[0][consumption] == "250", days[0]
    # The short date format's order is the locale's; the same format
    # throughout, so the dates parse by one of the usual orders.
    for fmt in ("%m/%d/%y", "%d/%m/%Y", "%d.%m.%y", "%Y-%m-%d", "%d/%m/%y", "%m/%d/%Y", "%d %b %Y"):
        try:
            parsed = [datetime.datetime.strptime(d, fmt).date() for d in dates]
        except ValueError:
            continue
        steps = {(parsed[i] - parsed[i + 1]).days for i in range(len(parsed) - 1)}
        assert steps == {1}, (fmt, dates)
        return 0
    raise AssertionError("no date format fits: %s" % dates[:3])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
