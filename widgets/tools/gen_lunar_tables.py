#!/usr/bin/python3
"""Generate the Chinese calendar tables of DateCommonInfo.

Writes widgets/DateCommonInfoTables.cpp with
  - SpringFestivalTable (Chinese years 1968-2040): Gregorian date of the first
    day of the year as month * 100 + day;
  - LunarMonthTable (same years): bits 16 and up the month followed by a leap
    month (0 for none), the low 12 or 13 bits the month lengths in order, the
    first month in the highest bit, set for 30 days;
  - SolarTermTable (January 1970 to December 2038, one entry per month):
    bits 4-7 hold 15 - the day of the month's first term, bits 0-3 the day of
    its second term - 15.

Sources (neither is needed to build or test the program):
  - the lunar months come from the Debian package python3-lunardate
    (run this script with /usr/bin/python3);
  - the solar terms (Beijing time) come from the npm package lunar-javascript,
    run through node. Install it anywhere and point LUNAR_JAVASCRIPT at it:
        mkdir /tmp/lj && cd /tmp/lj && npm install lunar-javascript
        LUNAR_JAVASCRIPT=/tmp/lj/node_modules/lunar-javascript \\
            /usr/bin/python3 widgets/tools/gen_lunar_tables.py
    The lunar months of lunar-javascript are compared with python3-lunardate;
    any difference not listed in KNOWN_DIFFERENCES stops the script.

The result is committed as C++ source; rerun this only to change the tables.
"""

import datetime
import json
import os
import subprocess
import sys

import lunardate

LUNAR_FIRST, LUNAR_LAST = 1968, 2040
TERM_FIRST, TERM_LAST = 1970, 2038

# Years in which python3-lunardate's table departs from the published calendar;
# for these the astronomical months of lunar-javascript are taken.
KNOWN_DIFFERENCES = {
    # The new moon of September 1978 fell at 03:09 on the 3rd, Beijing time, so
    # the 7th month has 30 days and the 8th 29 (Mid-Autumn on 17 September);
    # lunardate has 29 and 30.
    1978,
}

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "DateCommonInfoTables.cpp")


def lunar_year_from_lunardate(year):
    """Return (first day, [(month, is_leap, length), ...]) of a Chinese year."""
    first = lunardate.LunarDate(year, 1, 1).toSolarDate()
    following = lunardate.LunarDate(year + 1, 1, 1).toSolarDate()
    months = []
    day = first
    while day < following:
        ld = lunardate.LunarDate.fromSolarDate(day.year, day.month, day.day)
        assert ld.year == year and ld.day == 1, (year, day, ld)
        start = day
        day += datetime.timedelta(days=1)
        while day < following:
            nxt = lunardate.LunarDate.fromSolarDate(day.year, day.month, day.day)
            if nxt.day == 1:
                break
            day += datetime.timedelta(days=1)
        months.append((ld.month, bool(ld.isLeapMonth), (day - start).days))
    return first, months


NODE_SCRIPT = r"""
const lj = require(process.env.LUNAR_JAVASCRIPT);
const [lf, ll, tf, tl] = process.argv.slice(1).map(Number);
const out = {years: {}, terms: {}};
for (let y = lf; y <= ll; y++) {
  const months = lj.LunarYear.fromYear(y).getMonths()
    .filter(m => m.getYear() === y)
    .map(m => [Math.abs(m.getMonth()), m.getMonth() < 0, m.getDayCount()]);
  const first = lj.Lunar.fromYmd(y, 1, 1).getSolar();
  out.years[y] = {first: [first.getYear(), first.getMonth(), first.getDay()], months};
}
for (let y = tf; y <= tl; y++) {
  for (let m = 1; m <= 12; m++) {
    const days = [];
    const n = lj.SolarUtil.getDaysOfMonth(y, m);
    for (let d = 1; d <= n; d++) {
      const name = lj.Solar.fromYmd(y, m, d).getLunar().getJieQi();
      if (name) days.push([d, name]);
    }
    out.terms[y * 100 + m] = days;
  }
}
process.stdout.write(JSON.stringify(out));
"""

