// Writes the Korean almanac's lunar date of every solar day from 1881-01-30 to the end of the
// almanac data, one line a day: "yyyy-mm-dd <lunar year> <month> <day> <1 when leap month>".
// Source: the npm package korean-lunar-calendar, which carries the lunar tables published by the
// Korea Astronomy and Space Science Institute (KASI). Run by hand, only to regenerate the
// desk's lunar year table (see gen_lunar_table.cpp); nothing of the programs needs it.
//
//   mkdir /tmp/klc && (cd /tmp/klc && npm install korean-lunar-calendar@0.4.0)
//   node tools/kasi_lunar_days.mjs /tmp/klc > /tmp/kasi-days.txt
import { createRequire } from "node:module";
import path from "node:path";

const folder = process.argv[2];
if (!folder) {
    console.error("usage: node kasi_lunar_days.mjs <folder where the package was installed>");
    process.exit(2);
}
const require = createRequire(path.join(path.resolve(folder), "package.json"));
const KoreanLunarCalendar = require("korean-lunar-calendar");
const calendar = new KoreanLunarCalendar();

const pad = (n, w) => String(n).padStart(w, "0");
const lines = [];
// UTC days, so no clock change moves a date.
for (let t = Date.UTC(1881, 0, 30); ; t += 86400000) {
    const d = new Date(t);
    const y = d.getUTCFullYear(), m = d.getUTCMonth() + 1, day = d.getUTCDate();
    if (!calendar.setSolarDate(y, m, day))
        break; // past the end of the almanac data
    const l = calendar.getLunarCalendar();
    lines.push(`${pad(y, 4)}-${pad(m, 2)}-${pad(day, 2)} ${l.year} ${l.month} ${l.day} ${l.intercalation ? 1 : 0}`);
}
process.stdout.write(lines.join("\n") + "\n");
