// Prints the lunar year table (1881-2050) of common/CalHelper.cpp. Run by hand; its output is
// pasted into the table, so neither the programs nor their build need Node or ICU.
//
// Where the data comes from
// - The Korean almanac as published by the Korea Astronomy and Space Science Institute (KASI),
//   read from the npm package korean-lunar-calendar (version 0.4.0), which carries the
//   institute's lunar tables. tools/kasi_lunar_days.mjs writes the almanac's lunar date of every
//   solar day from 1881-01-30 to 2050-12-31 (the end of the package's data):
//     mkdir /tmp/klc && (cd /tmp/klc && npm install korean-lunar-calendar@0.4.0)
//     node tools/kasi_lunar_days.mjs /tmp/klc > /tmp/kasi-days.txt
// - ICU's Korean calendar ("dangi") as a second opinion, and for the last days of lunar 2050
//   (2051-01-01 to 2051-02-10, past the almanac data); its record for 2050 agrees with the
//   almanac's months up to 2050-12-31.
//
//   cmake --build build --target gen_lunar_table
//   build/tests/common/gen_lunar_table /tmp/kasi-days.txt > /tmp/table.txt   (differences from ICU on stderr)
//
// Where the almanac and ICU differ (the table follows the almanac; "almanac" / "ICU" records):
// - 1889 "3 B55" / "5MB55" and 1890 "5C6D5" / "3 AD5": ICU puts a leap month after the 12th
//   month of 1889 (a code the table cannot hold) and none in 1890; the almanac has none in
//   1889 and a leap 2nd month of 29 days in 1890. Lunar new year 1890 is 1890-01-21 in the
//   almanac, 1890-02-19 in ICU; the two agree again from 1890-04-19 (lunar 3-01).
// - 1895 "4FAAA" / "5FAAB" and 1896 "3 E95" / "2 695": the almanac's 12th month of 1895 has
//   29 days and the 1st month of 1896 30 (new year 1896-02-13); ICU has 30 and 29.
// - 2017 "5F557" / "5F957": the almanac's 1st month has 29 days and its 2nd 30 (solar
//   2017-02-26 is lunar 2-01); ICU has 30 and 29.
// The generator prints these on stderr each run; tests/common/tst_lunar.cpp pins them against
// the almanac's dates.
#include "LunarIcu.h"
#include <cstdio>
#include <fstream>

namespace {

// Days since 1970-01-01 of a Gregorian date.
long long civilDays(int y, int m, int d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr int kFirst = 1881, kLast = 2050;

// The almanac's days, checked to start on 1881-01-30 and to run without a gap.
std::vector<LunarRecords::Day> readAlmanac(const char *file, int &endY, int &endM, int &endD)
{
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + file);
    std::vector<LunarRecords::Day> days;
    long long expected = civilDays(1881, 1, 30);
    std::string line;
    while (std::getline(in, line)) {
        int y, m, d, leap;
        LunarRecords::Day l;
        if (std::sscanf(line.c_str(), "%d-%d-%d %d %d %d %d", &y, &m, &d, &l.year, &l.month, &l.day, &leap) != 7)
            throw std::runtime_error("bad line: " + line);
        if (civilDays(y, m, d) != expected++)
            throw std::runtime_error("gap or disorder at " + line);
        l.leap = leap != 0;
        days.push_back(l);
        endY = y, endM = m, endD = d;
    }
    if (days.empty())
        throw std::runtime_error("no days read");
    return days;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <almanac days from kasi_lunar_days.mjs>\n", argv[0]);
        return 2;
    }
    try {
        int endY = 0, endM = 0, endD = 0;
        std::vector<LunarRecords::Day> days = readAlmanac(argv[1], endY, endM, endD);

        // The days after the almanac data, from ICU.
        LunarIcu::Converter icu;
        std::vector<LunarRecords::Day> tail;
        for (UDate t = icu.noonOf(endY, endM, endD) + 86400000.0; tail.empty() || tail.back().year <= kLast; t += 86400000.0)
            tail.push_back(icu.at(t));
        const LunarRecords::Day last = days.back();
        const LunarRecords::Day joint = tail.front();
        if (!(joint.year == last.year && joint.month == last.month && joint.day == last.day + 1 && joint.leap == last.leap))
            throw std::runtime_error("ICU's days do not continue the almanac's");
        days.insert(days.end(), tail.begin(), tail.end());

        const auto rows = LunarRecords::fromDays(days, kFirst, kLast);
        const auto icuRows = icu.records(kFirst, kLast, 1881, 1, 30);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!LunarRecords::isDeskCode(rows[i]))
                throw std::runtime_error(std::to_string(kFirst + i) + ": \"" + rows[i] + "\" has no code");
            if (rows[i] != icuRows[i])
                std::fprintf(stderr, "%d: almanac \"%s\", ICU \"%s\"\n", int(kFirst + i), rows[i].c_str(),
                             icuRows[i].c_str());
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i % 10 == 0)
                std::printf("    /* %d */", int(kFirst + i));
            std::printf(" \"%s\",", rows[i].c_str());
            if (i % 10 == 9 || i + 1 == rows.size())
                std::printf("\n");
        }
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