TERM_NAMES = ["小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至",
              "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"]


def run_node():
    lib = os.environ.get("LUNAR_JAVASCRIPT")
    if not lib:
        sys.exit("set LUNAR_JAVASCRIPT to the folder of the npm package lunar-javascript")
    env = dict(os.environ, LUNAR_JAVASCRIPT=os.path.abspath(lib))
    res = subprocess.run(["node", "-e", NODE_SCRIPT, str(LUNAR_FIRST), str(LUNAR_LAST), str(TERM_FIRST),
                          str(TERM_LAST)], env=env, check=True, capture_output=True)
    return json.loads(res.stdout)


def main():
    other = run_node()
    spring, months_table = [], []
    for year in range(LUNAR_FIRST, LUNAR_LAST + 1):
        first, months = lunar_year_from_lunardate(year)
        theirs = other["years"][str(year)]
        their_months = [(m[0], bool(m[1]), m[2]) for m in theirs["months"]]
        agree = [first.year, first.month, first.day] == theirs["first"] and months == their_months
        if year in KNOWN_DIFFERENCES:
            if agree:
                sys.exit("the Chinese year %d no longer differs; drop it from KNOWN_DIFFERENCES" % year)
            first = datetime.date(*theirs["first"])
            months = their_months
        elif not agree:
            sys.exit("the two sources disagree on the Chinese year %d" % year)
        assert first.year == year and first.month in (1, 2)
        spring.append(first.month * 100 + first.day)
        leap = 0
        for i, (month, is_leap, _) in enumerate(months):
            if is_leap:
                leap = months[i - 1][0]
        bits = 0
        for _, _, length in months:
            assert length in (29, 30)
            bits = (bits << 1) | (1 if length == 30 else 0)
        assert len(months) == (13 if leap else 12)
        value = (leap << 16) | bits
        # a 12-month year must stay below the 13-month marker 0xFFF
        assert (value >= 0xFFF) == bool(leap)
        months_table.append(value)

    terms = []
    for year in range(TERM_FIRST, TERM_LAST + 1):
        for month in range(1, 13):
            days = other["terms"][str(year * 100 + month)]
            assert len(days) == 2, (year, month, days)
            (d1, n1), (d2, n2) = days
            assert n1 == TERM_NAMES[2 * (month - 1)] and n2 == TERM_NAMES[2 * (month - 1) + 1], (year, month)
            assert 0 <= 15 - d1 <= 15 and 0 <= d2 - 15 <= 15, (year, month, d1, d2)
            terms.append(((15 - d1) << 4) | (d2 - 15))

    def rows(values, first, per_row, fmt, label):
        lines = []
        for i in range(0, len(values), per_row):
            chunk = ", ".join(fmt(v) for v in values[i:i + per_row])
            lines.append("    %s, // %s" % (chunk, label(first, i)))
        return "\n".join(lines)

    text = """// Generated by widgets/tools/gen_lunar_tables.py; do not edit by hand.
// Chinese years %d to %d, solar terms of %d to %d (Beijing time).
#include "DateCommonInfo.h"

const int DateCommonInfo::SpringFestivalTable[DateCommonInfo::LunarYearCount] = {
%s
};

const int DateCommonInfo::LunarMonthTable[DateCommonInfo::LunarYearCount] = {
%s
};

const int DateCommonInfo::SolarTermTable[DateCommonInfo::SolarTermCount] = {
%s
};
""" % (LUNAR_FIRST, LUNAR_LAST, TERM_FIRST, TERM_LAST,
       rows(spring, LUNAR_FIRST, 8, str, lambda f, i: "%d-%d" % (f + i, min(f + i + 7, LUNAR_LAST))),
       rows(months_table, LUNAR_FIRST, 8, str, lambda f, i: "%d-%d" % (f + i, min(f + i + 7, LUNAR_LAST))),
       rows(terms, TERM_FIRST, 12, lambda v: "0x%02X" % v, lambda f, i: "%d" % (f + i // 12)))
    with open(OUT, "w", encoding="utf-8") as fh:
        fh.write(text)
    print("wrote", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
